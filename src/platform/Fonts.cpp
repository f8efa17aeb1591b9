#include "platform/Fonts.h"

#include "core/text/codepage.h"

#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QSignalBlocker>
#include <algorithm>

namespace dedid::platform {

void installFontSubstitutions() {
    const QStringList gothic{"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "Noto Sans JP"};
    const QStringList mincho{"IPAPMincho", "IPAMincho", "Noto Serif CJK JP", "Noto Sans CJK JP"};
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), gothic);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), gothic);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), mincho);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), mincho);
    QFont::insertSubstitutions(QStringLiteral("Modern"),
                               QStringList{"DejaVu Sans Mono", "Monospace"} + gothic);
}

QStringList sortedFontFamilies() {
    QStringList families = QFontDatabase::families();
    std::stable_sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return families;
}

void fillFaceList(QComboBox& box) {
    const QSignalBlocker blocker(&box);
    const QString text = box.currentText();
    box.addItems(sortedFontFamilies());
    box.setCurrentIndex(-1);
    box.setEditText(text);
}

QString cutFaceName(const QString& name) {
    QByteArray utf8 = name.toUtf8();
    std::string_view view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    std::size_t keep = text::utf8Prefix(view, 31);
    return QString::fromUtf8(utf8.constData(), static_cast<qsizetype>(keep));
}

} // namespace dedid::platform
