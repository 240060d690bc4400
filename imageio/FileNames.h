#pragma once
// File names as the system has them. On Linux and other Unix systems a name is any bytes,
// often but not always UTF-8; QFile's own conversion turns bytes that are not UTF-8 into
// U+FFFD, so such a file could not be opened and a file saved under such a name would get
// another. Here every such byte becomes a lone surrogate (U+DC80 to U+DCFF) in the QString and
// back into the same byte when the file is opened, so no name is ever changed. On Windows names
// are UTF-16 already and the system's conversion is used.

#include <QByteArray>
#include <QString>

namespace imageio {

// A name from the command line (the local 8-bit file-name encoding) as a QString that
// NativeFileName turns back into the very same bytes.
QString FileNameFromNative(const QByteArray& name);

// The name's bytes as the system's file calls take them.
QByteArray NativeFileName(const QString& name);

// The name for a message: with native separators, each byte that is not UTF-8 as \xNN.
QString DisplayFileName(const QString& name);

} // namespace imageio
