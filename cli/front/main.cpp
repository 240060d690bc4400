// zerith: the command-line tool's front. Matching one plain BMP against a set and finding a set
// in one, the work scripts run most often, are done here, straight from the file; everything
// else is done by the tool's commands, in a library loaded only then. Loading that library brings
// Qt's image decoders and everything they need, which alone takes longer than matching a 4K
// screenshot.

#include "CommandsEntry.h"
#include "FileNames.h"
#include "PlainBmpFind.h"
#include "PlainBmpMatch.h"
#include "ZerithPaths.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    imageio::FailWritesPastTheFileSizeLimit();
    QStringList candidates;
    {
        QCoreApplication app(argc, argv);
        const std::vector<std::string> args = imageio::ProgramArguments(argc, argv);
        if (const std::optional<int> status = cli::MatchPlainBmp(args)) {
            return *status;
        }
        if (const std::optional<int> status = cli::FindPlainBmp(args)) {
            return *status;
        }
        // Installed, the library has a folder of its own; in the build tree it lies beside.
        const QString here = QCoreApplication::applicationDirPath();
        candidates << here + QStringLiteral("/" ZERITH_COMMANDS_FROM_BINDIR "/zerith_commands")
                   << here + QStringLiteral("/zerith_commands");
        // The commands make their own application object.
    }
    QString problems;
    for (const QString& candidate : candidates) {
        QLibrary library(candidate);
        if (const auto entry =
                reinterpret_cast<CommandsEntry>(library.resolve(kCommandsEntryName))) {
            return entry(argc, argv);
        }
        problems += (problems.isEmpty() ? QString() : QStringLiteral("; ")) + library.errorString();
    }
    std::fprintf(stderr, "zerith: cannot load the tool's commands (%s)\n",
                 qUtf8Printable(problems));
    return 1;
}
