#pragma once
// Checking the set against several pictures as a part of the window: the deviation list's menu
// entry asks for the files; Ctrl held during a drop sends the dropped files here. Each check
// opens a table of its own (with the target too, where one is marked).

#include <QObject>
#include <QStringList>

class DeviationList;
class Workbench;

class SetCheck : public QObject {
    Q_OBJECT
public:
    SetCheck(Workbench& bench, DeviationList& list);

    void choosePicturesToCheck();
    void checkPictures(const QStringList& paths);

private:
    Workbench& bench_;
    DeviationList& list_;
};
