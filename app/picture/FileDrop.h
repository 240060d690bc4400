#pragma once
// The files that a drop onto the window carries, in the drop's order. Which of them the preview
// takes (names of a readable picture format, in any case) is decided by IsOpenablePictureName.

#include <QString>
#include <QStringList>

class QMimeData;

// The full local paths that a drop carries, in its order. Entries that are not local files
// (web addresses and the like) are left out; paths are taken whole, whatever their length.
QStringList DroppedFilePaths(const QMimeData& data);
