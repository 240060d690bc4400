#pragma once
// Catching what a library prints on standard error by itself (internal to imageio): libpng
// reports a fatal error with a line of its own on standard error before Qt's decoder gives up,
// which would stand as a stray line beside the program's own message.

#include <QByteArray>

#include <cstdio>

namespace imageio::detail {

// While it lives (or until stop()), everything written to the process's standard error goes to
// a temporary file instead. Standard error is one for the whole process: callers take turns.
class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Puts standard error back and returns what was written to it meanwhile (once; later calls
    // return nothing).
    QByteArray stop();

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

} // namespace imageio::detail
