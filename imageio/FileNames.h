#pragma once
// File names as the system has them. On Linux and other Unix systems a name is any bytes,
// often but not always UTF-8; QFile's own conversion turns bytes that are not UTF-8 into
// U+FFFD, so such a file could not be opened and a file saved under such a name would get
// another. Here every such byte becomes a lone surrogate (U+DC80 to U+DCFF) in the QString and
// back into the same byte when the file is opened, so no name is ever changed. On Windows names
// are UTF-16 already: there the bytes are their UTF-8 form, lossless both ways.

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace imageio {

// A name from the command line (as ProgramArguments gives it) as a QString that NativeFileName
// turns back into the very same bytes.
QString FileNameFromNative(const QByteArray& name);

// The name's bytes as the system's file calls take them.
QByteArray NativeFileName(const QString& name);

// The program's arguments after its own name, with QCoreApplication already made: on Unix the
// bytes as given, on Windows each one's UTF-8 form, taken from the wide command line.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The name for a message: with native separators, each byte that is not UTF-8 as \xNN.
QString DisplayFileName(const QString& name);

// Called once when a program starts. On Unix, a write past the limit on file sizes (ulimit -f)
// ends the program with a signal before the write can fail, leaving the file half written;
// afterwards such a write fails with "file too large" instead, which the writers report like a
// full disk, removing what they had begun. Windows has no such limit and nothing changes there.
void FailWritesPastTheFileSizeLimit();

} // namespace imageio
