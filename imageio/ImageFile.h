#pragma once
// Reading and writing image files, shared by the command-line tool and the window.
//
// Loading is strict: a file that is damaged, truncated or implausibly large is refused with one
// message naming the file and the fault, never decoded into garbage pixels and never allowed to
// trigger a giant allocation. Names ending in ".bmp" (any case), and files that start with "BM",
// go through our own BMP header checks before Qt's BMP decoder sees them; PNG files are checked
// the same way and decoded with libpng by our own code; other formats are decoded by Qt after
// their declared size has been checked.

#include "colour.h"

#include <QImage>
#include <QLatin1String>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace imageio {

// The largest picture we agree to decode: each side at most this many pixels ...
inline constexpr int kMaxImageSide = 30000;
// ... and at most this many bytes once decoded at four bytes per pixel.
inline constexpr std::int64_t kMaxDecodedBytes = std::int64_t{1} << 30;

// What kind of trouble a file gave, for callers that put the reason in their own words (the
// window says it in Chinese). The English reason of ImageFileError says the same and more.
enum class ImageFileProblem {
    Other,            // none of the kinds below; the reason carries the details
    NotFound,         // the file, or a folder on its path, does not exist
    PermissionDenied, // the system refuses access
    IsFolder,         // the name is that of a folder
    NotRegularFile,   // a pipe, a device or the like
    Empty,            // the file has no bytes at all
    ReadFailed,       // reading failed half-way (a device or network error)
    UnknownFormat,    // not a picture of any format we read
    NotBmp,           // named .bmp, but not a BMP file
    Unsupported,      // a valid file using a variant or a format (WebP, TIFF) we do not decode
    Truncated,        // the file ends before all that its headers announce
    Damaged,          // contradictory headers or broken picture data
    TooLarge,         // the picture exceeds the decoding limits
    OutOfMemory,      // not enough memory for the picture
    UnsupportedName,  // a save name of a format we do not write
    NothingToSave,    // a null picture
    TooLargeToSave,   // the picture does not fit in the file format
    NoSpace,          // the disk (or the user's quota on it) is full
    FileTooLarge,     // the file would exceed the largest size this system allows
    ReadOnly,         // the file system cannot be written to
    WriteFailed,      // another write failure
};

// A file that cannot be read or written. what() is "<path>: <reason>" in UTF-8.
class ImageFileError : public std::runtime_error {
public:
    ImageFileError(const QString& path, ImageFileProblem problem, const QString& reason);
    ImageFileError(const QString& path, const QString& reason)
        : ImageFileError(path, ImageFileProblem::Other, reason) {}

    const QString& path() const { return path_; }
    ImageFileProblem problem() const { return problem_; }
    const QString& reason() const { return reason_; }
    // The same text as what(), as a QString.
    QString message() const;

private:
    QString path_;
    ImageFileProblem problem_;
    QString reason_;
};

// True when the name ends in ".bmp", in any letter case.
bool HasBmpExtension(const QString& path);

// Loads an image file and returns it in the pixel format it was decoded to (Format_Mono or
// Format_Indexed8 for palette BMPs, Format_RGB888 for uncompressed 24-bit BMPs, Format_RGB32 or
// Format_ARGB32 for 16/32-bit BMPs, Format_Mono or Format_Indexed8 for palette and grey
// PNGs and Format_RGB888 for colour PNGs, with alpha dropped and 16-bit samples rounded to 8
// bits; whatever Qt chooses for other formats). A BMP file's bits per pixel are recorded on the
// picture (see RecordedBmpDepth), so that saving it writes that depth again. Throws ImageFileError.
QImage LoadImageFile(const QString& path);

// The picture's text key that holds the recorded BMP depth. Text keys go with every copy and
// format conversion of the picture.
inline constexpr QLatin1String kBmpDepthKey("zerith.bmp.depth");

// The bits per pixel of the BMP file the picture was loaded from (1, 4, 8, 16, 24 or 32), or 0
// when it was not loaded from a BMP file.
int RecordedBmpDepth(const QImage& image);

// A 24-bit copy (QImage::Format_RGB888): palettes resolved, alpha dropped (the colour values are
// kept as they are, not blended). Returns the image itself (shared, no copy) when it already is
// RGB888. A null image gives a null image.
QImage ToRgb888(const QImage& image);

// A view of an RGB888 image's pixels for the engine, with bytesPerLine() as the stride. The image
// must outlive the view and must not be modified while the view is used. Throws
// std::invalid_argument for any other format.
colour::ImageView ViewOf(const QImage& rgb888);

// A deep RGB888 copy of an engine image.
QImage ToQImage(const colour::Image& image);

// True when SaveImageFile can write a file of this name: it ends in ".bmp" or ".png" (any case).
bool IsSupportedSaveName(const QString& path);

// Writes the image as BMP or PNG, chosen by the name's extension. The file is replaced only when
// the whole image has been written; a failed save leaves an existing file untouched.
// A BMP is written uncompressed in the depth of the BMP file the picture was loaded from (1, 4,
// 8, 16, 24 or 32 bits per pixel), pixels unchanged: 16 bits as 5-5-5, or as 5-6-5 bit fields
// when the colours need the sixth green bit; 32 bits with 0 in the fourth byte. A picture
// without a recorded depth, or whose pixels no longer fit it, gets 1 bit per pixel for
// Format_Mono, 8 bits for other palette formats and 24 bits for everything else (alpha dropped,
// colour values kept). PNG is written by Qt, without the recorded depth. Throws ImageFileError.
void SaveImageFile(const QImage& image, const QString& path);

} // namespace imageio
