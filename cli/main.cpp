// zerith: deviation texts from the command line, for scripts and batch work.

#include "Arguments.h"
#include "Commands.h"
#include "ImageFile.h"
#include "ZerithVersion.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Also covers exceptions that Run does not catch by type and a failed write to standard output, so
// it does not always mean an image problem.
constexpr int kExitImageError = 1;
// Returned for an empty command line, an unknown command and a UsageError thrown by a command.
constexpr int kExitUsage = 2;

// The caller picks the stream: stdout when the overview was asked for, stderr when it is shown
// because no command was given, so that a script capturing the output does not take it for a
// result.
void PrintOverview(std::FILE* out) {
    std::fputs("Usage: zerith COMMAND [ARGUMENTS]\n\n"
               "Deviation texts for colour-search scripts, from colours and images.\n\n"
               "Commands:\n",
               out);
    // Walks the same table that Run searches, so a command added there is listed here without
    // further work.
    for (const cli::Command& command : cli::Commands()) {
        std::fprintf(out, "  %s %s\n      %s\n", command.name, command.synopsis, command.summary);
    }
    std::fputs(
        "\nA COLOUR is six hex digits (1E90FF); a deviation text is a colour, \"-\" and six\n"
        "hex digits of deviation (1E90FF-080A0C); a SET is deviation texts joined by \"|\"\n"
        "(quote it in the shell). Output is upper case.\n"
        "Run \"zerith COMMAND --help\" for the details of one command,\n"
        "\"zerith --version\" (or -V) for the version.\n\n"
        "Exit status: 0 success, 1 an image or set file cannot be read or written,\n"
        "2 bad usage or input (nothing is written).\n",
        out);
}

// Stops at "--", after which everything counts as plain data: {"-h", "--"} asks for help, {"--",
// "-h"} does not.
bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") {
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            return true;
        }
    }
    return false;
}

// Expects the arguments without the program's name and returns the exit status. Exceptions other
// than the three types caught below pass through to main.
int Run(const std::vector<std::string>& args) {
    if (args.empty()) {
        PrintOverview(stderr);
        return kExitUsage;
    }
    const std::string& name = args[0];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintOverview(stdout);
        return 0;
    }
    if (name == "--version" || name == "-V") {
        std::printf("zerith %s\n", ZerithVersion);
        return 0;
    }
    const cli::Command* command = nullptr;
    for (const cli::Command& candidate : cli::Commands()) {
        if (name == candidate.name) {
            command = &candidate;
        }
    }
    if (command == nullptr) {
        std::fprintf(stderr,
                     "zerith: unknown command \"%s\"\nRun \"zerith --help\" for the list.\n",
                     name.c_str());
        return kExitUsage;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Checked before the command runs, so help works even when the other arguments are incomplete
    // or wrong, and no input is read.
    if (AsksForHelp(rest)) {
        std::fputs(command->help, stdout);
        return 0;
    }
    try {
        return command->run(rest, std::cin, stdout);
    } catch (const cli::UsageError& error) {
        std::fprintf(stderr, "zerith %s: %s\nRun \"zerith %s --help\" for its usage.\n",
                     command->name, error.what(), command->name);
        return kExitUsage;
    } catch (const cli::InputFileError& error) {
        std::fprintf(stderr, "zerith %s: %s\n", command->name, error.what());
        return kExitImageError;
    } catch (const imageio::ImageFileError& error) {
        std::fprintf(stderr, "zerith %s: %s\n", command->name, error.what());
        return kExitImageError;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Image format plugins (JPEG and others) are found through the application object.
    QCoreApplication app(argc, argv);
    // Copied after the application object is built, because Qt may remove arguments it recognises
    // from argc and argv.
    const std::vector<std::string> args(argv + 1, argv + argc);
    int status = 0;
    try {
        status = Run(args);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zerith: %s\n", error.what());
        status = kExitImageError;
    }
    // Output is buffered, so a full disk may show up only at this flush; ferror catches a write
    // that failed earlier. Either one replaces the command's own status, even a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("zerith: cannot write to standard output\n", stderr);
        return kExitImageError;
    }
    return status;
}
