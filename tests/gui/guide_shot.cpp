// Makes the user guide's picture of the previews (docs/preview-zoom.png): a screen-sized
// capture of an application, zoomed to 3x on one of its buttons, the button marked as the
// target and its colours matched, in a window made larger than its layout. Run offscreen:
//   QT_QPA_PLATFORM=offscreen guide_shot docs/preview-zoom.png

#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "MatchTarget.h"
#include "PreviewImage.h"
#include "frmMain.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace {

// An application's screen: a title bar, a text panel and a row of buttons.
QImage ApplicationScreen() {
    QImage screen(1920, 1080, QImage::Format_RGB888);
    QPainter p(&screen);
    QLinearGradient sky(0, 0, 0, 1080);
    sky.setColorAt(0, QColor(0x2B, 0x3A, 0x55));
    sky.setColorAt(1, QColor(0x6A, 0x8C, 0xAF));
    p.fillRect(screen.rect(), sky);
    p.fillRect(QRect(200, 120, 1100, 700), QColor(0xF3, 0xF3, 0xF3));
    p.fillRect(QRect(200, 120, 1100, 36), QColor(0x1E, 0x1E, 0x1E));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("sans"), 14));
    p.drawText(QRect(212, 120, 600, 36), Qt::AlignVCenter, QStringLiteral("Report"));
    p.setPen(QColor(0x33, 0x33, 0x33));
    for (int line = 0; line < 12; ++line)
        p.drawText(QPoint(240, 200 + line * 30), QStringLiteral("Line %1 of the report").arg(line));
    const QColor buttons[] = {QColor(0x1E, 0x90, 0xFF), QColor(0x2E, 0xCC, 0x40),
                              QColor(0xFF, 0x41, 0x36)};
    for (int i = 0; i < 3; ++i) {
        const QRect button(240 + i * 150, 700, 120, 40);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(buttons[i]);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(button, 6, 6);
        p.setPen(Qt::white);
        p.drawText(button, Qt::AlignCenter, QStringLiteral("OK"));
    }
    return screen;
}

} // namespace

class GuideShot : public QObject {
    Q_OBJECT
private slots:
    void shot() {
        const QString out = qEnvironmentVariable("ZERITH_GUIDE_SHOT", "preview-zoom.png");
        platform::FakePlatform desktop;
        desktop.screen = ApplicationScreen();
        desktop.pointer = QPoint(300, 720);
        TFormMain form(desktop);
        QVERIFY(ShowActive(form));
        form.resize(1180, 760);
        form.imgpreview->setPicture(desktop.screen);
        form.tmr1Timer();
        form.deviationList().append("1E90FF-101010");
        form.deviationList().setChecked(0, true);
        form.target().set(QRect(QPoint(240, 700), QPoint(359, 739)));
        form.btn8Click();
        QTest::keyClick(&form, Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(&form, Qt::Key_Equal, Qt::ControlModifier);
        form.imgpreview->scrollTo(QPoint(225 * 3, 690 * 3));
        form.img2->scrollTo(QPoint(225 * 3, 690 * 3));
        QTest::mouseMove(form.imgpreview, QPoint(100, 60));
        QVERIFY(form.grab().save(out));
    }
};

ZERITH_GUI_TEST_MAIN(GuideShot)
#include "guide_shot.moc"
