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

inline bool MovePointer(QPoint to) {
    return Xdotool({"mousemove", "--sync", QString::number(to.x()), QString::number(to.y())});
}
