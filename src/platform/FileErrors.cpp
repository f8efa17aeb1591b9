/*
 * Turns a file status into a Japanese message naming the path, and throws it as a FileError whose
 * UTF-8 text the error guard decodes again.
 */
#include "platform/FileErrors.h"

#include "platform/Utf8.h"

#include <cerrno>
#include <cstring>

namespace dedid::platform {

QString fileErrorText(const files::Status& status) {
    using files::Failure;
    const QString path = toQString(status.path);
    // An error number of zero leaves this empty, so %2 simply vanishes from the message.
    const QString reason =
        status.error
            ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(status.error)))
            : QString();
    switch (status.failure) {
    case Failure::None:
        break;
    case Failure::Open:
    case Failure::Read:
        // One arg call fills both places, so a "%2" within the path itself is not replaced.
        return QStringLiteral("%1 を開けません%2").arg(path, reason);
    case Failure::NotRegularFile:
        return QStringLiteral("%1 は通常のファイルではないため、開くことも保存することもできません")
            .arg(path);
    case Failure::TooLarge:
        return QStringLiteral("%1 は大きすぎるため開けません（開けるのは %2 MB までです）")
            .arg(path)
            .arg(files::kDocumentCap >> 20);
    case Failure::Link:
        // Only EACCES gets the shared-folder explanation; other link errors read as an ordinary
        // failure to open, with the system's reason.
        if (status.error == EACCES)
            return QStringLiteral("%1 は、誰でも書き込める共有フォルダーにある他のユーザーの"
                                  "シンボリックリンクのため、たどりません")
                .arg(path);
        return QStringLiteral("%1 を開けません%2").arg(path, reason);
    case Failure::ReadOnly:
    case Failure::Write:
    case Failure::Replace:
        return QStringLiteral("%1 を作成できません%2").arg(path, reason);
    }
    // Failure::None breaks out to here: success has no text.
    return QString();
}

void throwIfFailed(const files::Status& status) {
    if (!status.ok())
        throw FileError(fileErrorText(status).toStdString());
}

} // namespace dedid::platform
