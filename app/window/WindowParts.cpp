#include "WindowParts.h"

#include "AboutBox.h"
#include "BackgroundSeparation.h"
#include "ColourList.h"
#include "ColourPicking.h"
#include "DeviationCommands.h"
#include "DeviationList.h"
#include "Harvest.h"
#include "MatchView.h"
#include "PatternCommands.h"
#include "PictureFiles.h"
#include "PreviewTools.h"
#include "Probe.h"
#include "ScreenCapture.h"
#include "ScreenFit.h"
#include "SetCheck.h"
#include "WindowKeys.h"

void DestroyParts(WindowParts& p) {
    QObject* const made[] = {
        p.pattern,       p.pictureFiles, p.harvest, p.setCheck, p.separation, p.deviationCommands,
        p.deviationList, p.match,        p.picking, p.capture,  p.probe,      p.colourList,
        p.previewTools,  p.about,        p.keys,    p.screenFit};
    // Every part of the struct, and each once: a part added there must be added here too.
    static_assert(sizeof(made) == sizeof(WindowParts));
    for (QObject* part : made)
        delete part;
    p = {};
}
