#pragma once
// Which dropped files the preview takes: local files whose names end in ".bmp" in any letter
// case, in the order the drop lists them.

#include <QString>
#include <QStringList>

class QMimeData;

// True when the file name's extension (from its last '.' on; a '.' in a folder name does not
// count) is ".bmp", comparing the letters A to Z without regard to case.
bool HasBmpExtension(const QString& path);

// The full local paths that a drop carries, in its order. Entries that are not local files
// (web addresses and the like) are left out; paths are taken whole, whatever their length.
QStringList DroppedFilePaths(const QMimeData& data);
