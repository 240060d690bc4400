// The window's hotkeys and the arrow-key nudge on a real X server with the X11 backend: keys
// typed with xdotool, with NumLock off and on, and a second program holding the combinations.

#include "ColourListModel.h"
#include "GuiTestSupport.h"
#include "HotkeyHolder.h"
#include "Platform.h"
#include "colour.h"
#include "frmMain.h"

#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <cstring>

using platform::ModAlt;
using platform::ModControl;
using platform::Vk1;
using platform::VkQ;

namespace {

bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

bool Key(const QString& keys) {
    return Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

bool NumLockOn() {
    QString state;
    Run(QStringLiteral("xset"), {QStringLiteral("q")}, &state);
    return state.contains(QRegularExpression(QStringLiteral("Num Lock:\\s+on")));
}

bool SetNumLock(bool on) {
    if (NumLockOn() != on)
        Key(QStringLiteral("Num_Lock"));
    return NumLockOn() == on;
}

std::optional<QPoint> PointerAccordingToX() {
    QString location;
    if (!Run(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")}, &location))
        return std::nullopt;
    const auto match = QRegularExpression(QStringLiteral("x:(-?\\d+) y:(-?\\d+)")).match(location);
    if (!match.hasMatch())
        return std::nullopt;
    return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
}

} // namespace

class MainX11Test : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::Platform> desktop;
    std::unique_ptr<TFormMain> form;
    QList<std::pair<std::uint32_t, std::uint32_t>> pressed;

    // Records what reaches the window and passes it on, except Ctrl+Q, which would start a
    // capture (that has tests of its own).
    void recordHotkeys() {
        desktop->setHotkeyHandler([this](std::uint32_t modifiers, std::uint32_t key) {
            pressed << std::pair{modifiers, key};
            if (!(modifiers == ModControl && key == VkQ))
                form->WMHotKey(modifiers, key);
        });
    }

private slots:
    void initTestCase() { QVERIFY(SetNumLock(false)); }
    void init() {
        cleanup(); // skipped by Qt Test after a failed init(): window first, then its desktop
        pressed.clear();
        desktop = platform::CreatePlatform();
        QVERIFY(desktop->hotkeysSupported());
        form = std::make_unique<TFormMain>(*desktop);
        QVERIFY(ShowActive(*form));
        // The probe would replace edtrgb with the colour under the pointer; a tick that came
        // while the window was being shown (a slow, loaded machine) is forgotten too.
        form->tmr1->stop();
        form->tmr1->setInterval(24 * 3600 * 1000);
        form->edtrgb->clear();
    }
    void cleanup() {
        form.reset();
        desktop.reset();
        SetNumLock(false);
    }

    void hotkeysWithAndWithoutNumLock_data();
    void hotkeysWithAndWithoutNumLock();
    void secondProgramHoldingTheCombinations();
    void arrowKeysMoveThePointerByOnePixel();
    void centredOnTheScreen();
};

void MainX11Test::hotkeysWithAndWithoutNumLock_data() {
    QTest::addColumn<bool>("numLock");
    QTest::newRow("NumLock off") << false;
    QTest::newRow("NumLock on") << true;
}

void MainX11Test::hotkeysWithAndWithoutNumLock() {
    QFETCH(bool, numLock);
    recordHotkeys();
    QVERIFY(SetNumLock(numLock));

    QVERIFY(Key(QStringLiteral("ctrl+q")));
    QTRY_COMPARE(pressed.size(), 1);
    QCOMPARE(pressed[0], (std::pair{ModControl, VkQ}));

    // Alt+1 adds the screen's colour under the pointer as the key is pressed, whatever the
    // probe read last.
    form->edtrgb->setText(QStringLiteral("1E90FF"));
    QVERIFY(Key(QStringLiteral("alt+1")));
    QTRY_COMPARE(pressed.size(), 2);
    QTRY_COMPARE(form->colourList().rowCount(), 1);
    const std::uint32_t under = desktop->pixelAt(*desktop->cursorPos());
    QCOMPARE(form->colourList().text(0), colour::ColourTextOfRgb(under));

    // Keys that are not exactly the combinations reach nobody as hotkeys.
    QVERIFY(Key(QStringLiteral("ctrl+shift+q")));
    QVERIFY(Key(QStringLiteral("1")));
    QTest::qWait(200);
    QCOMPARE(pressed.size(), 2);
}

void MainX11Test::secondProgramHoldingTheCombinations() {
    // This copy gives its combinations up; the other program takes them first.
    form.reset();
    desktop.reset();
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(HoldHotkeysArgument)});
    QVERIFY(other.waitForStarted());
    QVERIFY(other.waitForReadyRead(10000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("held 1 1"));

    RecordingPrompts boxes;
    desktop = platform::CreatePlatform();
    form = std::make_unique<TFormMain>(*desktop);
    QVERIFY(ShowActive(*form));
    form->tmr1->stop();
    recordHotkeys();
    // This copy says that it cannot have them.
    QTRY_COMPARE(boxes.messages.size(), 1);
    QVERIFY2(boxes.messages[0].startsWith(QStringLiteral("热键 Ctrl+Q、Alt+1 已被另一个程序占用")),
             qPrintable(boxes.messages[0]));
    form->edtrgb->setText(QStringLiteral("FF0000"));

    QVERIFY(Key(QStringLiteral("alt+1")));
    QVERIFY(Key(QStringLiteral("ctrl+q")));
    QTRY_VERIFY(other.bytesAvailable() > 0 || other.waitForReadyRead(100));
    QTest::qWait(300);
    const QByteArray heard = other.readAll();
    QVERIFY2(heard.contains("hotkey 1 49") && heard.contains("hotkey 2 81"), heard.constData());
    QVERIFY(pressed.isEmpty());
    QCOMPARE(form->colourList().rowCount(), 0);

    // Without its hotkeys the window works on.
    form->AddProbedColor();
    QCOMPARE(form->colourList().rowCount(), 1);

    QVERIFY(StopHolder(other));
}

void MainX11Test::arrowKeysMoveThePointerByOnePixel() {
    QVERIFY(Run(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("200")}));
    QCOMPARE(PointerAccordingToX(), QPoint(300, 200));
    QCOMPARE(QApplication::focusWidget(), form->lvys);

    QVERIFY(Key(QStringLiteral("Down")));
    QTRY_COMPARE(PointerAccordingToX(), QPoint(300, 201));
    QVERIFY(Key(QStringLiteral("Left")));
    QTRY_COMPARE(PointerAccordingToX(), QPoint(299, 201));
    QVERIFY(Key(QStringLiteral("shift+Up")));
    QTRY_COMPARE(PointerAccordingToX(), QPoint(299, 200));
    QVERIFY(Key(QStringLiteral("Right")));
    QTRY_COMPARE(PointerAccordingToX(), QPoint(300, 200));
    QTest::qWait(100);
    QCOMPARE(PointerAccordingToX(), QPoint(300, 200));
}

void MainX11Test::centredOnTheScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(form->frameGeometry().center(), screen.center());
    QCOMPARE(form->size(), QSize(900, 622));
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], HoldHotkeysArgument) == 0)
        return HoldHotkeys(argc, argv);
    ZerithApplication app(argc, argv);
    MainX11Test test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainx11.moc"
