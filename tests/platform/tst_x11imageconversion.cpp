// Screen pixels as X servers of other byte orders and depths send them: the same 2 x 2 picture
// (red, green / blue, 123456), written out by hand in each server's layout.
#include "X11ImageConversion.h"

#include <QTest>

#include <initializer_list>

using platform::x11::PixelLayout;

// Lets QVariant hold a PixelLayout, which the test data columns and QFETCH need.
Q_DECLARE_METATYPE(PixelLayout)

namespace {

// Takes int so that values such as 0xFF can be listed without a narrowing error where char is
// signed. The cast keeps the bit pattern.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// The pad is in bits, and each row is rounded up to a multiple of it. Two 24-bit pixels take 48
// bits, so a pad of 32 gives rows of 8 bytes and a pad of 8 leaves them at 6.
PixelLayout layout(int bitsPerPixel, bool msbFirst, std::uint32_t red, std::uint32_t green,
                   std::uint32_t blue, int pad = 32) {
    PixelLayout l;
    l.bitsPerPixel = bitsPerPixel;
    l.mostSignificantByteFirst = msbFirst;
    l.redMask = red;
    l.greenMask = green;
    l.blueMask = blue;
    l.scanlinePad = pad;
    return l;
}

// Hands over the real length of the data, so that the rows with too little of it can be recognised
// as such.
bool convert(const QByteArray& data, QSize size, const PixelLayout& l, QImage& target, QPoint at) {
    return platform::x11::copyZPixmap(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                      static_cast<std::size_t>(data.size()), size, l, target, at);
}

// A colour that none of the source pictures contains, so pixels the conversion did not write can
// be told from those it did.
QImage grey(QSize size) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(QColor(0x80, 0x80, 0x80));
    return image;
}

} // namespace

// Feeds handwritten server data to copyZPixmap and compares the pixels that end up in a grey
// target. It covers the layouts that must convert, the input that must be refused without touching
// the target, and pictures that hang over the target's edge.
class X11ImageConversionTest : public QObject {
    Q_OBJECT

private slots:
    void convertsEveryLayout_data() {
        QTest::addColumn<PixelLayout>("pixelLayout");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<quint32>("fourth"); // what 123456 comes back as

        QTest::newRow("32 bits, least significant byte first")
            << layout(32, false, 0xFF0000, 0xFF00, 0xFF)
            << bytes({0, 0, 0xFF, 0, 0, 0xFF, 0, 0, /**/ 0xFF, 0, 0, 0, 0x56, 0x34, 0x12, 0})
            << quint32(0x123456);
        QTest::newRow("32 bits, most significant byte first")
            << layout(32, true, 0xFF0000, 0xFF00, 0xFF)
            << bytes({0, 0xFF, 0, 0, 0, 0, 0xFF, 0, /**/ 0, 0, 0, 0xFF, 0, 0x12, 0x34, 0x56})
            << quint32(0x123456);
        QTest::newRow("32 bits, blue in the high byte")
            << layout(32, false, 0xFF, 0xFF00, 0xFF0000)
            << bytes({0xFF, 0, 0, 0, 0, 0xFF, 0, 0, /**/ 0, 0, 0xFF, 0, 0x12, 0x34, 0x56, 0})
            << quint32(0x123456);
        // Rows of six bytes padded to eight; the padding holds junk that must not show.
        QTest::newRow("24 bits, least significant first, padded rows")
            << layout(24, false, 0xFF0000, 0xFF00, 0xFF)
            << bytes({0, 0, 0xFF, 0, 0xFF, 0, 0xAA, 0xAA, /**/ 0xFF, 0, 0, 0x56, 0x34, 0x12, 0xAA,
                      0xAA})
            << quint32(0x123456);
        QTest::newRow("24 bits, most significant first, unpadded rows")
            << layout(24, true, 0xFF0000, 0xFF00, 0xFF, 8)
            << bytes({0xFF, 0, 0, 0, 0xFF, 0, /**/ 0, 0, 0xFF, 0x12, 0x34, 0x56})
            << quint32(0x123456);
        // 5-6-5 keeps fewer bits: 123456 is stored as 0x11AA and widens back to 103552.
        QTest::newRow("16 bits, 5-6-5")
            << layout(16, false, 0xF800, 0x07E0, 0x001F)
            << bytes({0, 0xF8, 0xE0, 0x07, /**/ 0x1F, 0, 0xAA, 0x11}) << quint32(0x103552);
        // Ten bits a channel: the two lowest bits of each are dropped.
        QTest::newRow("30-bit colour") << layout(32, false, 0x3FF00000, 0x000FFC00, 0x000003FF)
                                       << bytes({0, 0, 0xF0, 0x3F, 0, 0xFC, 0x0F, 0, /**/ 0xFF,
                                                 0x03, 0, 0, 0x5A, 0x45, 0xB3, 0x04})
                                       << quint32(0x123456);
    }

