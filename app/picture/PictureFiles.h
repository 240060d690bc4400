#pragma once
// Pictures in and out as a part of the window: open (btn2, dlgOpen1) and save (btn3, dlgSave1)
// the preview's picture, files dropped anywhere on the window, and a picture pasted with Ctrl+V.

#include <QObject>
#include <QString>
#include <QStringList>

class QFileDialog;
class QPushButton;
class SetCheck;
class Workbench;

class PictureFiles : public QObject {
    Q_OBJECT
public:
    PictureFiles(Workbench& bench, QPushButton& open, QPushButton& save, SetCheck& setCheck);

    // Open and save the preview's picture through the dialogs.
    void openPicture();
    void savePicture();
    // Loads one image file into the preview, replacing its picture. A file that cannot be read
    // throws std::runtime_error with the text for the error box; the old picture stays.
    void loadFile(const QString& path);
    // Writes the preview's picture to `path`: a PNG file for a name ending in ".png", a BMP
    // file otherwise (nothing without a picture). A failed write throws std::runtime_error
    // with the text for the error box.
    void saveFile(const QString& path);
    // The files of one drop, in the drop's order: names ending in the extension of a readable
    // picture format (any case) are loaded, the last one wins; a failing file ends the drop
    // there. The others are named in one message, with the names that can be opened.
    // Opening, dropping and pasting a picture first stop long work on the old one.
    void openDroppedFiles(const QStringList& paths);
    // With Ctrl held, the dropped files are pictures to check the deviation set against.
    void openDroppedFilesToCheck(const QStringList& paths);
    // Puts the clipboard's picture into the preview (as a 24-bit bitmap); false, with nothing
    // changed, when the clipboard holds no picture.
    bool pastePicture();

private:
    void choosePictureToOpen();
    void openDroppedFilesNow(const QStringList& paths);

    Workbench& bench_;
    SetCheck& setCheck_;
    // The file dialogs live as long as the window; each opens with the name last chosen in it.
    QFileDialog* openDialog_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
    QString openedName_;
    QString savedName_;
};
