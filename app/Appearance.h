#pragma once
// The window's font and the program's icon.

#include <QFont>
#include <QIcon>

// Tahoma at 11 pixels where it is installed, otherwise a sans font that has the Chinese glyphs
// of the captions, at the same size.
QFont WindowFont();

// The program's icon in 16, 24, 32, 48 and 256 pixels.
QIcon ProgramIcon();
