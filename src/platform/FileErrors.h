#pragma once
// How a file that could not be read or written is put to the user: the core says what failed,
// and this says it in the error box's words, naming the file.

#include "core/files/files.h"

#include <QString>
#include <stdexcept>

namespace dedid::platform {

// Thrown by the file commands and shown by the error guard; what() is the box's text (UTF-8).
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString fileErrorText(const files::Status& status);

// Throws FileError unless the status is a success.
void throwIfFailed(const files::Status& status);

} // namespace dedid::platform
