// Opening, saving and dropping picture files on the window: what reaches the preview, what is
// written, and what a bad file does (one error box, the old picture stays).

#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "PictureFiles.h"
#include "bmp_test_files.h"
#include "frmMain.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

using bmptest::Pixels;
using bmptest::Rgb;

namespace {

// A picture of one colour, so that the preview shows which file it came from.
Pixels plain(Rgb colour, int width = 3, int height = 2) {
    // The width is widened before the multiplication, so the product is formed in size_t. The
    // default size gives 3 * 2 = 6 equal entries.
    return {width, height, std::vector<Rgb>(static_cast<std::size_t>(width) * height, colour)};
}

// Every pixel different where the depth allows, with an odd width so that rows are padded.
Pixels pattern(int bits, int width = 13, int height = 7) {
    Pixels p{width, height, {}};
    // Up to 8 bits, k is limited to the number of palette entries, so the picture never needs more
    // colours than a file of that depth can hold.
    const int colours = bits <= 8 ? (1 << bits) : (1 << 24);
    for (int i = 0; i < width * height; ++i) {
        // Each pixel moves k by 7 and each new row by one more, so rows do not repeat the one
        // above. At 4 bits and width 13, the first pixel of the second row has i = 13 and k = (91
        // + 1) % 16 = 12.
        const int k = (i * 7 + i / width) % colours;
        // The unsigned product wraps modulo 2^32, and its three high bytes become the colour of a
        // picture without a palette.
        const auto v = static_cast<std::uint32_t>(k) * 2654435761u;
        // Products above 255 are cut to their low byte: k = 10 gives 130, 245 and 290 - 256 = 34.
        // Green is 255 - k, which alone keeps up to 256 palette colours distinct.
        p.rgb.push_back({static_cast<std::uint8_t>(bits <= 8 ? k * 13 : v >> 24),
                         static_cast<std::uint8_t>(bits <= 8 ? 255 - k : v >> 16),
                         static_cast<std::uint8_t>(bits <= 8 ? k * 29 : v >> 8)});
    }
    return p;
}

// Lists the pixels row by row from the top, as pattern does, so the results can be compared with
// ==. Alpha is dropped and the image's own format plays no part.
Pixels pixelsOf(const QImage& image) {
    Pixels p{image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            p.rgb.push_back({static_cast<std::uint8_t>(qRed(c)),
                             static_cast<std::uint8_t>(qGreen(c)),
                             static_cast<std::uint8_t>(qBlue(c))});
        }
    }
    return p;
}

