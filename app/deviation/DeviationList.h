#pragma once
// The deviation list as a part of the window: the list lvps with its hit columns, its popup
// menu pm2 and its clipboard keys. Other parts add their commands on the deviation list to the
// menu with addCommand.

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class MatchView;
class QAction;
class QMenu;
class QTableView;
class Workbench;

class DeviationList : public QObject {
    Q_OBJECT
public:
    DeviationList(Workbench& bench, QTableView& list, MatchView& match);

    // A command at the end of the menu; an error it raises goes to the error box.
    QAction* addCommand(const char* objectName, const QString& caption,
                        std::function<void()> command);
    void addSeparator();
    QMenu* menu() const { return menu_; }

    // Every deviation text of the clipboard's set text becomes a checked row and the preview
    // refreshes. A bad token ends it in the error box with nothing added; false when the
    // clipboard holds no text.
    bool pasteSet();
    // The selected rows' set text, to the clipboard.
    void copySelected();
    void deleteSelected();
    void checkAll();
    void uncheckAll();
    // The checked rows' captions, each once.
    std::vector<std::string> checkedTexts() const;

private:
    Workbench& bench_;
    QTableView& list_;
    MatchView& match_;
    QMenu* menu_ = nullptr;
};
