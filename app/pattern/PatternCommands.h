#pragma once
// Multi-point patterns as a part of the window: "多点找色…" in the deviation list's menu and the
// preview's menu opens the pattern window; while it is open, clicks on the preview add points.
// Finding the pattern's matches, choosing its points automatically, copying it (as its two
// texts or as a ready call of a script engine), pasting a script's pattern, and checking it
// against several pictures.

#include "PatternDraft.h"
#include "PreviewTools.h"

#include <QObject>
#include <QPoint>

#include <optional>
#include <vector>

class DeviationList;
class PatternPointsModel;
class PatternWindow;
class QMenu;
class Workbench;

class PatternCommands : public QObject, private PreviewTool {
    Q_OBJECT
public:
    PatternCommands(Workbench& bench, PreviewTools& tools, DeviationList& list);
    ~PatternCommands() override;

    // Opens the pattern window (made on first use) and takes up the preview's clicks.
    void openWindow();
    PatternWindow* window() const { return window_; }
    PatternDraft& draft() { return draft_; }

    // A point from the preview's picture (Ctrl: a negative one), as a click adds it.
    void addPoint(QPoint pixel, bool negative);
    void findMatches();
    void pickPoints();
    void copyTexts();
    // Reads "first" and "points" lines from the clipboard; a refused text changes nothing.
    void pastePattern();
    void removeSelectedPoint();
    void undoLast();
    void clearPoints();
    void moveSelectedPoint(QPoint step);
    void chooseAgainstPictures();
    void checkPictures();

    // The matches of the last search, in the scan order.
    const std::vector<colour::PixelPoint>& matches() const { return matches_; }

private:
    void press(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers) override;
    void windowClosed();
    // After any change of the points: the table, the counts and the marks.
    void pointsChanged();
    void showFigures();
    void copyCall(int engine);
    colour::FindOptions findOptions() const;
    std::string newPointDeviation() const;
    int selectedRow() const;
    void selectRow(int row);

    Workbench& bench_;
    PreviewTools& tools_;
    PatternDraft draft_;
    PatternWindow* window_ = nullptr;
    PatternPointsModel* model_ = nullptr;
    QMenu* previewMenu_ = nullptr;
    std::vector<colour::PixelPoint> matches_;
    bool matchesShown_ = false;
};
