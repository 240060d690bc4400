#include "Appearance.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStringList>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <cmath>

QFont WindowFont() {
    static const QStringList preferred = {
        QStringLiteral("Tahoma"),
        QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"),
        QStringLiteral("Droid Sans Fallback"),
    };
    QFont font;
    for (const QString& family : preferred) {
        if (QFontDatabase::hasFamily(family)) {
            font.setFamily(family);
            break;
        }
    }
    font.setPixelSize(11);
    return font;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/zerith/icons/zerith-%1.png").arg(size), QSize(size, size));
    return icon;
}

void UseSystemColours(QWidget& window, std::initializer_list<QWidget*> panels, QWidget& hotTrack) {
    for (QWidget* panel : panels) {
        QPalette back = panel->palette();
        back.setColor(QPalette::Window, window.palette().color(QPalette::Base));
        panel->setPalette(back);
    }
    QPalette link = hotTrack.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        link.setColor(group, QPalette::ButtonText, window.palette().color(QPalette::Link));
    hotTrack.setPalette(link);
}

namespace {

bool Fractional(qreal ratio) {
    return ratio != std::floor(ratio);
}

// Device pixels are counted from the point where the logical edge falls, rounded, on the
// widget's side and its neighbour's alike: the box's own pixels as the window places it.
QRect DeviceRect(const QTransform& toDevice, const QRect& logical) {
    const QPointF topLeft = toDevice.map(QPointF(logical.topLeft()));
    const QPointF end =
        toDevice.map(QPointF(logical.x() + logical.width(), logical.y() + logical.height()));
    return QRect(QPoint(qRound(topLeft.x()), qRound(topLeft.y())),
                 QPoint(qRound(end.x()) - 1, qRound(end.y()) - 1));
}

class WholePixelFrameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        const QTransform toDevice = painter->deviceTransform();
        if (control != CC_GroupBox || !box || !(box->subControls & SC_GroupBoxFrame) ||
            toDevice.type() > QTransform::TxScale || !Fractional(toDevice.m11()) ||
            !Fractional(toDevice.m22())) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        drawFrame(*box, painter, widget, toDevice);
        QStyleOptionGroupBox rest(*box);
        rest.subControls &= ~SC_GroupBoxFrame;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }

private:
    // The platform's own frame part, drawn at the device size of the box's frame into a picture
    // of its own, the title cut out, and put onto the box's device pixels one for one.
    void drawFrame(const QStyleOptionGroupBox& box, QPainter* painter, const QWidget* widget,
                   const QTransform& toDevice) const {
        const QRect device =
            DeviceRect(toDevice, subControlRect(CC_GroupBox, &box, SC_GroupBoxFrame, widget));
        if (device.isEmpty())
            return;
        QImage frame(device.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        {
            QStyleOptionFrame part;
            part.QStyleOption::operator=(box);
            part.rect = frame.rect();
            part.features = box.features;
            part.lineWidth = box.lineWidth;
            part.midLineWidth = box.midLineWidth;
            QPainter onFrame(&frame);
            baseStyle()->drawPrimitive(PE_FrameGroupBox, &part, &onFrame, nullptr);
            QRect title;
            if ((box.subControls & SC_GroupBoxLabel) && !box.text.isEmpty())
                title = subControlRect(CC_GroupBox, &box, SC_GroupBoxLabel, widget);
            if (box.subControls & SC_GroupBoxCheckBox)
                title |= subControlRect(CC_GroupBox, &box, SC_GroupBoxCheckBox, widget);
            if (!title.isEmpty()) {
                onFrame.setCompositionMode(QPainter::CompositionMode_Clear);
                onFrame.fillRect(DeviceRect(toDevice, title).translated(-device.topLeft()),
                                 Qt::transparent);
            }
        }
        painter->save();
        // Only a whole-pixel shift from the picture to the device is left.
        painter->setWorldTransform(QTransform::fromTranslate(device.x(), device.y()) *
                                   toDevice.inverted() * painter->worldTransform());
        painter->drawImage(0, 0, frame);
        painter->restore();
    }
};

} // namespace

void UseWholePixelFrames(QApplication& app) {
    // Only the native Windows style draws its frames through the system's theme, with device
    // rectangles of its own rounding; the others draw them with the painter.
    if (app.style()->name() != QLatin1String("windowsvista"))
        return;
    QApplication::setStyle(new WholePixelFrameStyle(QStyleFactory::create(app.style()->name())));
}
