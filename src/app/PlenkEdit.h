#pragma once
// The program entry: start-up sequence, message loop, exit status.

#include <QString>
#include <QStringList>

// The original platform hands the document over with its double quotes; argv has none, so
// they are put back around the arguments.
QString commandLineCarrier(const QStringList& arguments);

int runDedidErezar(int argc, char** argv);
