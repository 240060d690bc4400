#pragma once
// The deviation commands as a part of the window: one deviation for the whole colour list
// (btn11), one per run of close luminances cut at the interval edtjiange (btn9), clearing the
// deviation list (btn7), and copying the checked set (btn13); the result field edtps.
//
// Each command works on a copy of the list captions taken when it starts: the commands let
// pending window events run while they walk (and show a cancellable progress box when the walk
// is long), and whatever the user does meanwhile (add, delete, sort) cannot change what a
// running command reads. Another computation or harvest cannot start until it has ended.

#include <QObject>

#include <cstdint>

class ColourList;
class MatchView;
class QLineEdit;
class QPushButton;
class Workbench;

class DeviationCommands : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QPushButton* oneDeviation;      // btn11
        QPushButton* segmentDeviations; // btn9
        QPushButton* clearList;         // btn7
        QPushButton* copyChecked;       // btn13
        QLineEdit* interval;            // edtjiange
        QLineEdit* result;              // edtps
    };
    DeviationCommands(Workbench& bench, const Controls& controls, ColourList& colours,
                      MatchView& match);

    void computeOneDeviation();
    void computeSegmentDeviations();
    void clearDeviationList();
    void copyCheckedSet();
    // The interval field as a number; a text that is not one throws with the message.
    std::int32_t interval() const;
    // Shows a set text in the result field and puts it on the clipboard.
    void showResult(const std::string& setText);

private:
    // Whether the colour list holds a colour; says so when it holds none.
    bool haveColours() const;

    Workbench& bench_;
    Controls controls_;
    ColourList& colours_;
    MatchView& match_;
};
