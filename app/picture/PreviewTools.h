#pragma once
// What a press and a move of the mouse on the preview do. Each command that works with the mouse
// on the picture (adding the colour under it, selecting a region, later marking pattern points)
// is a tool; the tool taken up last gets the presses and moves until it is put down again, and
// without one the default tool has them: a left press adds the colour of the picture pixel
// under it, nothing beside the picture.

#include <QObject>
#include <QPoint>

#include <functional>
#include <string>
#include <vector>

class PreviewImage;

class PreviewTool {
public:
    virtual ~PreviewTool() = default;
    // A press at `pixel` of the picture's coordinates (which may lie beyond the picture).
    virtual void press(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers) = 0;
    virtual void move(QPoint /*pixel*/) {}
};

class PreviewTools : public QObject, private PreviewTool {
    Q_OBJECT
public:
    explicit PreviewTools(PreviewImage& preview);

    // Where the default tool puts the colour text ("1E90FF") of a pixel clicked.
    void pickInto(std::function<void(const std::string&)> add) { add_ = std::move(add); }
    // `tool` takes the mouse until it is put down; taking it up again moves it to the top.
    void takeUp(PreviewTool* tool);
    void putDown(PreviewTool* tool);
    PreviewTool* active();

private:
    void press(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers) override;

    PreviewImage& preview_;
    std::function<void(const std::string&)> add_;
    std::vector<PreviewTool*> taken_;
};
