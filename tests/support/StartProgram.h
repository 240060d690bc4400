#pragma once
// Starting another program from a test.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// Starts `program` and waits until it runs. Under wine a start now and then fails at once while
// many other programs are starting; that says nothing about the program, so such a start is
// tried once more.
inline bool StartProgram(QProcess& process, const QString& program, const QStringList& args,
                         int msecs = 30000) {
    process.start(program, args);
    if (!process.waitForStarted(msecs) && process.error() == QProcess::FailedToStart) {
        process.start(program, args);
    }
    return process.waitForStarted(msecs);
}

} // namespace testsupport
