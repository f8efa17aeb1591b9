#include "platform/Fonts.h"

#include "core/settings/startup_config.h"
#include "core/text/codepage.h"

#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>
#include <algorithm>

namespace dedid::platform {

namespace {

struct Substitution {
    QString asked;
    QStringList installed; // in the order of preference
};

// The faces that documents from Windows and macOS ask for most, each with the installed faces
// that stand in for it: metric-compatible ones where there are (Liberation for Arial, Times New
// Roman and Courier New; Carlito and Caladea for Calibri and Cambria), so that lines break where
// they did; for the Japanese faces, in every spelling documents use, the IPA and Noto CJK faces of
// the same kind. The document keeps the face it asked for.
const QList<Substitution>& substitutions() {
    static const QList<Substitution> table = [] {
        const QStringList gothic{"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "Noto Sans JP"};
        const QStringList fixedGothic{"IPAGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"};
        const QStringList mincho{"IPAPMincho", "IPAMincho", "Noto Serif CJK JP",
                                 "Noto Sans CJK JP"};
        const QStringList fixedMincho{"IPAMincho", "Noto Serif CJK JP", "IPAGothic"};
        const QStringList serif{"Liberation Serif", "Tinos", "DejaVu Serif"};
        const QStringList sans{"Liberation Sans", "Arimo", "DejaVu Sans"};
        const QStringList mono{"Liberation Mono", "Cousine", "DejaVu Sans Mono"};
        const struct {
            QStringList asked;
            QStringList installed;
        } groups[] = {
            {{"ＭＳ Ｐゴシック", "MS PGothic", "ＭＳ ＵＩ Gothic", "MS UI Gothic", "メイリオ",
              "Meiryo", "Meiryo UI", "游ゴシック", "Yu Gothic", "游ゴシック体", "YuGothic",
              "Yu Gothic UI", "ヒラギノ角ゴ ProN", "ヒラギノ角ゴ Pro", "Hiragino Kaku Gothic ProN",
              "Hiragino Kaku Gothic Pro", "Hiragino Sans", "Osaka"},
             gothic},
            {{"ＭＳ ゴシック", "MS Gothic", "Osaka－等幅", "Osaka-Mono"}, fixedGothic},
            {{"ＭＳ Ｐ明朝", "MS PMincho", "游明朝", "Yu Mincho", "游明朝体", "YuMincho",
              "ヒラギノ明朝 ProN", "ヒラギノ明朝 Pro", "Hiragino Mincho ProN",
              "Hiragino Mincho Pro"},
             mincho},
            {{"ＭＳ 明朝", "MS Mincho"}, fixedMincho},
            {{"Modern"}, QStringList{"DejaVu Sans Mono", "Monospace"} + gothic},
            {{"Times New Roman", "Times"}, serif},
            {{"Arial", "Helvetica", "Segoe UI", "Tahoma", "Verdana"}, sans},
            {{"Courier New", "Courier", "Consolas"}, mono},
            {{"Calibri"}, QStringList{"Carlito"} + sans},
            {{"Cambria"}, QStringList{"Caladea"} + serif},
            {{"Century", "Century Schoolbook"}, QStringList{"C059"} + serif},
            {{"SimSun", "宋体", "NSimSun", "新宋体"}, {"Noto Serif CJK SC", "Noto Sans CJK SC"}},
            {{"SimHei", "黑体", "Microsoft YaHei", "微软雅黑"}, {"Noto Sans CJK SC"}},
            {{"PMingLiU", "新細明體", "MingLiU", "細明體"},
             {"Noto Serif CJK TC", "Noto Sans CJK TC"}},
            {{"Microsoft JhengHei", "微軟正黑體"}, {"Noto Sans CJK TC"}},
            {{"Batang", "바탕"}, {"Noto Serif CJK KR", "Noto Sans CJK KR"}},
            {{"Malgun Gothic", "맑은 고딕", "Gulim", "굴림", "Dotum", "돋움"},
             {"Noto Sans CJK KR"}},
        };
        QList<Substitution> out;
        for (const auto& g : groups)
            for (const QString& asked : g.asked)
                out.append({asked, g.installed});
        return out;
    }();
    return table;
}

} // namespace

QString plainFamily(QString family) {
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    family.remove(foundry);
    return family;
}

void installFontSubstitutions() {
    for (const Substitution& s : substitutions())
        QFont::insertSubstitutions(s.asked, s.installed);
}

QStringList sortedFontFamilies() {
    QStringList families;
    QSet<QString> seen;
    for (const QString& f : QFontDatabase::families()) {
        const QString plain = plainFamily(f);
        if (!seen.contains(plain)) {
            seen.insert(plain);
            families << plain;
        }
    }
    for (const Substitution& s : substitutions()) {
        const bool standIn = std::any_of(s.installed.begin(), s.installed.end(),
                                         [&](const QString& f) { return seen.contains(f); });
        if (standIn && !seen.contains(s.asked))
            families << s.asked;
    }
    std::stable_sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return families;
}

bool isSymbolFace(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
}

void fillFaceList(QComboBox& box) {
    const QSignalBlocker blocker(&box);
    const QString text = box.currentText();
    box.addItems(sortedFontFamilies());
    box.setCurrentIndex(-1);
    box.setEditText(text);
}

void setUpFaceBox(QComboBox& box) {
    QLineEdit* edit = box.lineEdit();
    if (!edit)
        return;
    // The box matches its text to an item when its edit field has finished editing, which is
    // also when it loses the focus; only Enter is the user's choosing.
    QObject::disconnect(edit, &QLineEdit::editingFinished, &box, nullptr);
    QObject::connect(edit, &QLineEdit::returnPressed, &box, [&box] {
        const int match = box.findText(box.currentText(), Qt::MatchFixedString);
        if (match >= 0)
            box.setCurrentIndex(match);
    });
}

StartupFace startupFace(const QComboBox& box, const QString& settingsDirectory, int storedIndex) {
    // The index of the file the program creates when there is none.
    constexpr int kDefaultFileIndex = 34;
    auto named = [&box](const QString& name) {
        return StartupFace{box.findText(name, Qt::MatchExactly), name};
    };
    const auto chosen = settings::readChosenFace(settingsDirectory.toStdString());
    if (chosen && chosen->index == storedIndex) {
        const QString name = QString::fromStdString(chosen->name);
        // A face chosen that is no longer installed gives the default face too.
        return named(box.findText(name, Qt::MatchExactly) >= 0 ? name : kDefaultFace);
    }
    if (storedIndex == kDefaultFileIndex || storedIndex < 0 || storedIndex >= box.count() ||
        isSymbolFace(box.itemText(storedIndex)))
        return named(kDefaultFace);
    return {storedIndex, box.itemText(storedIndex)};
}

void keepChosenFace(const QString& settingsDirectory, int storedIndex, const QString& name) {
    settings::writeChosenFace(settingsDirectory.toStdString(),
                              settings::ChosenFace{storedIndex, name.toStdString()});
}

QString cutFaceName(const QString& name) {
    QByteArray utf8 = name.toUtf8();
    std::string_view view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    std::size_t keep = text::utf8Prefix(view, 31);
    return QString::fromUtf8(utf8.constData(), static_cast<qsizetype>(keep));
}

} // namespace dedid::platform
