#include "platform/Fonts.h"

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

const QList<Substitution>& substitutions() {
    static const QList<Substitution> table = [] {
        const QStringList gothic{"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "Noto Sans JP"};
        const QStringList mincho{"IPAPMincho", "IPAMincho", "Noto Serif CJK JP",
                                 "Noto Sans CJK JP"};
        return QList<Substitution>{
            {QStringLiteral("ＭＳ Ｐゴシック"), gothic},
            {QStringLiteral("ＭＳ ゴシック"), gothic},
            {QStringLiteral("ＭＳ Ｐ明朝"), mincho},
            {QStringLiteral("ＭＳ 明朝"), mincho},
            {QStringLiteral("Modern"), QStringList{"DejaVu Sans Mono", "Monospace"} + gothic},
        };
    }();
    return table;
}

// "C059 [UKWN]" -> "C059".
QString plainFamily(QString family) {
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    family.remove(foundry);
    return family;
}

} // namespace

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

QString cutFaceName(const QString& name) {
    QByteArray utf8 = name.toUtf8();
    std::string_view view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    std::size_t keep = text::utf8Prefix(view, 31);
    return QString::fromUtf8(utf8.constData(), static_cast<qsizetype>(keep));
}

} // namespace dedid::platform
