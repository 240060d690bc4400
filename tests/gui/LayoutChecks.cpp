#include "LayoutChecks.h"

#include "CoordinateReadout.h"
#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "frmMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <initializer_list>

namespace {

// The one overlap the original layout has: the probe's caption "当前RGB：" is placed with a box
// that reaches 4 px into the colour read-out's edit beside it. It is allowed as long as the
// caption's text itself ends before the edit begins.
struct IntendedOverlap {
    const char* label;
    const char* neighbour;
};
constexpr IntendedOverlap Intended[] = {{"lbl5", "edtrgb"}};

bool IsIntended(const QWidget& first, const QWidget& second, CaptionText captionText) {
    for (const IntendedOverlap& overlap : Intended) {
        const QWidget* label = nullptr;
        const QWidget* neighbour = nullptr;
        if (first.objectName() == QLatin1String(overlap.label) &&
            second.objectName() == QLatin1String(overlap.neighbour)) {
            label = &first;
            neighbour = &second;
        } else if (second.objectName() == QLatin1String(overlap.label) &&
                   first.objectName() == QLatin1String(overlap.neighbour)) {
            label = &second;
            neighbour = &first;
        }
        if (label != nullptr && captionText == CaptionText::NotMeasured)
            return true;
        if (const auto* caption = qobject_cast<const QLabel*>(label)) {
            const int textEnd =
                caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
            return textEnd <= neighbour->x();
        }
    }
    return false;
}

// Visible controls placed directly in `container`, in creation order.
QList<const QWidget*> PlacedControls(const QWidget& container, const QWidget& window) {
    QList<const QWidget*> placed;
    for (const QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisibleTo(&window))
            placed << child;
    }
    return placed;
}

// Where the group box draws its title's text: the label's place as its style lays it out, and
// the text's own box in it.
QRect TitleRect(const QGroupBox& group) {
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group.isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                      QStyle::SC_GroupBoxLabel, &group);
    return group.fontMetrics().boundingRect(
        label, int(group.alignment()) | Qt::AlignVCenter | Qt::TextShowMnemonic, group.title());
}

QString Size(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

QStringList OverlappingControls(const TFormMain& window, CaptionText captionText) {
    QList<const QWidget*> containers = {&window};
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        containers << group;
    QStringList overlapping;
    for (const QWidget* container : containers) {
        const QList<const QWidget*> placed = PlacedControls(*container, window);
        for (qsizetype i = 0; i < placed.size(); ++i) {
            for (qsizetype j = i + 1; j < placed.size(); ++j) {
                if (placed[i]->geometry().intersects(placed[j]->geometry()) &&
                    !IsIntended(*placed[i], *placed[j], captionText))
                    overlapping << QStringLiteral("%1: %2 / %3")
                                       .arg(container->objectName(), placed[i]->objectName(),
                                            placed[j]->objectName());
            }
        }
        // A group's own title is drawn under its controls: none may cover it.
        if (const auto* group = qobject_cast<const QGroupBox*>(container)) {
            const QRect title = TitleRect(*group);
            for (const QWidget* control : placed) {
                if (control->geometry().intersects(title))
                    overlapping << QStringLiteral("%1: title / %2")
                                       .arg(group->objectName(), control->objectName());
            }
        }
    }
    return overlapping;
}

void ShowLongestReadouts(TFormMain& window, platform::FakePlatform& desktop, bool withTarget) {
    QImage picture(3840, 2160, QImage::Format_RGB32);
    picture.fill(qRgb(0x1E, 0x90, 0xFF));
    window.imgpreview->setPicture(picture);
    // Four 4K monitors left of the primary one, the leftmost raised by one monitor's height.
    const QPoint corner(-15360, -2160);
    window.coordinates().setCapturedRect(QRect(corner, picture.size()));
    desktop.pointer = corner;
    window.tmr1Timer();
    // The preview shows the picture's top-left part; its last visible pixel has the longest
    // position (the mouse first elsewhere, so that it really moves).
    const QPoint last(window.imgpreview->width() - 1, window.imgpreview->height() - 1);
    QTest::mouseMove(window.imgpreview, last / 2);
    QTest::mouseMove(window.imgpreview, last);
    window.deviationList().clear();
    window.deviationList().append("1E90FF-000000");
    window.deviationList().setChecked(0, true);
    if (withTarget)
        window.target().set(QRect(QPoint(0, 0), QPoint(1919, 2159)));
    else
        window.target().clear();
    window.btn8Click();
}

QStringList ReadoutsThatDoNotFit(const TFormMain& window) {
    const CoordinateReadout& where = window.coordinates();
    const auto* hits = window.findChild<const QLabel*>(QStringLiteral("lblhits"));
    QStringList cut;
    for (const QLabel* label : std::initializer_list<const QLabel*>{
             hits, where.lblCaptureRect, where.lblPointerPos, where.lblPreviewPos}) {
        if (label->text().isEmpty()) {
            cut << label->objectName() + QStringLiteral(" shows nothing");
            continue;
        }
        // What the label draws: its text in its own font, wrapped at the label's width if it
        // wraps, from its alignment's corner.
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QSize drawn =
            label->fontMetrics()
                .boundingRect(QRect(0, 0, room.width(), 100000), flags, label->text())
                .size();
        // And what it asks its parent for at its width.
        const QSize asked = label->wordWrap()
                                ? QSize(drawn.width(), label->heightForWidth(label->width()))
                                : label->sizeHint();
        if (drawn.width() > room.width() || drawn.height() > room.height() ||
            asked.width() > label->width() || asked.height() > label->height())
            cut << QStringLiteral("%1 needs %2 of %3 for \"%4\"")
                       .arg(label->objectName(), Size(drawn.expandedTo(asked)), Size(label->size()),
                            label->text());
    }
    return cut;
}
