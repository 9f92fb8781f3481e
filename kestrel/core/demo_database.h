#pragma once
// Where the demo SQLite database of a first start is: the demo/ folder of the source tree,
// two levels above the program in the build tree (<build>/bin/kestrel).
#include <QString>

// The first existing of demo/demo.sqlite and demo/kestrel_demo.sqlite beside the build
// tree of exeDir, else the path of the latter.
QString DemoDatabasePath(const QString& exeDir);
