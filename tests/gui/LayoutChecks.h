#pragma once
// Checks of the window's layout that hold in every language: no two controls drawn over each
// other, and the read-outs added beside the original controls roomy enough for the longest
// texts they show.

#include <QStringList>

class TFormMain;

namespace platform {
class FakePlatform;
}

// Whether the one overlap the layout allows is also checked against its caption's text, which
// says something only with the fonts the layout is drawn for.
enum class CaptionText { Measured, NotMeasured };

// The pairs of visible controls that share pixels while lying side by side in one container:
// the window itself and each of its group boxes. Each pair reads "grp2: lblhits / btn13".
QStringList OverlappingControls(const TFormMain& window,
                                CaptionText captionText = CaptionText::Measured);

// Brings the window into the state with the longest read-outs it can show: a 4K picture (3840 x
// 2160) captured from a monitor far left of and above the primary one (both corners at negative
// five- and four-digit coordinates), the pointer there too, the mouse on the preview's last
// visible pixel, and one checked deviation matching every pixel, half of them inside a target,
// so both hit counts have seven digits. `withTarget` false leaves the target out: the one total
// of all 8294400 pixels. The window must be shown.
void ShowLongestReadouts(TFormMain& window, platform::FakePlatform& desktop, bool withTarget);

// The read-outs (hits, the capture's rectangle, the pointer's and the preview's position) whose
// text needs more room than their label has: wider than it, or taller once wrapped. Each entry
// names the label and the two sizes.
QStringList ReadoutsThatDoNotFit(const TFormMain& window);
