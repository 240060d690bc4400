/*
 * Starts the zerith binary as a child process, feeds it standard input and gathers its exit code
 * and both output streams. A failed start, a crash or a run over 60 seconds is recorded as a test
 * failure and gives a default Result with exit code -1.
 */
#include "CliRun.h"
#include "StartProgram.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <string_view>

namespace clitest {

std::string WithNewlines(std::string text) {
#ifdef _WIN32
    constexpr std::string_view kLineEnd = "\r\n";
#else
    constexpr std::string_view kLineEnd = "\n";
#endif
    for (std::size_t at = text.find(kLineEnd); at != std::string::npos;
         at = text.find(kLineEnd, at + 1)) {
        // The search resumes one past this position, behind the newline just written, so it moves
        // on even where "\n" replaces itself.
        text.replace(at, kLineEnd.size(), "\n");
    }
    return text;
}

Result RunZerith(const QStringList& args, const QByteArray& input,
                 const std::function<void()>& childSetup) {
    QProcess process;
#ifndef _WIN32
    if (childSetup) {
        process.setChildProcessModifier(childSetup);
    }
#else
    // Windows has no fork: a child set-up is for tests that run only on POSIX.
    (void)childSetup;
#endif
    if (!testsupport::StartProgram(process, QStringLiteral(ZERITH_BINARY), args)) {
        ADD_FAILURE() << "cannot start " << ZERITH_BINARY << ": "
                      << process.errorString().toStdString();
        return {};
    }
    process.write(input);
    // Gives a command that reads standard input its end of file; without it the command would wait
    // for more until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "zerith did not finish normally";
        return {};
    }
    const std::string out = process.readAllStandardOutput().toStdString();
    return {process.exitCode(), WithNewlines(out),
            WithNewlines(process.readAllStandardError().toStdString()), out};
}

QStringList Args(const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& arg : args) {
        list << QString::fromStdString(arg);
    }
    return list;
}

} // namespace clitest
