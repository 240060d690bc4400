#pragma once
// The colour list as a part of the window: the list lvys with its menu pm1 (N1 delete, N2
// clear), the colour box edtys with btn4, the clear button btn5, the luminance sort on a
// header click, and the list's keys (Delete, Ctrl+C, Ctrl+V).

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class Workbench;

class ColourList : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QTableView* list;
        QLineEdit* colourBox;
        QPushButton* add;
        QPushButton* clear;
        QAction* deleteSelectedAction;
        QAction* clearAction;
    };
    ColourList(Workbench& bench, const Controls& controls);

    // The one way a colour enters the list: appended at the end, nothing checked.
    void addColourText(const std::string& text);
    // Many at once (one model insertion), for the harvesting commands.
    void addColourTexts(std::vector<std::string> texts);
    // Packed colours (0xRRGGBB), as a harvest finds them.
    void addColours(std::vector<std::uint32_t> colours);
    // The colour typed into the colour box.
    void addTypedColour();
    void clearColours();
    void deleteSelectedColours();
    // Sorts by luminance in the current direction, then turns the direction round.
    void sortByLuminance();
    // Sorts in the current direction and leaves it, as the segment command needs.
    void sortForSegments();
    // The direction of the next header-click sort: 0 dark to bright, 1 bright to dark.
    std::int32_t sortFlag() const { return sortFlag_; }
    // The list's keys that are not the clipboard's.
    void keyDown(int key);
    // The selected colours one per line; every colour of the clipboard's text (false when it
    // holds no text).
    void copySelectedColours();
    bool pasteColours();

    QMenu* menu() const { return menu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Workbench& bench_;
    Controls controls_;
    QMenu* menu_ = nullptr;
    std::int32_t sortFlag_ = 0;
};
