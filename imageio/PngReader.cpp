#include "PngReader.h"

#include "ImageFile.h"
#include "PictureBuffer.h"
#include "SampleScale.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace imageio::detail {
namespace {

// What libpng's callbacks reach: the file's bytes and the text of a fatal error. libpng leaves
// a failing call with a long jump, so everything it touches is plain data; the functions that
// call libpng hold no object with a destructor of its own (see ReadHeader and ReadPixels).
struct Session {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    char error[256] = {};
};

void ReadBytes(png_structp png, png_bytep out, std::size_t count) {
    auto* s = static_cast<Session*>(png_get_io_ptr(png));
    if (s->size - s->at < count) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, s->data + s->at, count);
    s->at += count;
}

void OnError(png_structp png, png_const_charp text) {
    auto* s = static_cast<Session*>(png_get_error_ptr(png));
    std::snprintf(s->error, sizeof s->error, "%s", text);
    png_longjmp(png, 1);
}

// Warnings are about ancillary chunks (a bad colour profile, a broken text), which do not touch
// the pixels and are skipped by libpng.
void OnWarning(png_structp, png_const_charp) {}

// The picture's format: one bit per pixel for 1-bit grey and palette pictures, an index for
// other palette and grey ones (alpha dropped), 24-bit colour for the rest.
enum class Output { Mono, Indexed, Rgb };

struct Header {
    Output output = Output::Rgb;
    int channels = 1; // samples of a stored pixel
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
    png_colorp palette = nullptr;
    int paletteSize = 0;
};

// Where the rows go, and the first palette index found beyond the palette (-1: none).
struct Target {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    int badIndex = -1;
};

bool ReadHeader(png_structp png, png_infop info, Header& h) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    png_get_IHDR(png, info, &h.width, &h.height, &h.depth, &h.colourType, &h.interlace, nullptr,
                 nullptr);
    if (h.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_get_PLTE(png, info, &h.palette, &h.paletteSize);
    }
    h.channels = png_get_channels(png, info);
    h.output = (h.colourType & PNG_COLOR_MASK_COLOR) != 0 && h.colourType != PNG_COLOR_TYPE_PALETTE
                   ? Output::Rgb
               : h.depth == 1 ? Output::Mono
                              : Output::Indexed;
    // No transformation: the rows come as stored, and are converted here.
    png_read_update_info(png, info);
    return true;
}

// Sample `i` of a row of `depth`-bit samples (packed from the high bits for depths below 8,
// big-endian for 16).
inline std::uint32_t Sample(const png_byte* row, std::size_t i, int depth) {
    switch (depth) {
    case 8:
        return row[i];
    case 16:
        return std::uint32_t{row[2 * i]} << 8 | row[2 * i + 1];
    default: {
        const std::size_t bit = i * static_cast<std::size_t>(depth);
        return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
    }
    }
}

// Puts `count` pixels of a stored row at x = first, first + step, ... of the picture's row
// `out`. False when a palette index lies beyond the palette.
bool PutRow(const Header& h, const png_byte* row, png_uint_32 count, uchar* out, png_uint_32 first,
            png_uint_32 step, Target& t) {
    const std::size_t channels = static_cast<std::size_t>(h.channels);
    if (h.output != Output::Rgb) {
        // A palette index, or a grey level (an index into the grey palette, once 16 bits are
        // rounded to 8; an alpha sample after it is passed over).
        for (png_uint_32 i = 0; i < count; ++i) {
            std::uint32_t index = Sample(row, i * channels, h.depth);
            if (h.colourType == PNG_COLOR_TYPE_PALETTE &&
                index >= static_cast<std::uint32_t>(h.paletteSize)) {
                t.badIndex = static_cast<int>(index);
                return false;
            }
            if (h.depth == 16) {
                index = ScaleSample(index, 16);
            }
            const png_uint_32 x = first + i * step;
            if (h.output == Output::Mono) {
                out[x / 8] = static_cast<uchar>(out[x / 8] | index << (7 - x % 8));
            } else {
                out[x] = static_cast<uchar>(index);
            }
        }
        return true;
    }
    for (png_uint_32 i = 0; i < count; ++i) {
        const std::size_t s = i * channels;
        uchar* p = out + 3 * static_cast<std::size_t>(first + i * step);
        p[0] = ScaleSample(Sample(row, s, h.depth), h.depth);
        p[1] = ScaleSample(Sample(row, s + 1, h.depth), h.depth);
        p[2] = ScaleSample(Sample(row, s + 2, h.depth), h.depth);
    }
    return true;
}

