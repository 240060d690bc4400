#pragma once
// probe/: the live colour probe under the pointer, the magnifier, and the coordinate read-outs.
//
// Where things are, for the region of a script's colour search: the pointer's screen position
// beside the probe's colour, the pixel under the mouse on the preview (and where it lay on the
// screen when the picture came from a capture), and the captured rectangle, which a button
// copies as "x1,y1,x2,y2". All screen positions are device pixels of the desktop.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class PreviewImage;
class QLabel;
class QPushButton;
class QWidget;

// "x1,y1,x2,y2": the corners of `rect`, both inclusive.
QString CaptureRectText(const QRect& rect);

class CoordinateReadout : public QObject {
    Q_OBJECT
public:
    // Places its labels in the free row under the magnifier of `window` and its capture
    // read-out with the copy button into the free corner of `deviationGroup`; follows the mouse
    // on `preview` and forgets the capture when the preview gets another picture.
    CoordinateReadout(QWidget& window, QWidget& deviationGroup, PreviewImage& preview);

    // The probe's reading of the pointer, every tick.
    void showPointer(QPoint screen);
    // The preview's picture now comes from a capture of this desktop rectangle.
    void setCapturedRect(const QRect& screen);
    std::optional<QRect> capturedRect() const { return captured_; }
    // Puts the captured rectangle on the clipboard as "x1,y1,x2,y2"; nothing without one.
    void copyCapturedRect();

    QLabel* lblPointerPos = nullptr;
    QLabel* lblPreviewPos = nullptr;
    QLabel* lblCaptureRect = nullptr;
    QPushButton* btnCopyCaptureRect = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPreviewPixel(std::optional<QPoint> pixel);
    void pictureReplaced();
    void showCapturedRect();

    PreviewImage& preview_;
    std::optional<QRect> captured_;
    std::optional<QPoint> hovered_;
};
