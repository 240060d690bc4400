// Program entry: the calculator's window until it is closed. `--capture` and `--pick` ask the
// copy already running in the session (or this one, when none runs) to capture or pick.

#include "Appearance.h"
#include "Platform.h"
#include "SingleInstance.h"
#include "Translations.h"
#include "ZerithApplication.h"
#include "frmMain.h"

#include <cfenv>
#include <cstdio>

int main(int argc, char** argv) {
    // Every floating-point exception masked, rounding to nearest: faults give the IEEE results.
    std::fesetenv(FE_DFL_ENV);

    ZerithApplication app(argc, argv);
    InstallTranslations(app, QLocale::system());
    const std::optional<StartCommand> command = ParseStartCommand(app.arguments());
    if (!command) {
        std::fputs(StartUsage().toLocal8Bit().constData(), stderr);
        return 2;
    }
    app.setWindowIcon(ProgramIcon());
    const std::unique_ptr<platform::Platform> desktop = platform::CreatePlatform();
    // Where the desktop gives no global hotkeys, the keys are bound to the commands above, which
    // must find one copy: a second window would leave the user unsure which one answers.
    SingleInstance instance;
    if (instance.handOver(*command, !desktop->hotkeysSupported()))
        return 0;
    TFormMain form(*desktop);
    form.show();
    instance.serve(form, {[&form] { form.btn1Click(); }, [&form] { form.AddProbedColor(); }},
                   *command);
    app.exec();
    return 0;
}
