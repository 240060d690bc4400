// Program entry: the calculator's window until it is closed.

#include "Appearance.h"
#include "Platform.h"
#include "Translations.h"
#include "ZerithApplication.h"
#include "frmMain.h"

#include <cfenv>

int main(int argc, char** argv) {
    // Every floating-point exception masked, rounding to nearest: faults give the IEEE results.
    std::fesetenv(FE_DFL_ENV);

    ZerithApplication app(argc, argv);
    InstallTranslations(app, QLocale::system());
    app.setWindowIcon(ProgramIcon());
    const std::unique_ptr<platform::Platform> desktop = platform::CreatePlatform();
    TFormMain form(*desktop);
    form.show();
    app.exec();
    return 0;
}
