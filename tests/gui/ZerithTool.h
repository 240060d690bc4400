#pragma once
// The zerith tool as the window tests run it, beside the window, on the same saved pictures:
// the real program (ZERITH_BINARY, set by the test's build), run as a user runs it.

#include "StartProgram.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// The lines the tool prints, an empty one among them too (the points line of a pattern without
// points); when it fails, one line that says how, so that any comparison with it fails and shows
// why.
inline QStringList Zerith(const QStringList& args) {
    QProcess process;
    if (!testsupport::StartProgram(process, QStringLiteral(ZERITH_BINARY), args))
        return {QStringLiteral("zerith did not start: ") + process.errorString()};
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {QStringLiteral("zerith did not finish: ") + args.join(u' ')};
    if (process.exitCode() != 0)
        return {QStringLiteral("zerith exited with %1: %2")
                    .arg(process.exitCode())
                    .arg(QString::fromUtf8(process.readAllStandardError()))};
    // Lines end in CR LF on Windows; the last line's end gives no line.
    QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).remove(u'\r').split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
