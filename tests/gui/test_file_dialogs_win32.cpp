// The open and save dialogs as the system shows them on Windows: each comes back in the folder of
// the file last opened or saved with it, not in the program's folder. Driven through the system
// dialog's own controls as a user would: a bare file name is typed and confirmed, which the
// dialog looks for in (or saves to) the folder it shows.

#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "frmMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The system dialog's own control numbers: the file name field and the confirming button.
constexpr int FileNameField = 1152;

std::vector<HWND> VisibleDialogs() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(hwnd, &process);
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, 16);
            if (process == GetCurrentProcessId() && IsWindowVisible(hwnd) &&
                std::wstring(name) == L"#32770")
                reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Every text a box shows (a message box's words are in its static controls).
QString TextsOf(HWND dialog) {
    QStringList texts;
    EnumChildWindows(
        dialog,
        [](HWND hwnd, LPARAM param) -> BOOL {
            wchar_t text[512] = {};
            GetWindowTextW(hwnd, text, 512);
            if (IsWindowVisible(hwnd) && text[0])
                reinterpret_cast<QStringList*>(param)->append(QString::fromWCharArray(text));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts.join(QLatin1Char(' '));
}

void Press(HWND dialog, int button) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// Types `name` into the next system file dialog that shows and confirms it, from inside the
// dialog's modal loop. Whatever box the dialog answers with (a file it cannot find) is recorded,
// closed, and the dialog cancelled, so no test hangs.
class DialogTyping : public QObject {
public:
    explicit DialogTyping(QString name) : name_(std::move(name)) {
        connect(&poll_, &QTimer::timeout, this, [this] { check(); });
        poll_.start(50);
    }

    bool typed = false;
    QString answer; // the words of a box the dialog showed instead of closing

private:
    void check() {
        if (++ticks_ > 400) { // 20 s: give up on a dialog that never showed or never closed
            for (HWND dialog : VisibleDialogs())
                Press(dialog, IDCANCEL);
            poll_.stop();
            return;
        }
        for (HWND dialog : VisibleDialogs()) {
            HWND field = GetDlgItem(dialog, FileNameField);
            if (!field) {
                answer = TextsOf(dialog);
                Press(dialog, IDOK);
                cancelling_ = true;
                continue;
            }
            if (cancelling_) {
                Press(dialog, IDCANCEL);
                poll_.stop();
            } else if (!typed) {
                SetWindowTextW(field, reinterpret_cast<const wchar_t*>(name_.utf16()));
                Press(dialog, IDOK);
                typed = true;
            }
        }
        if (typed && !cancelling_ && VisibleDialogs().empty())
            poll_.stop();
    }

    QString name_;
    QTimer poll_;
    int ticks_ = 0;
    bool cancelling_ = false;
};

QString WriteBitmap(const QDir& folder, const QString& name, QSize size) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    const QString path = folder.filePath(name);
    return image.save(path, "BMP") ? path : QString();
}

} // namespace

class FileDialogsWin32Test : public QObject {
    Q_OBJECT

    QTemporaryDir pictures;
    QTemporaryDir saved;
    platform::FakePlatform desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> window;

    // Opens (or saves) through the window's command with `name` typed into the system dialog.
    void typeInto(void (TFormMain::*command)(), const QString& name, QString* answer) {
        DialogTyping typing(name);
        (window.get()->*command)();
        QVERIFY2(typing.typed, "no system file dialog showed");
        *answer = typing.answer;
    }

private slots:
    void init() {
        QVERIFY(pictures.isValid() && saved.isValid());
        boxes = std::make_unique<RecordingPrompts>();
        window = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*window));
    }

    void cleanup() {
        window.reset();
        boxes.reset();
    }

    void eachDialogComesBackInTheFolderItLastUsed() {
        const QDir folder(pictures.path());
        const QString first = WriteBitmap(folder, QStringLiteral("first.bmp"), QSize(4, 3));
        QVERIFY(!first.isEmpty());
        QVERIFY(!WriteBitmap(folder, QStringLiteral("second.bmp"), QSize(5, 2)).isEmpty());
        // Where the dialogs would start without a folder of their own.
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("second.bmp"))));

        QString answer;
        typeInto(&TFormMain::btn2Click, QDir::toNativeSeparators(first), &answer);
        QCOMPARE(answer, QString());
        QCOMPARE(window->imgpreview->picture().size(), QSize(4, 3));
        // The bare name is found only in the folder of the first picture.
        typeInto(&TFormMain::btn2Click, QStringLiteral("second.bmp"), &answer);
        QCOMPARE(answer, QString());
        QCOMPARE(window->imgpreview->picture().size(), QSize(5, 2));

        // The save dialog keeps a folder of its own.
        const QDir target(saved.path());
        typeInto(&TFormMain::btn3Click,
                 QDir::toNativeSeparators(target.filePath(QStringLiteral("one.bmp"))), &answer);
        QVERIFY(QFile::exists(target.filePath(QStringLiteral("one.bmp"))));
        typeInto(&TFormMain::btn3Click, QStringLiteral("two.bmp"), &answer);
        QVERIFY2(QFile::exists(target.filePath(QStringLiteral("two.bmp"))),
                 qPrintable(QDir(saved.path()).entryList(QDir::Files).join(QLatin1Char(' '))));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("two.bmp"))));
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("two.bmp"))));
        QCOMPARE(boxes->shown, QStringList());
    }
};

ZERITH_GUI_TEST_MAIN(FileDialogsWin32Test)

#include "test_file_dialogs_win32.moc"
