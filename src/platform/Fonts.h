#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace dedid::platform {

// The face a new document is written in when the startup file names no face of the user's
// choosing.
inline const QString kDefaultFace = QStringLiteral("ＭＳ Ｐゴシック");

// The Windows face names the program asks for, mapped to installed faces so that Japanese text
// renders with a Japanese font.
void installFontSubstitutions();

// The faces in the one order used wherever a face index is stored: case-insensitive, stable.
// They are the installed families by their plain names (the foundry Qt tells same-named
// families apart by is no part of a face name: no other program would find "C059 [UKWN]") and
// the Windows names above whose installed face is there to stand in for them.
QStringList sortedFontFamilies();

// A family name without the foundry Qt adds to tell same-named families apart: "C059 [UKWN]"
// is "C059".
QString plainFamily(QString family);

// A family whose glyphs are symbols rather than letters, which would show typed text as dingbats.
bool isSymbolFace(const QString& family);

// Fills a face box with the faces in that order. Filling selects nothing and keeps the box's
// text, as a face list of its own would: the stored face index does the selecting, and no face
// may reach the editor on the way.
void fillFaceList(QComboBox& box);

// A face box changes its face only when a list item is chosen or text is typed: Qt's editable
// combo box would also pick the item matching its text when it merely loses the focus.
void setUpFaceBox(QComboBox& box);

// The face a startup face index stands for in a filled face box: its position there (-1 for
// none) and the face name to apply. The face a user chose in the startup settings dialog is
// found by the name kept beside the configuration in `settingsDirectory`, while the
// configuration still holds the index it was chosen at. Any other index counts on this
// machine's list, whose order depends on the fonts installed: the index a default file holds
// (34), one that names no face, and one that lands on a symbol face give the default face.
struct StartupFace {
    int index = -1;
    QString name;
};
StartupFace startupFace(const QComboBox& box, const QString& settingsDirectory, int storedIndex);

// Keeps the name of the face the user confirmed in the startup settings dialog, at `storedIndex`.
void keepChosenFace(const QString& settingsDirectory, int storedIndex, const QString& name);

// A face name as handed to a font: at most 31 bytes of UTF-8, cut on a character boundary.
QString cutFaceName(const QString& name);

} // namespace dedid::platform
