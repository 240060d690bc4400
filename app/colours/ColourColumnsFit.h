#pragma once
// The colour list is narrow and has a fixed place: its caption column is kept wide enough for
// any colour text in the platform's own font and style, and the swatch column takes what is
// left, up to its designed 60 pixels (the caption column takes any more). So a scroll bar that
// takes room, as wide as the platform makes it, narrows the swatch and never cuts a colour.

#include "ListColumnsFit.h"

class SwatchDelegate;

class ColourColumnsFit : public ListColumnsFit {
    Q_OBJECT
public:
    static constexpr int SwatchColumnWidth = 60;
    static constexpr int MinimumCaptionWidth = 50;

    // Fits the caption column (0) and the swatch column (1) of `list` from now on, whenever the
    // rows, the font or the list's visible width change, and tells `swatches` how wide the
    // captions are.
    ColourColumnsFit(QTableView* list, SwatchDelegate* swatches);

    void fit() override;

private:
    int captionNeed() const;

    SwatchDelegate* swatches_;
};
