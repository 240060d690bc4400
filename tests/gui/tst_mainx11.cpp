// placeholder, filled once the X11 backend lands
#include "GuiTestSupport.h"
class MainX11Test : public QObject {
    Q_OBJECT
};
ZERITH_GUI_TEST_MAIN(MainX11Test)
#include "tst_mainx11.moc"
