#pragma once
// The size and minutes boxes of the toolbar and the two settings dialogs: a line edit whose
// text is read as the number it begins with, kept between a minimum and 1638.

#include <QString>
#include <cstdint>

class QLineEdit;
class QWidget;

namespace dedid::platform {

class Dialogs;

inline constexpr std::int32_t kMaxSize = 1638;

// The number the box's text begins with; 0 when it begins with none.
std::int32_t boxValue(const QLineEdit& box);

// A value outside `minimum`..1638 is answered with the range message and replaced by "1" or
// "1638" (setting the text runs the box's change handler once more, with a value in range).
// A value of 0 means nothing has been typed yet and is left alone.
void keepInRange(QLineEdit& box, std::int32_t minimum, Dialogs& dialogs, QWidget* owner);

} // namespace dedid::platform
