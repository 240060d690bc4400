/*
 * Passes the preview's presses and moves to the tool at the end of a list, or to this object
 * itself while the list is empty. The tool is looked up at each signal, so a change takes effect
 * with the next one. This object's own press turns the clicked pixel into colour text.
 */
#include "PreviewTools.h"

#include "ImageFile.h"
#include "PreviewImage.h"
#include "ZerithApplication.h"
#include "colour.h"

#include <algorithm>

PreviewTools::PreviewTools(PreviewImage& preview) : QObject(&preview), preview_(preview) {
    connect(&preview, &PreviewImage::pressed, this,
            [this](Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers) {
                PreviewTool* tool = active();
                RunGuarded([&] { tool->press(button, pixel, modifiers); });
            });
    connect(&preview, &PreviewImage::moved, this, [this](QPoint pixel) {
        PreviewTool* tool = active();
        RunGuarded([&] { tool->move(pixel); });
    });
}

void PreviewTools::takeUp(PreviewTool* tool) {
    putDown(tool);
    taken_.push_back(tool);
}

void PreviewTools::putDown(PreviewTool* tool) {
    // The list holds plain pointers and owns none, so a tool must be put down before it is
    // destroyed.
    taken_.erase(std::remove(taken_.begin(), taken_.end(), tool), taken_.end());
}

PreviewTool* PreviewTools::active() {
    return taken_.empty() ? this : taken_.back();
}

void PreviewTools::press(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers) {
    const QImage& picture = preview_.picture();
    if (button != Qt::LeftButton || !add_ || !picture.rect().contains(pixel))
        return;
    // The pixel's own colour values, read as every command reads the picture.
    const QImage one = imageio::ToRgb888(picture.copy(QRect(pixel, QSize(1, 1))));
    const uchar* rgb = one.constScanLine(0);
    // The first byte goes lowest: 1E, 90, FF make 0xFF901E.
    add_(colour::ColorToHex(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16)));
}
