// The open and save dialogs leave nothing behind: the program writes no settings of its own
// (the dialogs remember their folder and history for the running program only).

#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "frmMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// The configuration folder the program would write settings to, private to this test run: set
// before the application object exists, so that every settings path derives from it.
QTemporaryDir& ConfigHome() {
    static QTemporaryDir dir;
    return dir;
}

QStringList FilesUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// Every window of the program that is on screen, apart from `main`.
QStringList VisibleWindowsBesides(const QWidget* main) {
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != main && widget->isVisible())
            shown << QString::fromLatin1(widget->metaObject()->className()) + " " +
                         widget->objectName();
    }
    return shown;
}

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    platform::FakePlatform desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> window;

    QFileDialog* dialog(const char* name) const {
        return window->findChild<QFileDialog*>(QString::fromLatin1(name));
    }

    // Puts `path` into the dialog's file name field once the dialog shows, opens its completion
    // list and waits until the list is on screen, then confirms the name: the dialog closes
    // while its completion list is open.
    void closeWithCompletionOpen(QFileDialog* dialog, const QString& path, bool* listWasShown) {
        QTimer::singleShot(0, dialog, [dialog, path, listWasShown] {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QCompleter* completer = name ? name->completer() : nullptr;
            if (completer) {
                name->setFocus();
                name->setText(path);
                // The list fills once the dialog's folder listing arrives, which may take a
                // while: ask again until it shows, as each typed character would.
                completer->setCompletionPrefix(path);
                *listWasShown = QTest::qWaitFor(
                    [completer] {
                        if (!completer->popup()->isVisible())
                            completer->complete();
                        return completer->popup()->isVisible();
                    },
                    5000);
            }
            // Straight to the result, as a confirmed choice ends the dialog: no check of the
            // name can bring up a box of its own while the list is open.
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        });
    }

    // Chooses `path` in the dialog once it shows, as its own button does.
    void chooseOnceShown(QFileDialog* dialog, const QString& path) {
        QTimer::singleShot(0, dialog, [dialog, path] {
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        });
    }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        boxes = std::make_unique<RecordingPrompts>();
        window = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*window));
    }

    void cleanup() {
        window.reset();
        boxes.reset();
    }

    void noCompletionListStaysOnScreenAfterTheDialogCloses() {
        const QString picture = dir.filePath(QStringLiteral("picture.bmp"));
        QImage image(4, 3, QImage::Format_RGB888);
        image.fill(Qt::red);
        QVERIFY(image.save(picture, "BMP"));

        bool listWasShown = false;
        closeWithCompletionOpen(dialog("dlgOpen1"), picture, &listWasShown);
        window->btn2Click();
        QVERIFY(listWasShown);
        QVERIFY(boxes->shown.isEmpty());
        QCOMPARE(window->imgpreview->picture().size(), QSize(4, 3));

        // Nor does it come back when a folder listing that it waited for arrives late.
        QTest::qWait(500);
        QCOMPARE(VisibleWindowsBesides(window.get()), QStringList());

        // The next time the dialog opens, it completes again.
        listWasShown = false;
        closeWithCompletionOpen(dialog("dlgOpen1"), picture, &listWasShown);
        window->btn2Click();
        QVERIFY(listWasShown);
        QCOMPARE(VisibleWindowsBesides(window.get()), QStringList());
    }

    void eachDialogComesBackInTheFolderItLastUsed() {
        QTemporaryDir other;
        QVERIFY(other.isValid());
        const QString picture = dir.filePath(QStringLiteral("first.bmp"));
        QImage image(3, 3, QImage::Format_RGB888);
        image.fill(Qt::green);
        QVERIFY(image.save(picture, "BMP"));

        chooseOnceShown(dialog("dlgOpen1"), picture);
        window->btn2Click();
        chooseOnceShown(dialog("dlgSave1"), QDir(other.path()).filePath(QStringLiteral("a.bmp")));
        window->btn3Click();

        QString openFolder;
        QString saveFolder;
        QString saveName;
        QTimer::singleShot(0, dialog("dlgOpen1"), [&] {
            openFolder = dialog("dlgOpen1")->directory().absolutePath();
            dialog("dlgOpen1")->reject();
        });
        window->btn2Click();
        QTimer::singleShot(0, dialog("dlgSave1"), [&] {
            saveFolder = dialog("dlgSave1")->directory().absolutePath();
            saveName = dialog("dlgSave1")->selectedFiles().value(0);
            dialog("dlgSave1")->reject();
        });
        window->btn3Click();
        QCOMPARE(openFolder, QDir(dir.path()).absolutePath());
        QCOMPARE(saveFolder, QDir(other.path()).absolutePath());
        QCOMPARE(saveName, QDir(other.path()).absoluteFilePath(QStringLiteral("a.bmp")));
        QVERIFY(boxes->shown.isEmpty());
    }

    void theDialogsWriteNoSettings() {
        const QString picture = dir.filePath(QStringLiteral("kept.bmp"));
        QImage image(2, 2, QImage::Format_RGB888);
        image.fill(Qt::blue);
        QVERIFY(image.save(picture, "BMP"));

        chooseOnceShown(dialog("dlgOpen1"), picture);
        window->btn2Click();
        chooseOnceShown(dialog("dlgSave1"), dir.filePath(QStringLiteral("copy.bmp")));
        window->btn3Click();
        QVERIFY(boxes->shown.isEmpty());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("copy.bmp"))));

        // The dialogs go with the window, which is when they would keep their state.
        window.reset();
        QCoreApplication::processEvents();
        QCOMPARE(FilesUnder(ConfigHome().path()), QStringList());
    }
};

int main(int argc, char** argv) {
    if (!ConfigHome().isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigHome().path()));
    ZerithApplication app(argc, argv);
    FileDialogsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_file_dialogs.moc"
