#include "PictureBuffer.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace imageio::detail {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

void Release(void* memory) {
    std::free(memory);
}

} // namespace

QImage NewPictureForOverwrite(int width, int height, QImage::Format format) {
    const int bitsPerPixel = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = (qsizetype{width} * bitsPerPixel + 31) / 32 * 4;
    const std::size_t bytes =
        static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height);
    if (bytes < kHugePage) {
        return QImage(width, height, format);
    }
    // Whole huge pages, aligned by hand (aligned_alloc is not everywhere).
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::malloc(rounded + kHugePage);
    if (memory == nullptr) {
        return {};
    }
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    auto* pixels = reinterpret_cast<uchar*>((address + kHugePage - 1) / kHugePage * kHugePage);
#if defined(MADV_HUGEPAGE)
    // Only a hint: without huge pages the memory works the same, just with more page faults.
    madvise(pixels, rounded, MADV_HUGEPAGE);
#endif
    QImage image(pixels, width, height, bytesPerLine, format, Release, memory);
    if (image.isNull()) {
        std::free(memory);
    }
    return image;
}

} // namespace imageio::detail
