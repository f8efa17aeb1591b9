#include "app/PlenkEdit.h"

#include "app/PlenkBaseCust.h"
#include "app/PlenkEditCust.h"
#include "app/PlenkMain.h"
#include "app/Ver.h"
#include "platform/Application.h"
#include "platform/QtDialogs.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QThread>
#include <csignal>
#include <cstdlib>

namespace {

// Qt ends the program with exit() when the X server goes away: no signal comes then and no
// aboutToQuit, but the window and its document are still there for this.
TDedidErezar* windowAtExit = nullptr;

void keepUnsavedWorkAtExit() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (windowAtExit && app && QThread::currentThread() == app->thread())
        windowAtExit->WriteRecoveryCopyNow();
}

} // namespace

QString commandLineCarrier(const QStringList& arguments) {
    if (arguments.isEmpty())
        return {};
    return QLatin1Char('"') + arguments.join(QLatin1Char(' ')) + QLatin1Char('"');
}

int runDedidErezar(int argc, char** argv) {
    QApplication app(argc, argv);
    dedid::platform::initApplication(app);
    dedid::platform::QtDialogs dialogs;

    TDedidErezar mainWindow(dialogs);
    // Unsaved work outlives the end of the session and a polite kill: its copy is written first.
    dedid::platform::TerminationSignals endings({SIGTERM, SIGHUP});
    QObject::connect(&endings, &dedid::platform::TerminationSignals::received, [&](int signal) {
        mainWindow.WriteRecoveryCopyNow();
        dedid::platform::TerminationSignals::endBy(signal);
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest,
                     [&] { mainWindow.WriteRecoveryCopyNow(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit,
                     [&] { mainWindow.WriteRecoveryCopyNow(); });
    mainWindow.FormCreate();
    mainWindow.show();
    // Created hidden and never shown: each dialog command makes an instance of its own.
    TForm1 form1;
    TForm3 form3(mainWindow.dialogContext());
    TForm2 form2(mainWindow.dialogContext());

    // Qt has taken its own options out of the arguments already.
    mainWindow.SetCarrier(commandLineCarrier(app.arguments().mid(1)));
    windowAtExit = &mainWindow;
    std::atexit(keepUnsavedWorkAtExit);
    QApplication::exec();
    windowAtExit = nullptr;
    return 0;
}
