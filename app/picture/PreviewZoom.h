#pragma once
// The zoom and scroll that the previews share: the picture and its match image are seen at the
// same zoom from the same corner, whichever of them the user zooms or scrolls. Ctrl and the
// wheel zoom at the pointer; the window's keys Ctrl++ (or Ctrl+=) and Ctrl+- zoom in and out
// at the middle of the view, Ctrl+1 shows 1:1 and Ctrl+0 fits the whole picture. Fitted, the
// previews fit again as the picture or their size changes.

#include <QObject>
#include <QPointF>

#include <optional>
#include <vector>

class PreviewImage;
class QWidget;

class PreviewZoom : public QObject {
    Q_OBJECT
public:
    // The keys are the window's; `previews` the first of which is the picture's.
    PreviewZoom(QWidget& window, std::vector<PreviewImage*> previews);

    // The zoom levels between 1:1 and 16x that zooming in and out steps through.
    static const std::vector<double>& levels();

    void zoomIn();
    void zoomOut();
    void actualSize();
    void fit();
    bool fitting() const { return fitting_; }

private:
    // `steps` levels in (positive) or out at `anchor` on `source`.
    void zoomBy(PreviewImage& source, int steps, std::optional<QPointF> anchor);
    void setZoom(PreviewImage& source, double zoom, std::optional<QPointF> anchor);
    // The others follow `source`'s zoom and scroll position.
    void follow(const PreviewImage& source);
    void refit();

    std::vector<PreviewImage*> previews_;
    bool fitting_ = false;
};
