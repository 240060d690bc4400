// Image files, drops and harvesting colours from the preview.

#include "frmMain.h"

void TFormMain::setupImageCommands() {}

void TFormMain::imgpreviewRegionPress(QPoint /*pixel*/) {}