bool ReadPixels(png_structp png, const Header& h, png_bytep row, Target& t) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    const bool interlaced = h.interlace == PNG_INTERLACE_ADAM7;
    // Stored 8-bit colour rows are the picture's own rows: read them in place.
    const bool direct = !interlaced && h.colourType == PNG_COLOR_TYPE_RGB && h.depth == 8;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const png_uint_32 columns = interlaced ? PNG_PASS_COLS(h.width, pass) : h.width;
        const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(h.height, pass) : h.height;
        if (columns == 0 || rows == 0) {
            continue; // libpng skips the passes of no pixels
        }
        const png_uint_32 first = interlaced ? PNG_COL_FROM_PASS_COL(0, pass) : 0;
        const png_uint_32 step = interlaced ? 1u << PNG_PASS_COL_SHIFT(pass) : 1;
        for (png_uint_32 r = 0; r < rows; ++r) {
            const png_uint_32 y = interlaced ? PNG_ROW_FROM_PASS_ROW(r, pass) : r;
            uchar* out = t.bits + t.stride * static_cast<qsizetype>(y);
            if (direct) {
                png_read_row(png, out, nullptr);
            } else {
                png_read_row(png, row, nullptr);
                if (!PutRow(h, row, columns, out, first, step, t)) {
                    return true;
                }
            }
        }
    }
    // The chunks after the pixel data, with their checksums.
    png_read_end(png, nullptr);
    return true;
}

class Reader {
public:
    Reader(const QString& path, const QByteArray& bytes) : path_(path) {
        session_.data = reinterpret_cast<const unsigned char*>(bytes.constData());
        session_.size = static_cast<std::size_t>(bytes.size());
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session_, OnError, OnWarning);
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
        }
        if (png_ == nullptr || info_ == nullptr) {
            throw std::bad_alloc();
        }
        png_set_read_fn(png_, &session_, ReadBytes);
        // Some encoders declare a smaller window than their data uses; the data is still whole.
        png_set_option(png_, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
    }
    ~Reader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    QImage Read() {
        Header h;
        if (!ReadHeader(png_, info_, h)) {
            FailFromLibpng();
        }
        const int width = static_cast<int>(h.width);
        const int height = static_cast<int>(h.height);
        QImage image =
            NewPictureForOverwrite(width, height,
                                   h.output == Output::Mono      ? QImage::Format_Mono
                                   : h.output == Output::Indexed ? QImage::Format_Indexed8
                                                                 : QImage::Format_RGB888);
        if (image.isNull()) {
            throw std::bad_alloc();
        }
        if (h.output == Output::Mono) {
            image.fill(0); // its pixels are set bit by bit
        }
        QList<QRgb> colours;
        if (h.colourType == PNG_COLOR_TYPE_PALETTE) {
            for (int i = 0; i < h.paletteSize; ++i) {
                colours.push_back(qRgb(h.palette[i].red, h.palette[i].green, h.palette[i].blue));
            }
        } else if (h.output != Output::Rgb) {
            const int levels = h.depth == 16 ? 256 : 1 << h.depth;
            const int bits = h.depth == 16 ? 8 : h.depth;
            for (int i = 0; i < levels; ++i) {
                const int g = ScaleSample(static_cast<std::uint32_t>(i), bits);
                colours.push_back(qRgb(g, g, g));
            }
        }
        if (!colours.isEmpty()) {
            image.setColorTable(colours);
        }
        QByteArray row(static_cast<qsizetype>(png_get_rowbytes(png_, info_)), Qt::Uninitialized);
        Target target{image.bits(), image.bytesPerLine(), -1};
        if (!ReadPixels(png_, h, reinterpret_cast<png_bytep>(row.data()), target)) {
            FailFromLibpng();
        }
        if (target.badIndex >= 0) {
            throw ImageFileError(
                path_, ImageFileProblem::Damaged,
                QStringLiteral("a pixel refers to colour %1, but the palette has only %2 "
                               "entries")
                    .arg(target.badIndex)
                    .arg(h.paletteSize));
        }
        png_uint_32 xPerUnit = 0;
        png_uint_32 yPerUnit = 0;
        int unit = 0;
        if (png_get_pHYs(png_, info_, &xPerUnit, &yPerUnit, &unit) != 0 &&
            unit == PNG_RESOLUTION_METER && xPerUnit <= 0x7FFFFFFF && yPerUnit <= 0x7FFFFFFF) {
            image.setDotsPerMeterX(static_cast<int>(xPerUnit));
            image.setDotsPerMeterY(static_cast<int>(yPerUnit));
        }
        return image;
    }

private:
    [[noreturn]] void FailFromLibpng() const {
        const QString why = QString::fromUtf8(session_.error);
        if (why.contains(QLatin1String("out of memory"), Qt::CaseInsensitive)) {
            throw std::bad_alloc();
        }
        throw ImageFileError(path_, ImageFileProblem::Damaged,
                             QStringLiteral("cannot decode the PNG image (%1)").arg(why));
    }

    const QString& path_;
    Session session_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

} // namespace

QImage ReadPng(const QString& path, const QByteArray& bytes) {
    Reader reader(path, bytes);
    return reader.Read();
}

} // namespace imageio::detail
