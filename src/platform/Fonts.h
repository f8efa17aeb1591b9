#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace dedid::platform {

// The Windows face names the program asks for, mapped to installed faces so that Japanese text
// renders with a Japanese font.
void installFontSubstitutions();

// The installed faces in the one order used wherever a face index is stored: case-insensitive,
// stable.
QStringList sortedFontFamilies();

// Fills a face box with the installed faces in that order. Filling selects nothing and keeps
// the box's text, as a face list of its own would: the stored face index does the selecting,
// and no face may reach the editor on the way.
void fillFaceList(QComboBox& box);

// A face name as handed to a font: at most 31 bytes of UTF-8, cut on a character boundary.
QString cutFaceName(const QString& name);

} // namespace dedid::platform
