#pragma once
// Running the real zerith binary in the CLI tests.

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace clitest {

struct Result {
    int exitCode = -1;
    std::string out;    // standard output with "\n" for the system's line end
    std::string err;    // standard error, likewise
    std::string rawOut; // standard output as written
};

// Runs zerith with these arguments and standard input; `childSetup`, when given, runs in the
// child before the program starts (to set limits on it).
Result RunZerith(const QStringList& args, const QByteArray& input = {},
                 const std::function<void()>& childSetup = {});

QStringList Args(const std::vector<std::string>& args);

// The text with every system line end as "\n".
std::string WithNewlines(std::string text);

} // namespace clitest
