#pragma once
// The picture formats the window opens: BMP first, then the other formats the image loader
// reads here. The open dialog offers them and a drop takes the files whose names say so.

#include <QString>
#include <QStringList>

// The name filters of the open dialog, BMP's own first: "BMP(*.bmp)", then one filter with
// every readable format, then one per other format.
QStringList OpenDialogNameFilters();

// The extension of a name as a drop judges it: the text after the last "." of the file's own
// name, in lower case; empty when that name has no ".". A "." in a folder name does not count.
QString DroppedNameExtension(const QString& path);

// The names the window opens, as patterns: "*.bmp *.png *.jpg ...".
QString OpenablePicturePatterns();

// True when the name ends in the extension of a format that the loader reads (any case).
bool IsOpenablePictureName(const QString& path);
