#pragma once
// The pattern window's controls: the table of points, the fields that shape a search and an
// automatic choice, the commands, and the line of results. It lays them out and does nothing
// else; the pattern part wires them.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;

class PatternWindow : public QWidget {
    Q_OBJECT
public:
    explicit PatternWindow(QWidget* parent);

    QTableView* points = nullptr;
    // The deviation new points get (DRDGDB), the scan order, the cap of automatic points.
    QLineEdit* deviation = nullptr;
    QComboBox* scanOrder = nullptr;
    QSpinBox* maxPoints = nullptr;
    QCheckBox* strictRegion = nullptr;
    QPushButton* find = nullptr;
    QPushButton* pick = nullptr;
    QToolButton* copy = nullptr;
    QPushButton* paste = nullptr;
    QPushButton* removePoint = nullptr;
    QPushButton* undo = nullptr;
    QPushButton* clear = nullptr;
    QPushButton* checkPictures = nullptr;
    // Pictures where the pattern must not match, for the automatic choice.
    QListWidget* against = nullptr;
    QPushButton* addAgainst = nullptr;
    QPushButton* removeAgainst = nullptr;
    QLabel* result = nullptr;

signals:
    // Ctrl+V in the window, arrow keys and Delete on the table.
    void pasteRequested();
    void arrowPressed(int dx, int dy);
    void deletePressed();
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
