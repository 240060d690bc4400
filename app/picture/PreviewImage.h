#pragma once
// picture/: the preview control, its mouse tools, and getting pictures in and out: files, drops
// and the clipboard.
//
// An image control that shows its picture at natural size from its top-left corner, cut at the
// edges, so that a mouse position on it is the pixel of the picture at the same coordinates.
// Feedback figures (a selection band) are drawn at paint time over the unchanged picture.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <optional>
#include <vector>

// A mark drawn over a pixel of the picture: a numbered square around a pattern's point, or a
// cross where a pattern matched.
struct PreviewFigure {
    enum class Kind { Mark, Cross };
    Kind kind = Kind::Mark;
    QPoint pixel;
    QColor colour;
    QString label;
};

class QPainter;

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

    // Marks over the picture, drawn after it and the band; the picture itself is never touched.
    void setFigures(std::vector<PreviewFigure> figures);
    const std::vector<PreviewFigure>& figures() const { return figures_; }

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
    void paintFigures(QPainter& painter) const;

    QImage picture_;
    // What is painted: the picture itself, or an opaque copy of it when it has an alpha channel
    // (the colour values count, as they do for every command that reads the picture).
    QImage shown_;
    std::optional<QRect> band_;
    std::vector<PreviewFigure> figures_;
};
