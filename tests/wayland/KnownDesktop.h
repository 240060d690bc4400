#pragma once
// A desktop of known pixels for the tests on the headless Wayland desktop
// (tests/wayland/with-sway.sh): every output shows, full screen, a picture in which each device
// pixel has its own colour, so that a copy shifted, scaled or taken from the wrong output by a
// single pixel does not match.

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QStringList>

#include <cstdint>

namespace knowndesktop {

inline std::uint32_t knownColour(int output, QPoint device) {
    const int x = device.x(), y = device.y();
    return static_cast<std::uint32_t>(((x & 0xFF) << 16) | ((y & 0xFF) << 8) |
                                      ((x >> 8) & 0x7) << 5 | ((y >> 8) & 0x7) << 2 |
                                      (output & 0x3));
}

inline QImage knownPicture(int output, QSize deviceSize) {
    QImage picture(deviceSize, QImage::Format_RGB32);
    for (int y = 0; y < deviceSize.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < deviceSize.width(); ++x)
            line[x] = 0xFF000000u | knownColour(output, {x, y});
    }
    return picture;
}

// A full-screen window showing one output's known picture, one picture pixel a device pixel.
class PictureWindow : public QRasterWindow {
public:
    PictureWindow(QScreen* screen, QImage picture) : picture_(std::move(picture)) {
        setScreen(screen);
        setGeometry(screen->geometry());
        setFlags(Qt::FramelessWindowHint);
        picture_.setDevicePixelRatio(screen->devicePixelRatio());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), picture_);
    }

private:
    QImage picture_;
};

// What the desktop was set up with (tests/wayland/with-sway.sh says). The outputs stand side by
// side, left to right, each `outputSize` device pixels.
struct Desktop {
    int scale = 1;
    int outputs = 1;
    QSize outputSize;

    static Desktop fromEnvironment() {
        Desktop d;
        d.scale = qEnvironmentVariableIntValue("ZERITH_SWAY_SCALE");
        d.outputs = qEnvironmentVariableIntValue("ZERITH_SWAY_OUTPUTS");
        const QStringList size = qEnvironmentVariable("ZERITH_SWAY_SIZE").split('x');
        if (size.size() == 2)
            d.outputSize = QSize(size[0].toInt(), size[1].toInt());
        return d;
    }
    bool valid() const { return outputs > 0 && !outputSize.isEmpty() && scale > 0; }
    // The output a toolkit screen shows.
    int outputOf(const QScreen& screen) const {
        return screen.geometry().x() * scale / outputSize.width();
    }
    // The known colour of a desktop pixel (device pixels), black off every output.
    std::uint32_t colourAt(QPoint device) const {
        const int w = outputSize.width();
        const int output = device.x() >= 0 ? device.x() / w : -1;
        if (output < 0 || output >= outputs || device.y() < 0 || device.y() >= outputSize.height())
            return 0;
        return knownColour(output, device - QPoint(output * w, 0));
    }
};

} // namespace knowndesktop
