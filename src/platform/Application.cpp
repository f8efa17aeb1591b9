#include "platform/Application.h"

#include "platform/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace dedid::platform {

void initApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("dedid-erezar"));
    QApplication::setApplicationVersion(QStringLiteral(DEDID_VERSION));
    // The installed desktop entry carries the AppStream id as its name.
    QApplication::setDesktopFileName(QStringLiteral("io.github.dedid_erezar.DedidErezar"));
    installFontSubstitutions();
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(9);
    QApplication::setFont(font);
    // The interface is Japanese whatever the session's locale, so Qt's own dialogs are too.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

QString dataDirectory() {
    return dataDirectoryFor(QCoreApplication::applicationDirPath());
}

QString dataDirectoryFor(const QString& exeDir) {
    const QString buildTreeMarker = QStringLiteral(DEDID_SOURCE_DIR "/resources");
    // An installed program lives in <prefix>/bin; anything else is a build tree.
    if (QFileInfo(exeDir).fileName() == QStringLiteral("bin") &&
        QFileInfo::exists(exeDir + QStringLiteral("/../share/dedid-erezar")))
        return QDir::cleanPath(exeDir + QStringLiteral("/../share/dedid-erezar"));
    if (QFileInfo::exists(buildTreeMarker))
        return buildTreeMarker;
    return QStringLiteral(DEDID_DATADIR);
}

} // namespace dedid::platform