    // The 30-bit row shows how extra bits are dropped: 0x04B3455A holds red as 0x04B, and 0x04B >>
    // 2 is 0x12.
    void convertsEveryLayout() {
        QFETCH(PixelLayout, pixelLayout);
        QFETCH(QByteArray, data);
        QFETCH(quint32, fourth);

        QImage target = grey({2, 2});
        QVERIFY(convert(data, {2, 2}, pixelLayout, target, {0, 0}));
        QCOMPARE(target.pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
        QCOMPARE(target.pixel(1, 0) & 0xFFFFFFu, 0x00FF00u);
        QCOMPARE(target.pixel(0, 1) & 0xFFFFFFu, 0x0000FFu);
        // Full channels come back as 0xFF at any depth, so only this pixel varies. In 5-6-5 green
        // is stored as 0x34 >> 2 = 13, and 13 * 255 / 63 is 52.4 to 52.7, expected as 53 (0x35).
        // Channels are therefore scaled and rounded to the nearest value; repeating the high bits
        // would give 0x34.
        QCOMPARE(target.pixel(1, 1) & 0xFFFFFFu, fourth);
    }

    void refusesWhatItCannotRead_data() {
        QTest::addColumn<PixelLayout>("pixelLayout");
        QTest::addColumn<int>("dataLength");
        // Eight bytes are enough for two rows of two 8-bit pixels padded to 32 bits, so the
        // refusal is about the layout and not the length. The same holds for the 16 bytes in the
        // next two rows.
        QTest::newRow("8-bit palette") << layout(8, false, 0xE0, 0x1C, 0x03) << 8;
        QTest::newRow("mask with a gap") << layout(32, false, 0xF0F000, 0xFF00, 0xFF) << 16;
        QTest::newRow("no green") << layout(32, false, 0xFF0000, 0, 0xFF) << 16;
        // Two rows of two 32-bit pixels need 16 bytes.
        QTest::newRow("data one byte short") << layout(32, false, 0xFF0000, 0xFF00, 0xFF) << 15;
        // Twelve bytes hold the pixels alone; with each row padded from 6 to 8 bytes, 16 are
        // needed.
        QTest::newRow("padding missing") << layout(24, false, 0xFF0000, 0xFF00, 0xFF) << 12;
    }

    void refusesWhatItCannotRead() {
        QFETCH(PixelLayout, pixelLayout);
        QFETCH(int, dataLength);
        // The filler differs from the target's 0x80 grey, so even a partly written picture would
        // fail the comparison below.
        const QByteArray data(dataLength, char(0x40));
        QImage target = grey({2, 2});
        const QImage before = target;
        QVERIFY(!convert(data, {2, 2}, pixelLayout, target, {0, 0}));
        QCOMPARE(target, before);
    }

    void writesOnlyInsideTheTarget() {
        // A 2 x 2 source placed so that only its top-left pixel lands on the target's corner.
        const QByteArray data =
            bytes({0, 0, 0xFF, 0, 0, 0xFF, 0, 0, /**/ 0xFF, 0, 0, 0, 0x56, 0x34, 0x12, 0});
        const PixelLayout standard = layout(32, false, 0xFF0000, 0xFF00, 0xFF);
        QImage target = grey({3, 3});
        // Source pixel (0, 0) lands on (2, 2), the last one of a 3 x 3 target; the other three
        // fall on column or row 3 and are dropped. Clipping is not a failure, so the call still
        // returns true.
        QVERIFY(convert(data, {2, 2}, standard, target, {2, 2}));
        QCOMPARE(target.pixel(2, 2) & 0xFFFFFFu, 0xFF0000u);
        QCOMPARE(target.pixel(1, 1) & 0xFFFFFFu, 0x808080u);

        // Placed above and left of it: the source's bottom-right pixel lands on (0, 0).
        target = grey({3, 3});
        QVERIFY(convert(data, {2, 2}, standard, target, {-1, -1}));
        QCOMPARE(target.pixel(0, 0) & 0xFFFFFFu, 0x123456u);
        // The neighbours must stay grey: only one source pixel falls inside the target.
        QCOMPARE(target.pixel(1, 0) & 0xFFFFFFu, 0x808080u);
        QCOMPARE(target.pixel(0, 1) & 0xFFFFFFu, 0x808080u);
    }
};

// The conversion works on memory alone, so the test needs no display and runs without a GUI
// application.
QTEST_GUILESS_MAIN(X11ImageConversionTest)
#include "tst_x11imageconversion.moc"
