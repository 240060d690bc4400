// "另存图片" onto a disk that fills up. The save runs in a child process (this program, started
// again with --save-child) whose files are limited in size, with the signal for crossing the
// limit at its default, which ends a program that does not ask otherwise: the save must fail as
// on a full disk. The file being replaced must stay as it was, and the error box must say why.

#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "ImageFile.h"
#include "frmMain.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/resource.h>

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage testPicture() {
    QImage picture(300, 300, QImage::Format_RGB888);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x)
            picture.setPixel(x, y, qRgb(x, y, (x * y) & 255));
    }
    return picture;
}

// Clicks "另存图片" on a window showing testPicture() and types `file` into the dialog,
// answering Yes when it asks whether to replace the file. Returns the error boxes shown.
QStringList clickSave(const QString& file) {
    platform::FakePlatform desktop;
    RecordingPrompts boxes;
    TFormMain window(desktop);
    window.imgpreview->setPicture(testPicture());
    auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("dlgSave1"));
    if (!dialog)
        return {QStringLiteral("no dialog")};
    QTimer::singleShot(0, dialog, [dialog, file] {
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();
    });
    QTimer confirm;
    QObject::connect(&confirm, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    confirm.start(10);
    window.btn3->click();
    return boxes.errors;
}

// The same click in a child process whose files may not grow beyond `limit` bytes.
QString clickSaveLimited(const QString& file, qint64 limit) {
    QProcess child;
    child.setChildProcessModifier([limit] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit size{};
        getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = static_cast<rlim_t>(limit);
        setrlimit(RLIMIT_FSIZE, &size);
    });
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-child"), file});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        child.kill();
        return QStringLiteral("the child failed: ") +
               QString::fromUtf8(child.readAllStandardError());
    }
    return QString::fromUtf8(child.readAllStandardOutput());
}

} // namespace

class SaveFullDiskTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void aFailedSaveKeepsTheOldFile_data() {
        QTest::addColumn<qint64>("limitBelow"); // the limit lies this far below the file's size
        QTest::newRow("far below: the first block fails") << qint64{270054 - 1000};
        QTest::newRow("10 bytes below: the last block fails") << qint64{10};
        QTest::newRow("1 byte below") << qint64{1};
    }

    void aFailedSaveKeepsTheOldFile() {
        QFETCH(qint64, limitBelow);
        // The size of the file, from a save without a limit.
        const QString probe = dir.filePath(QStringLiteral("probe.bmp"));
        imageio::SaveImageFile(testPicture(), probe);
        const qint64 size = QFileInfo(probe).size();
        QCOMPARE(size, qint64{54 + 900 * 300});
        QFile::remove(probe);

        const QString target = dir.filePath(QStringLiteral("old.bmp"));
        QByteArray old;
        for (int i = 0; old.size() < size; ++i)
            old += "old picture " + QByteArray::number(i) + "\n";
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(old), old.size());
        file.close();

        const QString shown = clickSaveLimited(target, size - limitBelow);
        // The limit stands for a full disk here; what the system reports is a file too large.
        QCOMPARE(shown, QStringLiteral("保存图片失败：%1\n文件超过了系统允许的最大大小")
                            .arg(QDir::toNativeSeparators(target)));
        QVERIFY2(readFile(target) == old, "the old file was changed");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("old.bmp")});

        // With room enough the same click replaces it.
        QCOMPARE(clickSaveLimited(target, size), QString());
        QCOMPARE(QFileInfo(target).size(), size);
    }
};

int main(int argc, char** argv) {
    ZerithApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--save-child") == 0) {
        const QStringList errors = clickSave(QString::fromLocal8Bit(argv[2]));
        std::fputs(errors.join(QLatin1Char('\n')).toUtf8().constData(), stdout);
        return 0;
    }
    SaveFullDiskTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_save_full_disk.moc"
