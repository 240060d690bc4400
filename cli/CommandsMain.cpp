// zerith: deviation texts from the command line, for scripts and batch work.

#include "Arguments.h"
#include "Commands.h"
#include "CommandsEntry.h"
#include "FileNames.h"
#include "ImageFile.h"
#include "ZerithVersion.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace {

// These values are promised to scripts in the overview's exit status text, so both must change
// together. Status 1 also covers unreadable text files, a failed standard output and exceptions
// without a handler of their own.
constexpr int kExitImageError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitOutOfMemory = 3;

// The files among the arguments, for a message that must say what the work was on.
std::string FilesAmong(const std::vector<std::string>& args) {
    std::string files;
    for (const std::string& arg : args) {
        // Tokens starting with a dash are passed over, so a file given as "--name=value" is not
        // listed. The others count only if they name an existing file, which leaves out sets and
        // colours.
        if (!arg.starts_with('-') &&
            QFileInfo(imageio::FileNameFromNative(QByteArray::fromStdString(arg))).isFile()) {
            // The first file opens the bracket and later ones add a comma, giving " (working on
            // a.png, b.png)"; without files the result stays empty and no bracket is closed.
            files += (files.empty() ? " (working on " : ", ") + arg;
        }
    }
    return files.empty() ? files : files + ")";
}

// Prints a message the program put together, escaping whatever part of it came from outside
// (a file name, a decoder's words).
void Report(const std::string& message) {
    std::fprintf(stderr, "%s\n", cli::PrintableText(message).c_str());
}

// Every failure the tool reports comes with its own message naming the file and the reason;
// Qt's own warnings ("QImage: out of memory", a decoder's complaints) would only stand beside
// it as stray lines, so they are dropped.
void DropQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Qt ends the program after a fatal message, so this is the last chance to tell the user why.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "zerith: %s\n", cli::PrintableText(text.toStdString()).c_str());
    }
}

// The caller picks the stream: standard output when help was asked for, standard error when the
// command is missing.
void PrintOverview(std::FILE* out) {
    std::fputs("Usage: zerith COMMAND [ARGUMENTS]\n\n"
               "Deviation texts for colour-search scripts, from colours and images.\n\n"
               "Commands:\n",
               out);
    for (const cli::Command& command : cli::Commands()) {
        std::fprintf(out, "  %s %s\n      %s\n", command.name, command.synopsis, command.summary);
    }
    std::fputs(
        "\nA COLOUR is six hex digits (1E90FF, #1E90FF or 0x1E90FF); a deviation text is six\n"
        "hex digits, \"-\" and six hex digits of deviation (1E90FF-080A0C); a SET is\n"
        "deviation texts joined by \"|\", blanks around it allowed (quote it in the shell).\n"
        "Output is upper case.\n"
        "Run \"zerith COMMAND --help\" for the details of one command,\n"
        "\"zerith --version\" (or -V) for the version.\n\n"
        "Exit status: 0 success, 1 an image or set file cannot be read or written,\n"
        "2 bad usage or input (nothing is written), 3 not enough memory for the work.\n",
        out);
}

// Looks at the raw tokens without knowing which options take values, so "--output --help" counts
// as a request for help. After "--" the same word is an ordinary argument.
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
            // Points into the table Commands() keeps for the whole run, so it stays valid after
            // the loop.
            command = &candidate;
        }
    }
    if (command == nullptr) {
        std::fprintf(stderr, "zerith: unknown command %s\nRun \"zerith --help\" for the list.\n",
                     cli::QuotedToken(name).c_str());
        return kExitUsage;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Comes before the command parses anything, so help is shown even when the other arguments are
    // wrong.
    if (AsksForHelp(rest)) {
        std::fputs(command->help, stdout);
        return 0;
    }
    try {
        return command->run(rest, std::cin, stdout);
    } catch (const cli::UsageError& error) {
        Report(std::string("zerith ") + command->name + ": " + error.what());
        std::fprintf(stderr, "Run \"zerith %s --help\" for its usage.\n", command->name);
        return kExitUsage;
    } catch (const cli::InputFileError& error) {
        Report(std::string("zerith ") + command->name + ": " + error.what());
        return kExitImageError;
    } catch (const imageio::ImageFileError& error) {
        Report(std::string("zerith ") + command->name + ": " + error.what());
        // An image too large for memory gets the same status 3 as a failed allocation, so scripts
        // can tell it from an unreadable file.
        return error.problem() == imageio::ImageFileProblem::OutOfMemory ? kExitOutOfMemory
                                                                         : kExitImageError;
    } catch (const std::bad_alloc&) {
        // Building this message allocates too; if that fails, the new exception leaves Run and is
        // caught in ZerithCommandsMain.
        Report(std::string("zerith ") + command->name + ": not enough memory for this work" +
               FilesAmong(rest));
        return kExitOutOfMemory;
    }
}

} // namespace

// Sets up Qt, runs the command and turns whatever escapes Run into a status, so that no standard
// exception from it crosses the C entry point.
int ZerithCommandsMain(int argc, char** argv) {
    // Image format plugins (JPEG and others) are found through the application object.
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(&DropQtMessage);
    const std::vector<std::string> args = imageio::ProgramArguments(argc, argv);
    int status = 0;
    try {
        // Run takes the first element as the command name, so the list must not begin with the
        // program's own name.
        status = Run(args);
    } catch (const std::bad_alloc&) {
        // A fixed text, written without building a string, because memory has just run out. This
        // handler must stand before the std::exception one, which would also match bad_alloc.
        std::fputs("zerith: not enough memory\n", stderr);
        status = kExitOutOfMemory;
    } catch (const std::exception& error) {
        Report(std::string("zerith: ") + error.what());
        status = kExitImageError;
    }
    // Output may sit in the stdio buffer until now, so a full disk can first show in this flush;
    // ferror adds writes that failed earlier. Either one replaces the command's status, so a
    // truncated result does not count as success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("zerith: cannot write to standard output\n", stderr);
        return kExitImageError;
    }
    return status;
}