// The reverse of pixelsOf, into a format that has no alpha channel.
QImage imageOf(const Pixels& p) {
    QImage image(p.width, p.height, QImage::Format_RGB888);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x)
            image.setPixel(x, y, qRgb(p.at(x, y).r, p.at(x, y).g, p.at(x, y).b));
    }
    return image;
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A file that cannot be opened is recorded as a test failure and nothing is written. The QFile
// closes on return, so the bytes are on disk before a caller opens the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// A GIF of one colour. Every code is preceded by a clear code, so the code table never grows
// and each code takes three bits.
QByteArray gifOf(int width, int height, Rgb colour) {
    QByteArray gif("GIF89a");
    // GIF stores its 16-bit numbers low byte first: 300 is written as 0x2C, 0x01.
    const auto put16 = [&gif](int v) {
        gif.append(static_cast<char>(v & 0xFF));
        gif.append(static_cast<char>(v >> 8));
    };
    put16(width);
    put16(height);
    gif.append(static_cast<char>(0x80)); // a global table of two colours
    gif.append('\0');
    gif.append('\0');
    // Two table entries of three bytes: the wanted colour at index 0, which the pixels use, and
    // black at index 1, which only fills the table.
    for (const std::uint8_t channel :
         {colour.r, colour.g, colour.b, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}})
        gif.append(static_cast<char>(channel));
    // The image descriptor: placed at 0,0, as large as the whole picture, with no colour table of
    // its own.
    gif.append(',');
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    gif.append('\0');
    gif.append('\2'); // the smallest code size: clear is 4, end is 5
    // The codes are gathered here first, because the format wants them cut into blocks that state
    // their length in front.
    QByteArray data;
    std::uint32_t bits = 0;
    int count = 0;
    // Packs three-bit codes from the low end of each byte. Fewer than 8 bits are left over between
    // calls, so `bits` never holds more than 10. The codes 4, 0, 4 make 0x104 in 9 bits: byte 0x04
    // goes out and a single 1 bit stays.
    const auto code = [&](std::uint32_t c) {
        bits |= c << count;
        count += 3;
        while (count >= 8) {
            data.append(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    // Two codes for each pixel, the clear code and then index 0. A 3x2 picture takes 12 codes and
    // the end code, 39 bits in all, which fill 5 bytes.
    for (int i = 0; i < width * height; ++i) {
        code(4);
        code(0);
    }
    code(5);
    // The end code seldom finishes on a byte boundary. The rest goes out padded with zero bits, or
    // the decoder would miss the end of the data.
    if (count > 0)
        data.append(static_cast<char>(bits & 0xFF));
    // The length in front of a block is one byte, so a block carries at most 255 bytes of data.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(static_cast<char>(block.size()));
        gif.append(block);
    }
    // A block of length zero ends the image data, and the semicolon ends the file.
    gif.append('\0');
    gif.append(';');
    return gif;
}

// A file that cannot be opened gives an empty array, just as an empty file does, so a missing file
// shows up when the caller checks the content.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A 24-bit header as makeBmp writes it, with fields overwritten afterwards by the rows below.
QByteArray withField32(QByteArray bytes, int offset, std::uint32_t value) {
    // Writes four bytes, so `bytes` must reach at least to offset + 4. The array came by value, so
    // the caller's copy stays as it was. In a BMP the pixel offset is at 10, the width at 18 and
    // the height at 22.
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

} // namespace

class ImageFilesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    platform::FakePlatform desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> window;
    // At 5x4 it differs in size as well as colour from the 3x2 pictures that plain gives by
    // default, so a kept picture cannot be taken for a loaded one.
    const Pixels before = plain({0x11, 0x22, 0x33}, 5, 4);

    QString path(const QString& name) const { return dir.filePath(name); }

    // Answers the next showing of a file dialog of the window: with `chosen` typed into it, or
    // cancelled when `chosen` is empty. `offered` receives what the dialog showed when it opened.
    void answerDialog(const char* name, const QString& chosen, QStringList* offered = nullptr) {
        // The dialogs are children of the window and stay there between showings, so they can be
        // found by name before they open.
        auto* dialog = window->findChild<QFileDialog*>(QString::fromLatin1(name));
        QVERIFY(dialog);
        // Must be called before the command that opens the dialog. The timer fires only once an
        // event loop runs, which is the dialog's own while it is open. `offered` is written at
        // that moment, so it has to live until the command returns.
        QTimer::singleShot(0, dialog, [dialog, chosen, offered] {
            // Read before anything is selected or rejected, so it holds what the dialog proposed
            // by itself.
            if (offered)
                *offered = dialog->selectedFiles();
            if (chosen.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(chosen);
            // QFileDialog makes accept protected, while QDialog has it public. The call is
            // virtual, so the file dialog's own version still runs, with its suffix and file
            // checks.
            static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
        });
    }

    // Runs a command as a click does: an error it raises ends it in the error box.
    void guarded(const std::function<void()>& command) {
        // The tests call the window's handlers directly, so an exception would otherwise end up in
        // the test itself. Only types derived from std::exception are turned into a box.
        try {
            command();
        } catch (const std::exception& error) {
            prompts().error(window.get(), QString::fromUtf8(error.what()));
        }
    }

    void open(const QString& file) {
        // The answer has to be in place first, as btn2Click does not return until the dialog is
        // closed.
        answerDialog("dlgOpen1", file);
        guarded([this] { window->btn2Click(); });
    }

    void save(const QString& file) {
        answerDialog("dlgSave1", file);
        guarded([this] { window->btn3Click(); });
    }

    // A real drop of these paths onto `target` (the window, or one of its controls).
    void drop(const QStringList& paths, QWidget* target = nullptr) {
        target = target ? target : window.get();
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        // As in a real drag, the enter event comes first and must be accepted before the drop.
        // With no paths it may be refused, yet the drop event is sent and must be accepted all the
        // same.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!paths.isEmpty())
            QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        QVERIFY(dropped.isAccepted());
        // The files are opened once the drop is over.
        QCoreApplication::processEvents();
    }

    Pixels shown() const { return pixelsOf(window->imgpreview->picture()); }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void init() {
        // The recorder is set up before the window exists and taken down after it, so that no box
        // raised during the window's life misses it.
        boxes = std::make_unique<RecordingPrompts>();
        window = std::make_unique<TFormMain>(desktop);
        window->imgpreview->setPicture(imageOf(before));
    }

    void cleanup() {
        window.reset();
        boxes.reset();
    }

    // A picture of a format that is not read says which formats are.
    void anotherFormatNamesTheFormatsRead() {
        QByteArray webp("RIFF\x1a\x00\x00\x00WEBPVP8 \x0e\x00\x00\x00", 20);
        webp += QByteArray(14, '\0');
        const QString file = path(QStringLiteral("shot.webp"));
        writeFile(file, webp);
        open(file);
        QCOMPARE(boxes->errors.size(), 1);
        QVERIFY2(boxes->errors.first().contains(QStringLiteral("可以读取的格式：BMP、PNG、JPEG")),
                 qPrintable(boxes->errors.first()));
        QVERIFY(shown() == before);
    }

    void aRefusedFileShowsOneErrorAndKeepsThePicture_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // the error box's second line
        // The intact file that most rows damage in one place: 4 pixels of 3 bytes make rows of 12
        // bytes, which need no padding.
        const QByteArray good = bmptest::makeBmp(pattern(24, 4, 4), 24);
        QTest::newRow("empty") << QByteArray() << QStringLiteral("文件是空的");
        QTest::newRow("not a BMP") << QByteArray("This is a text file, not a picture.\n")
                                   << QStringLiteral("不是 BMP 文件");
        // Each side is just within the limit, so it is the decoded size that is refused: 30000 *
        // 30000 * 3 is 2.7 billion bytes, above 1 GiB. Only the 54 header bytes exist, so this
        // reason also shows that the size is checked before the missing pixel data is noticed.
        QTest::newRow("30000x30000 header, no pixel data")
            << withField32(withField32(good.left(54), 18, 30000), 22, 30000)
            << QStringLiteral("图片太大（每边最多 30000 像素，解码后最多 1 GiB）");
        QTest::newRow("zero width") << withField32(good, 18, 0) << QStringLiteral("文件已损坏");
        // As an unsigned 32-bit value, -4 is stored as 0xFFFFFFFC, which a reader of signed widths
        // sees as -4 again.
        QTest::newRow("negative width") << withField32(good, 18, static_cast<std::uint32_t>(-4))
                                        << QStringLiteral("文件已损坏");
        // The header still promises the full picture, but the last 10 bytes of the pixel data are
        // gone.
        QTest::newRow("truncated pixel data")
            << good.left(good.size() - 10) << QStringLiteral("文件不完整，图片数据被截断了");
        QTest::newRow("pixel offset past the end")
            << withField32(good, 10, static_cast<std::uint32_t>(good.size() + 100))
            << QStringLiteral("文件不完整，图片数据被截断了");
        // A sound picture, refused all the same: under a .bmp name the content has to be BMP.
        QTest::newRow("PNG renamed .bmp")
            << pngOf(imageOf(pattern(24, 4, 4))) << QStringLiteral("不是 BMP 文件");
    }

    void aRefusedFileShowsOneErrorAndKeepsThePicture() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString file = path(QStringLiteral("damaged.bmp"));
        writeFile(file, bytes);
        open(file);
        QCOMPARE(boxes->errors.size(), 1);
        // In Chinese, with the file named.
        QCOMPARE(
            boxes->errors.first(),
            QStringLiteral("打开图片失败：%1\n%2").arg(QDir::toNativeSeparators(file), reason));
        QVERIFY(shown() == before);

        // A drop of the same file ends the same way.
        drop({file});
        QCOMPARE(boxes->errors.size(), 2);
        QCOMPARE(boxes->errors.last(), boxes->errors.first());
        QVERIFY(shown() == before);
    }

    void aFileThatIsGoneShowsTheErrorBox() {
        // This does not pass through guarded, so the box has to come from the program's own
        // handling of the dropped file.
        drop({path(QStringLiteral("never-written.bmp"))});
        QCOMPARE(boxes->errors.size(), 1);
        QCOMPARE(boxes->errors.first(),
                 QStringLiteral("打开图片失败：%1\n找不到该文件或它所在的文件夹")
                     .arg(QDir::toNativeSeparators(path(QStringLiteral("never-written.bmp")))));
        QVERIFY(shown() == before);
    }

    void openThenSaveKeepsEveryPixelAndTheDepth_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("topDown");
        QTest::addColumn<int>("savedBits");
        QTest::newRow("1 bit") << 1 << false << 1;
        QTest::newRow("4 bits") << 4 << false << 4;
        QTest::newRow("8 bits") << 8 << false << 8;
        QTest::newRow("24 bits") << 24 << false << 24;
        QTest::newRow("32 bits") << 32 << false << 32;
        QTest::newRow("8 bits, top-down") << 8 << true << 8;
        QTest::newRow("24 bits, top-down") << 24 << true << 24;
    }

    void openThenSaveKeepsEveryPixelAndTheDepth() {
        QFETCH(int, bits);
        QFETCH(bool, topDown);
        QFETCH(int, savedBits);
        // A width of 13 leaves rows that need padding to a multiple of four bytes: 39 become 40 at
        // 24 bits, 13 become 16 at 8 bits, and 2 become 4 at 1 bit.
        const Pixels original = pattern(bits);
        // topDown turns into 0 or 1 in the name, so the two 8-bit rows, and the two 24-bit rows,
        // do not share files and no save meets an existing target.
        const QString source = path(QStringLiteral("source-%1-%2.bmp").arg(bits).arg(topDown));
        writeFile(source, bmptest::makeBmp(original, bits, topDown));

        open(source);
        QCOMPARE(boxes->errors, QStringList());
        // Checked before saving, so that a loading error is not blamed on the writer.
        QVERIFY(shown() == original);

        const QString target = path(QStringLiteral("saved-%1-%2.bmp").arg(bits).arg(topDown));
        save(target);
        QCOMPARE(boxes->errors, QStringList());
        // Read back with the test's own BMP reader, so a mistake shared by the program's loader
        // and writer cannot cancel itself out.
        const auto written = bmptest::readBmp(readFile(target));
        QVERIFY(written);
        QCOMPARE(written->bits, savedBits);
        QVERIFY(written->pixels == original);
    }

    void aCapturedPictureIsSavedAs24Bits() {
        // Four bytes per pixel in memory, yet the file must have 24 bits: 32 bits are kept only
        // for a picture that was opened from such a file.
        QImage captured(7, 3, QImage::Format_RGB32);
        captured.fill(qRgb(0x1E, 0x90, 0xFF));
        window->imgpreview->setPicture(captured);
        const QString target = path(QStringLiteral("captured.bmp"));
        save(target);
        const auto written = bmptest::readBmp(readFile(target));
        QVERIFY(written);
        QCOMPARE(written->bits, 24);
        QVERIFY(written->pixels == pixelsOf(captured));
    }

    void anotherFormatTypedIntoTheOpenDialogBecomesA24BitPicture() {
        QImage translucent(4, 3, QImage::Format_ARGB32);
        // Nearly transparent, so blending would show at once: over black, 0x40 at alpha 0x20 would
        // come out as 8.
        translucent.fill(qRgba(0x40, 0x80, 0xC0, 0x20));
        translucent.setPixel(1, 1, qRgba(0xFF, 0x00, 0x10, 0xFF));
        const QString file = path(QStringLiteral("typed.png"));
        writeFile(file, pngOf(translucent));

        open(file);
        QCOMPARE(boxes->errors, QStringList());
        QCOMPARE(window->imgpreview->picture().format(), QImage::Format_RGB888);
        // The colour values themselves, not blended with anything.
        QCOMPARE(window->imgpreview->picture().pixel(0, 0), qRgb(0x40, 0x80, 0xC0));
        QCOMPARE(window->imgpreview->picture().pixel(1, 1), qRgb(0xFF, 0x00, 0x10));
    }

    void theDialogsOfferBmpAndRememberTheLastName() {
        auto* openDialog = window->findChild<QFileDialog*>(QStringLiteral("dlgOpen1"));
        auto* saveDialog = window->findChild<QFileDialog*>(QStringLiteral("dlgSave1"));
        QVERIFY(openDialog && saveDialog);
        QCOMPARE(openDialog->windowTitle(), QStringLiteral("选择图片"));
        // BMP first, as it always was, then the other formats the loader reads.
        const QStringList openFilters = openDialog->nameFilters();
        QCOMPARE(openFilters.first(), QStringLiteral("BMP(*.bmp)"));
        // filter keeps the entries that contain the pattern, so every extension must appear in at
        // least two of the dialog's filters.
        for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.gif"})
            QVERIFY2(openFilters.filter(QLatin1String(pattern)).size() >= 2, pattern);
        QCOMPARE(openDialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(saveDialog->windowTitle(), QStringLiteral("保存图片"));
        QCOMPARE(saveDialog->nameFilters(),
                 (QStringList{QStringLiteral("BMP图片(*.bmp)"), QStringLiteral("PNG图片(*.png)")}));
        QCOMPARE(saveDialog->defaultSuffix(), QStringLiteral("bmp"));
        QCOMPARE(saveDialog->acceptMode(), QFileDialog::AcceptSave);

        const QString first = path(QStringLiteral("first.bmp"));
        writeFile(first, bmptest::makeBmp(plain({1, 2, 3}), 24));
        open(first);
        QStringList offered;
        // The empty name cancels this second showing, but only after what the dialog offered has
        // been noted.
        answerDialog("dlgOpen1", QString(), &offered);
        window->btn2Click(); // cancelled: nothing happens
        QCOMPARE(offered, QStringList{first});
        QVERIFY(shown() == plain({1, 2, 3}));

        // A name typed without an extension gets ".bmp"; the next save offers that name.
        save(path(QStringLiteral("typed-without-extension")));
        const QString written = path(QStringLiteral("typed-without-extension.bmp"));
        QVERIFY(QFile::exists(written));
        answerDialog("dlgSave1", QString(), &offered);
        window->btn3Click();
        QCOMPARE(offered, QStringList{written});
    }

    void aSaveNameOfAnotherFormatStillGetsABmpFile() {
        // The suffix is added to the whole name, not put in place of ".jpg", and the content is
        // BMP to match.
        save(path(QStringLiteral("holiday.jpg")));
        QVERIFY(!QFile::exists(path(QStringLiteral("holiday.jpg"))));
        const auto written = bmptest::readBmp(readFile(path(QStringLiteral("holiday.jpg.bmp"))));
        QVERIFY(written);
        QVERIFY(written->pixels == before);
    }

    void aNameEndingInPngWritesAPng_data() {
        QTest::addColumn<QString>("name");
        // Names that differ in more than case: on Windows "SHOT.PNG" would be the file the first
        // row wrote, and the dialog would stop to ask whether to replace it.
        QTest::newRow("lower case") << QStringLiteral("shot.png");
        QTest::newRow("upper case") << QStringLiteral("PICTURE.PNG");
    }
    void aNameEndingInPngWritesAPng() {
        QFETCH(QString, name);
        save(path(name));
        QCOMPARE(boxes->shown, QStringList());
        const QByteArray bytes = readFile(path(name));
        // The eight bytes that open every PNG file, so the content is PNG and not a BMP under
        // another name.
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        QVERIFY(!QFile::exists(path(name) + QStringLiteral(".bmp")));
        // Lossless: every pixel comes back as it was.
        QImage written;
        QVERIFY(written.loadFromData(bytes, "PNG"));
        QVERIFY(pixelsOf(written) == before);
    }

    void savingWithoutAPictureWritesNothing() {
        // Takes away the picture that init put there. The save must then end quietly, without a
        // file, an error or a question.
        window->imgpreview->clearPicture();
        save(path(QStringLiteral("nothing.bmp")));
        QVERIFY(!QFile::exists(path(QStringLiteral("nothing.bmp"))));
        QCOMPARE(boxes->shown, QStringList());
    }

    void aFailedWriteShowsTheErrorBox() {
        // A folder that is a plain file cannot hold anything, whoever runs the test.
        const QString notAFolder = path(QStringLiteral("plain-file"));
        writeFile(notAFolder, "x");
        const QString target = notAFolder + QStringLiteral("/picture.bmp");
        guarded([&] { window->parts().pictureFiles->saveFile(target); });
        QCOMPARE(boxes->errors,
                 QStringList{QStringLiteral("保存图片失败：%1\n找不到该文件或它所在的文件夹")
                                 .arg(QDir::toNativeSeparators(target))});
        QVERIFY(shown() == before);
    }

    void drops_data() {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("expected");    // the file the preview shows, empty: unchanged
        QTest::addColumn<QStringList>("skipped"); // named in the message, in the drop's order
        QTest::newRow("a.bmp b.txt c.bmp: the last BMP wins")
            << QStringList{"a.bmp", "b.txt", "c.bmp"} << "c.bmp" << QStringList{"b.txt"};
        QTest::newRow("a BMP before other files")
            << QStringList{"a.bmp", "b.txt"} << "a.bmp" << QStringList{"b.txt"};
        QTest::newRow("upper-case extension")
            << QStringList{"PHOTO.BMP"} << "PHOTO.BMP" << QStringList{};
        QTest::newRow("mixed-case extension")
            << QStringList{"Photo.Bmp"} << "Photo.Bmp" << QStringList{};
        QTest::newRow("a dot in the folder name only")
            << QStringList{"my.pics/photo"} << QString() << QStringList{"my.pics/photo"};
        QTest::newRow("a PNG after a BMP wins")
            << QStringList{"a.bmp", "d.png"} << "d.png" << QStringList{};
        QTest::newRow("a BMP after a PNG wins")
            << QStringList{"d.png", "a.bmp"} << "a.bmp" << QStringList{};
        QTest::newRow("JPEG, any case")
            << QStringList{"b.txt", "e.JPG"} << "e.JPG" << QStringList{"b.txt"};
        QTest::newRow("JPEG with the long extension")
            << QStringList{"e.jpeg"} << "e.jpeg" << QStringList{};
        QTest::newRow("GIF") << QStringList{"f.gif", "noext"} << "f.gif" << QStringList{"noext"};
        QTest::newRow("no picture at all")
            << QStringList{"b.txt", "noext"} << QString() << QStringList{"b.txt", "noext"};
        QTest::newRow("nothing") << QStringList{} << QString() << QStringList{};
    }

    void drops() {
        QFETCH(QStringList, dropped);
        QFETCH(QString, expected);
        QFETCH(QStringList, skipped);
        // Every file holds a loadable picture of its own colour, whatever its name says.
        QDir(dir.path()).mkpath(QStringLiteral("my.pics"));
        QStringList paths;
        std::map<QString, Pixels> content;
        std::uint8_t next = 0x40;
        for (const QString& name : dropped) {
            const Pixels picture = plain({next, static_cast<std::uint8_t>(next + 1), 0x99});
            next = static_cast<std::uint8_t>(next + 8);
            content[name] = picture;
            const QString extension = QFileInfo(name).suffix().toLower();
            if (extension == QLatin1String("png")) {
                writeFile(path(name), pngOf(imageOf(picture)));
            } else if (extension == QLatin1String("gif")) {
                writeFile(path(name), gifOf(picture.width, picture.height, picture.rgb.front()));
            } else if (extension.startsWith(QLatin1String("jp"))) {
                // Lossy: what the preview must show is what the file decodes to.
                QVERIFY(imageOf(picture).save(path(name), "JPEG", 100));
                content[name] = pixelsOf(QImage(path(name)).convertToFormat(QImage::Format_RGB888));
            } else {
                writeFile(path(name), bmptest::makeBmp(picture, 24));
            }
            paths << path(name);
        }
        drop(paths);
        QVERIFY(shown() == (expected.isEmpty() ? before : content.at(expected)));
        // A file that is not opened is not passed over in silence: one message names each,
        // whole, one a line, after the names the window opens.
        if (skipped.isEmpty()) {
            QCOMPARE(boxes->shown, QStringList());
            return;
        }
        QCOMPARE(boxes->messages.size(), 1);
        QCOMPARE(boxes->shown.size(), 1);
        QStringList lines = boxes->messages[0].split(u'\n');
        const QString why = lines.takeFirst();
        QVERIFY2(why.startsWith(QStringLiteral("没有打开以下文件")), qPrintable(why));
        QVERIFY2(why.contains(QStringLiteral("*.bmp")) && why.contains(QStringLiteral("*.png")),
                 qPrintable(why));
        QStringList named;
        for (const QString& name : skipped)
            named << QDir::toNativeSeparators(path(name));
        QCOMPARE(lines, named);
    }

    void aFailingFileEndsTheDrop() {
        writeFile(path(QStringLiteral("a.bmp")), bmptest::makeBmp(plain({0xAA, 0, 0}), 24));
        writeFile(path(QStringLiteral("broken.bmp")), QByteArray("BM broken"));
        writeFile(path(QStringLiteral("c.bmp")), bmptest::makeBmp(plain({0xCC, 0, 0}), 24));
        // The files are opened in the order given. The first is shown, the second raises the only
        // box, and the third is never reached, so 0xAA stays instead of 0xCC.
        drop({path(QStringLiteral("a.bmp")), path(QStringLiteral("broken.bmp")),
              path(QStringLiteral("c.bmp"))});
        QCOMPARE(boxes->errors.size(), 1);
        QVERIFY(boxes->errors.first().contains(QStringLiteral("broken.bmp")));
        QVERIFY(shown() == plain({0xAA, 0, 0}));
    }

    void aDropOnAControlReachesTheWindow() {
        writeFile(path(QStringLiteral("onto-edit.bmp")), bmptest::makeBmp(plain({0, 0xEE, 0}), 24));
        drop({path(QStringLiteral("onto-edit.bmp"))}, window->edtys);
        // A text field could take a dropped path as text, so it must still be empty while the
        // picture has arrived in the preview.
        QCOMPARE(window->edtys->text(), QString());
        QVERIFY(shown() == plain({0, 0xEE, 0}));
    }

    // Ctrl+V pressed where no control takes it for itself: the focused list, a button.
    void ctrlVPutsAClipboardPictureIntoThePreview_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("colour list") << QStringLiteral("lvys");
        QTest::newRow("deviation list") << QStringLiteral("lvps");
        QTest::newRow("window") << QString();
    }
    void ctrlVPutsAClipboardPictureIntoThePreview() {
        QFETCH(QString, focus);
        QVERIFY(ShowActive(*window));
        QImage translucent(5, 3, QImage::Format_ARGB32);
        translucent.fill(qRgba(0x40, 0x80, 0xC0, 0x20));
        translucent.setPixel(4, 2, qRgba(0xFF, 0x00, 0x10, 0xFF));
        QGuiApplication::clipboard()->setImage(translucent);
        // An empty name stands for the window itself.
        QWidget* target = focus.isEmpty() ? window.get() : window->findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(boxes->shown, QStringList());
        const QImage& pasted = window->imgpreview->picture();
        QCOMPARE(pasted.format(), QImage::Format_RGB888);
        QCOMPARE(pasted.size(), QSize(5, 3));
        // The colour values themselves, not blended with anything.
        QCOMPARE(pasted.pixel(0, 0), qRgb(0x40, 0x80, 0xC0));
        QCOMPARE(pasted.pixel(4, 2), qRgb(0xFF, 0x00, 0x10));
    }

    void ctrlVWithoutAPictureDoesWhatItDidBefore() {
        QVERIFY(ShowActive(*window));
        QGuiApplication::clipboard()->setText(QStringLiteral("1e90ff"));
        // Text on the clipboard is no picture, so the key must leave the preview alone when a list
        // has the focus.
        QTest::keyClick(window->lvys, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(shown() == before);
        // An edit pastes the text as ever, also with a picture on the clipboard.
        window->edtys->setFocus();
        QTest::keyClick(window->edtys, Qt::Key_V, Qt::ControlModifier);
        // The field turns the pasted hex digits into upper case.
        QCOMPARE(window->edtys->text(), QStringLiteral("1E90FF"));
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
        // Now the clipboard holds only a picture. The field keeps the key for itself, so nothing
        // may reach the preview.
        window->edtys->clear();
        QTest::keyClick(window->edtys, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(shown() == before);
        QCOMPARE(boxes->shown, QStringList());
    }

    void pathsOfAnyLengthAndCharacterWork() {
        // Far beyond 254 characters, with blanks, CJK, '#', '%' and a second ".bmp" inside.
        QString folder = dir.path();
        // arg fills only the lowest marker, %1, so "%25" stays in the name as it is. Decoded once
        // too often as a URL, it would shrink to "%" and the file would not be found. Each round
        // adds 47 characters, 282 in all.
        for (int i = 0; i < 6; ++i)
            folder += QStringLiteral("/目录 %1 #%25 with.bmp inside and some more length").arg(i);
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/图片 #1 100%.bmp");
        // Makes sure the path really is long: folders and file name give 297 characters, and the
        // temporary folder in front adds the rest.
        QVERIFY(file.size() > 300);
        writeFile(file, bmptest::makeBmp(plain({0x12, 0x34, 0x56}), 24));
        // The path travels as a file URL, so '#' and '%' must survive being encoded and decoded.
        drop({file});
        QCOMPARE(boxes->shown, QStringList());
        QVERIFY(shown() == plain({0x12, 0x34, 0x56}));
    }
};

ZERITH_GUI_TEST_MAIN(ImageFilesTest)
#include "test_image_files.moc"
