// A document typed in the real main window, offscreen, as a new user would type it, saved as
// RTF; then what the editor shows of each character. bench/written-format-vs-libreoffice.sh
// reads the saved file in LibreOffice and compares.
//
//   bench_written_format FILE   types the document, saves it as FILE and prints one line per
//                               character: paragraph, character, face asked for, the face Qt
//                               draws it in, size in points
//
// The startup settings are the program's own defaults (size 9, the face at index 34 of the
// installed faces); a second paragraph is typed after choosing another face and size in the
// toolbar, and an empty paragraph stands between them.

#include "FormAccess.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "app/PlenkMain.h"
#include "core/files/files.h"
#include "platform/Application.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cstdio>

namespace {

using namespace dedid;

// A face of the other kind than the startup one, so that the toolbar's choice shows.
QString otherFace(const QString& startup) {
    for (const QString& face : platform::sortedFontFamilies()) {
        if (face != startup && (face.contains(QStringLiteral("Mincho")) ||
                                face.contains(QStringLiteral("Serif CJK JP"))))
            return face;
    }
    return QStringLiteral("Liberation Serif");
}

// Typed as a user types: Latin letters as key presses, Japanese as the input method's commits.
void type(QWidget& target, const QString& text) {
    QString stretch;
    const auto flush = [&](bool japanese) {
        if (stretch.isEmpty())
            return;
        if (japanese) {
            QInputMethodEvent commit;
            commit.setCommitString(stretch);
            QApplication::sendEvent(&target, &commit);
        } else {
            QTest::keyClicks(&target, stretch);
        }
        stretch.clear();
    };
    bool japanese = false;
    for (const QChar c : text) {
        const bool cjk = c.unicode() >= 0x80;
        if (cjk != japanese)
            flush(japanese);
        japanese = cjk;
        stretch += c;
    }
    flush(japanese);
}

void printCharacters(const platform::RichEdit& memo) {
    const QFont base = memo.document()->defaultFont();
    int paragraph = 0;
    for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next(), ++paragraph) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat format = f.charFormat();
            const QStringList families = format.fontFamilies().toStringList();
            const QString face = families.isEmpty() ? base.family() : families.front();
            const double size = format.hasProperty(QTextFormat::FontPointSize)
                                    ? format.fontPointSize()
                                    : base.pointSizeF();
            QFont drawn(face);
            const QString drawnFace = QFontInfo(drawn).family();
            for (const QChar c : f.text()) {
                if (c.isSpace())
                    continue;
                std::printf("%d\t%s\t%s\t%s\t%g\n", paragraph, qPrintable(QString(c)),
                            qPrintable(face), qPrintable(drawnFace), size);
            }
        }
    }
}

int run(const QString& file) {
    const QString target = QFileInfo(file).absoluteFilePath();
    const dedid::test_support::TempFolder settings;
    QDir::setCurrent(QString::fromStdString(settings.path()));
    files::writeFileAtomic("win.com", "", files::Links::Refuse);
    files::writeFileAtomic("DedidErezar.Cnf", "1024\r\n768\r\n16777215\r\n9\r\n0\r\n34\r\n",
                           files::Links::Refuse);

    ScriptedDialogs dialogs;
    TDedidErezar window(dialogs);
    window.FormCreate();
    window.show();
    QApplication::processEvents();
    window.FormActivate();
    Ui::DedidErezar& ui = FormAccess::of(window);
    platform::RichEdit& memo = *ui.Memo1;

    type(memo, QStringLiteral("hello world 日本語の文章、ｶﾀｶﾅと全角ＡＢＣ。"));
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClick(&memo, Qt::Key_Return);
    const QString face = otherFace(memo.selFaceName());
    ui.FontName->setCurrentIndex(ui.FontName->findText(face));
    ui.FontSize->setText(QStringLiteral("14"));
    type(memo, QStringLiteral("Second 二番目の段落 in another face."));

    dialogs.saveResults.push_back(platform::SaveResult{target, 1});
    ui.SaveAs1->trigger();
    for (const QString& e : dialogs.errors)
        std::fprintf(stderr, "error: %s\n", qPrintable(e));
    if (!dialogs.errors.empty() || window.DocumentPath() != target)
        return 1;
    printCharacters(memo);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::initApplication(app);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: bench_written_format FILE\n");
        return 2;
    }
    try {
        return run(args[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
