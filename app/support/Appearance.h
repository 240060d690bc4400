#pragma once
// The window's font, system colours and the program's icon.

#include <QFont>
#include <QIcon>

#include <initializer_list>

class QApplication;
class QWidget;

// Tahoma at 11 pixels where it is installed, otherwise a sans font that has the Chinese glyphs
// of the captions, at the same size.
QFont WindowFont();

// Puts a style over the platform's own in which a group box's frame lands on the box's own
// device pixels at a fractional scale (125 %, 175 %), where the native Windows style rounds the
// frame and its clip each its own way and loses a side of it beyond the box. At whole scales,
// and with every other style, the platform's style draws as it does.
void UseWholePixelFrames(QApplication& app);

// The program's icon in 16, 24, 32, 48 and 256 pixels.
QIcon ProgramIcon();

// System colours that a layout file cannot name: `panels` get the window colour of edits as
// their background, `hotTrack`'s caption the colour of links.
void UseSystemColours(QWidget& window, std::initializer_list<QWidget*> panels, QWidget& hotTrack);
