#pragma once

#include <QString>

class QApplication;

namespace dedid::platform {

inline const QString kApplicationTitle = QStringLiteral("もんぱす　DedidErezar");

// Title, Japanese translations of Qt's own dialogs, and the font substitutions.
void initApplication(QApplication& app);

// Where the program's installed data (help pages) lives: the source tree for a build run from
// its build tree, otherwise the installed prefix.
QString dataDirectory();
// The same for a program in `executableDir`.
QString dataDirectoryFor(const QString& executableDir);

} // namespace dedid::platform
