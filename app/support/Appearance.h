#pragma once
// The window's font, system colours and the program's icon.

#include <QFont>
#include <QIcon>

#include <initializer_list>

class QWidget;

// Tahoma at 11 pixels where it is installed, otherwise a sans font that has the Chinese glyphs
// of the captions, at the same size.
QFont WindowFont();

// The program's icon in 16, 24, 32, 48 and 256 pixels.
QIcon ProgramIcon();

// System colours that a layout file cannot name: `panels` get the window colour of edits as
// their background, `hotTrack`'s caption the colour of links.
void UseSystemColours(QWidget& window, std::initializer_list<QWidget*> panels, QWidget& hotTrack);
