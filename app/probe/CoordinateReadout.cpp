/*
 * Shows positions as text: the pointer on the screen, the pixel under the mouse on the preview,
 * and the corners of the captured rectangle. The preview's signals and its Leave event end in
 * showPreviewPixel, which keeps the last valid pixel in hovered_. Whether captured_ holds a
 * rectangle decides if a screen position is added to that pixel and if the copy button is enabled.
 * A new picture clears captured_, so setCapturedRect has to come after the captured picture is put
 * on the preview.
 */
#include "CoordinateReadout.h"

#include "PreviewImage.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// The row between the magnifier (which ends at y 300) and the probe's colour read-out, and the
// corner of the deviation group below its buttons.
constexpr QRect PointerPosGeometry{602, 301, 112, 13};
constexpr QRect PreviewPosGeometry{716, 301, 182, 13};
constexpr QRect CaptureRectGeometry{495, 171, 102, 41};
constexpr QRect CopyButtonGeometry{495, 215, 90, 25};

QString Point(QPoint p) {
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

QLabel* MakeLabel(QWidget& parent, const char* name, const QRect& geometry) {
    auto* label = new QLabel(&parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

// QRect's bottom right is the last pixel inside: a rectangle at 10,20 that is 30 wide and 40 high
// gives "10,20,39,59".
QString CaptureRectText(const QRect& rect) {
    return QStringLiteral("%1,%2").arg(Point(rect.topLeft()), Point(rect.bottomRight()));
}

CoordinateReadout::CoordinateReadout(QWidget& window, QWidget& deviationGroup,
                                     PreviewImage& preview)
    : QObject(&window), preview_(preview) {
    lblPointerPos = MakeLabel(window, "lblPointerPos", PointerPosGeometry);
    lblPreviewPos = MakeLabel(window, "lblPreviewPos", PreviewPosGeometry);
    lblCaptureRect = MakeLabel(deviationGroup, "lblCaptureRect", CaptureRectGeometry);
    btnCopyCaptureRect = new QPushButton(tr("复制抓图坐标"), &deviationGroup);
    btnCopyCaptureRect->setObjectName(QStringLiteral("btnCopyCaptureRect"));
    btnCopyCaptureRect->setGeometry(CopyButtonGeometry);
    // Like the picture buttons: it never takes the focus, so the tab order stays as it was.
    btnCopyCaptureRect->setFocusPolicy(Qt::NoFocus);
    btnCopyCaptureRect->setEnabled(false);
    connect(btnCopyCaptureRect, &QPushButton::clicked, this, &CoordinateReadout::copyCapturedRect);

    connect(&preview, &PreviewImage::moved, this,
            [this](QPoint pixel) { showPreviewPixel(pixel); });
    connect(&preview, &PreviewImage::pictureChanged, this, &CoordinateReadout::pictureReplaced);
    // The mouse leaving the preview arrives as an event, which eventFilter picks up.
    preview.installEventFilter(this);
}

void CoordinateReadout::showPointer(QPoint screen) {
    const QString text = tr("坐标：%1").arg(Point(screen));
    if (lblPointerPos->text() != text)
        lblPointerPos->setText(text);
}

void CoordinateReadout::setCapturedRect(const QRect& screen) {
    // An empty rectangle counts as no capture, which also disables the copy button.
    captured_ = screen.isEmpty() ? std::nullopt : std::optional<QRect>(screen);
    showCapturedRect();
    // The hovered pixel's text gains or loses its screen position here without a mouse move.
    showPreviewPixel(hovered_);
}

void CoordinateReadout::copyCapturedRect() {
    if (captured_)
        QGuiApplication::clipboard()->setText(CaptureRectText(*captured_));
}

bool CoordinateReadout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &preview_ && event->type() == QEvent::Leave)
        showPreviewPixel(std::nullopt);
    // The base class returns false, so the preview still gets its Leave event.
    return QObject::eventFilter(watched, event);
}

void CoordinateReadout::showPreviewPixel(std::optional<QPoint> pixel) {
    // Only a pixel of the picture has a position; the preview's empty part has none.
    if (pixel && !preview_.picture().rect().contains(*pixel))
        pixel.reset();
    hovered_ = pixel;
    QString text;
    if (pixel) {
        text = tr("图片：%1").arg(Point(*pixel));
        // One picture pixel stands for one desktop pixel: with a capture at 100,200, pixel 5,7 lay
        // at 105,207 on the screen.
        if (captured_)
            text += tr("  屏幕：%1").arg(Point(captured_->topLeft() + *pixel));
    }
    if (lblPreviewPos->text() != text)
        lblPreviewPos->setText(text);
}

void CoordinateReadout::pictureReplaced() {
    captured_.reset();
    showCapturedRect();
    // The mouse may not have moved, but its pixel can lie outside the new picture, and its old
    // screen position no longer holds.
    showPreviewPixel(hovered_);
}

void CoordinateReadout::showCapturedRect() {
    btnCopyCaptureRect->setEnabled(captured_.has_value());
    lblCaptureRect->setText(
        captured_ ? tr("抓图区域：\n左上 %1\n右下 %2")
                        .arg(Point(captured_->topLeft()), Point(captured_->bottomRight()))
                  : QString());
}
