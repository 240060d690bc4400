/*
 * Points descriptor 2 at a temporary file and later back at a saved duplicate, so output that
 * bypasses the stderr stream is caught too. file_ is non-null only while catching, which lets
 * stop() run again harmlessly, as the destructor does.
 */
#include "StandardErrorCapture.h"

#ifdef _WIN32
#include <io.h>
#define ZERITH_DUP _dup
#define ZERITH_DUP2 _dup2
#define ZERITH_CLOSE _close
#define ZERITH_FILENO _fileno
#else
#include <unistd.h>
#define ZERITH_DUP ::dup
#define ZERITH_DUP2 ::dup2
#define ZERITH_CLOSE ::close
#define ZERITH_FILENO ::fileno
#endif

namespace imageio::detail {

StandardErrorCapture::StandardErrorCapture() {
    // Without a temporary file, or a standard error to put back, nothing is caught.
    file_ = std::tmpfile();
    if (file_ == nullptr) {
        return;
    }
    // Text printed earlier still belongs to the real standard error.
    std::fflush(stderr);
    saved_ = ZERITH_DUP(2);
    if (saved_ < 0 || ZERITH_DUP2(ZERITH_FILENO(file_), 2) < 0) {
        if (saved_ >= 0) {
            ZERITH_CLOSE(saved_);
            saved_ = -1;
        }
        std::fclose(file_);
        file_ = nullptr;
    }
}

StandardErrorCapture::~StandardErrorCapture() {
    stop();
}

QByteArray StandardErrorCapture::stop() {
    if (file_ == nullptr) {
        return {};
    }
    std::fflush(stderr);
    ZERITH_DUP2(saved_, 2);
    ZERITH_CLOSE(saved_);
    saved_ = -1;
    QByteArray text;
    // Descriptor 2 shares its position with file_, so reading has to go back to the start.
    std::rewind(file_);
    char chunk[4096];
    for (std::size_t read = 0; (read = std::fread(chunk, 1, sizeof chunk, file_)) > 0;) {
        text.append(chunk, static_cast<qsizetype>(read));
    }
    std::fclose(file_);
    file_ = nullptr;
    return text;
}

} // namespace imageio::detail
