#pragma once
// Pieces for tests on a real X server: windows of known pixels at known places, and the real
// pointer and keyboard driven with xdotool (XTEST), as a user would.

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>

// A borderless window that shows `picture` pixel for pixel at `topLeft` of the desktop, placed
// there by itself whatever window manager runs.
class ColourCard : public QWidget {
public:
    ColourCard(const QImage& picture, QPoint topLeft)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
          picture_(picture) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(QRect(topLeft, picture.size()));
    }
    static QImage solid(QSize size, QColor colour) {
        QImage img(size, QImage::Format_RGB888);
        img.fill(colour);
        return img;
    }
    bool showAndWait() {
        show();
        return QTest::qWaitForWindowExposed(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), picture_);
    }

private:
    QImage picture_;
};

// Runs a desktop tool to its end, its chatter discarded; true when it succeeded.
inline bool RunTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(program, arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

inline bool Xdotool(const QStringList& arguments) {
    return RunTool(QStringLiteral("xdotool"), arguments);
}

// Where the pointer is, in device pixels of the desktop.
inline QPoint PointerNow() {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), {"getmouselocation", "--shell"});
    if (!tool.waitForFinished(10000))
        return QPoint(-1, -1);
    QPoint at(-1, -1);
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
        if (line.startsWith("X="))
            at.setX(line.mid(2).toInt());
        else if (line.startsWith("Y="))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

// Moves the pointer to `to` (device pixels) and returns once it is there. (xdotool's own
// --sync waits for ever when the pointer is there already.)
inline bool MovePointer(QPoint to) {
    if (!Xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())}))
        return false;
    for (int i = 0; i < 100; ++i) {
        if (PointerNow() == to)
            return true;
        QTest::qWait(10);
    }
    return false;
}

// Drags with mouse button `button` (1 left, 3 right) from `from` to `to` through the real
// pointer, then waits long enough that the next click does not pair with the drag's press.
inline void DragWithButton(int button, QPoint from, QPoint to) {
    const QString b = QString::number(button);
    QVERIFY(MovePointer(from));
    QVERIFY(Xdotool({"mousedown", b}));
    QVERIFY(MovePointer((from + to) / 2));
    QVERIFY(MovePointer(to));
    QVERIFY(Xdotool({"mouseup", b}));
    QTest::qWait(600);
}

inline void DoubleClick(int button) {
    QVERIFY(Xdotool({"click", "--repeat", "2", "--delay", "80", QString::number(button)}));
}
