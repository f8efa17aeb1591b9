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

} // namespace dedid::platform
