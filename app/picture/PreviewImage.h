#pragma once
// picture/: the preview control, its mouse tools, and getting pictures in and out: files, drops
// and the clipboard.
//
// An image control that shows its picture at natural size from its top-left corner, cut at the
// edges, so that a mouse position on it is the pixel of the picture at the same coordinates.
// Feedback figures (a selection band) are drawn at paint time over the unchanged picture.

#include <QImage>
#include <QRect>
#include <QWidget>

#include <optional>

class PreviewImage : public QWidget {
    Q_OBJECT
public:
    explicit PreviewImage(QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    bool hasPicture() const { return !picture_.isNull(); }
    void setPicture(const QImage& picture);
    void clearPicture();

    // The outline of `band` (right and bottom edges excluded) is shown with its pixels inverted;
    // std::nullopt shows none. The picture itself is never touched.
    void setBand(std::optional<QRect> band);
    std::optional<QRect> band() const { return band_; }

signals:
    void pressed(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers);
    void moved(QPoint pixel);
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static QPoint pixelAt(QPointF position);

    QImage picture_;
    // What is painted: the picture itself, or an opaque copy of it when it has an alpha channel
    // (the colour values count, as they do for every command that reads the picture).
    QImage shown_;
    std::optional<QRect> band_;
};
