#include "PreviewTools.h"

#include "PreviewImage.h"
#include "ZerithApplication.h"

#include <algorithm>

PreviewTools::PreviewTools(PreviewImage& preview) : QObject(&preview) {
    connect(&preview, &PreviewImage::pressed, this,
            [this](Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers) {
                if (PreviewTool* tool = active())
                    RunGuarded([&] { tool->press(button, pixel, modifiers); });
            });
    connect(&preview, &PreviewImage::moved, this, [this](QPoint pixel) {
        if (PreviewTool* tool = active())
            RunGuarded([&] { tool->move(pixel); });
    });
}

void PreviewTools::takeUp(PreviewTool* tool) {
    putDown(tool);
    taken_.push_back(tool);
}

void PreviewTools::putDown(PreviewTool* tool) {
    taken_.erase(std::remove(taken_.begin(), taken_.end(), tool), taken_.end());
}

PreviewTool* PreviewTools::active() const {
    return taken_.empty() ? default_ : taken_.back();
}
