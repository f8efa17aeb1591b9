#include "platform/NumberBox.h"

#include "core/settings/fields.h"
#include "platform/Dialogs.h"

#include <QLineEdit>

namespace dedid::platform {

std::int32_t boxValue(const QLineEdit& box) {
    return settings::FieldValue(box.text().toStdString());
}

void keepInRange(QLineEdit& box, std::int32_t minimum, Dialogs& dialogs, QWidget* owner) {
    const std::int32_t value = boxValue(box);
    if (value == 0 || (value >= minimum && value <= kMaxSize))
        return;
    dialogs.message(owner, QStringLiteral("%1から1638の間のサイズにしてください.").arg(minimum));
    // Below the range the box gets "1" even where 0 is allowed: 0 would switch the saver off.
    box.setText(value < minimum ? QStringLiteral("1") : QString::number(kMaxSize));
}

} // namespace dedid::platform
