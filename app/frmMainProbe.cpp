// Screen capture, the live colour probe and the magnifier.

#include "frmMain.h"

void TFormMain::setupScreenCommands() {}

void TFormMain::btn1Click() {}

void TFormMain::tmr1Timer() {}

void TFormMain::paintMagnifier(QPainter& /*painter*/) {}
