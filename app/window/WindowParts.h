#pragma once
// The parts the window is composed of, for the window and for tests that drive a part directly.

class AboutBox;
class BackgroundSeparation;
class ColourList;
class ColourPicking;
class DeviationCommands;
class DeviationList;
class Harvest;
class MatchView;
class PatternCommands;
class PictureFiles;
class PreviewTools;
class Probe;
class ScreenCapture;
class ScreenFit;
class SetCheck;
class WindowKeys;

// The window's parts, in the order they are made (each may use those before it).
struct WindowParts {
    ScreenFit* screenFit;
    WindowKeys* keys;
    AboutBox* about;
    PreviewTools* previewTools;
    ColourList* colourList;
    Probe* probe;
    ScreenCapture* capture;
    ColourPicking* picking;
    MatchView* match;
    DeviationList* deviationList;
    DeviationCommands* deviationCommands;
    BackgroundSeparation* separation;
    SetCheck* setCheck;
    Harvest* harvest;
    PictureFiles* pictureFiles;
    PatternCommands* pattern;
};

// Deletes the parts, the last made first, before the workbench they hold on to goes.
void DestroyParts(WindowParts& parts);
