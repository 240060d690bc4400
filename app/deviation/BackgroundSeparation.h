#pragma once
// "排除背景" as a part of the window: the deviation set that matches the target's colours and
// nothing else on the preview's picture, put into the deviation list in place of the rows
// checked before. The target is the selected rectangle or, without one, the colours of the
// colour list. Its command sits in the deviation list's menu.

#include <QObject>
#include <QString>

class DeviationCommands;
class DeviationList;
class MatchView;
class Workbench;

namespace colour {
struct Separation;
}

class BackgroundSeparation : public QObject {
    Q_OBJECT
public:
    BackgroundSeparation(Workbench& bench, DeviationList& list, DeviationCommands& commands,
                         MatchView& match);

    void excludeBackground();

private:
    // The one message that ends the command.
    QString report(const colour::Separation& result) const;

    Workbench& bench_;
    DeviationCommands& commands_;
    MatchView& match_;
};
