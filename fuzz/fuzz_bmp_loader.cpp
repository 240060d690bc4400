// Feeds arbitrary bytes to the strict BMP loader: every input must either load or be refused with
// ImageFileError, without crashing, hanging or allocating far beyond what the file can describe.
//
// The loader reads from a file, so each input is written to one temporary .bmp file per process
// (in memory-backed /dev/shm when there is one).

#include "ImageFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString InputPath() {
    const QString dir = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                            ? QStringLiteral("/dev/shm")
                            : QDir::tempPath();
    return QStringLiteral("%1/zerith-fuzz-%2.bmp").arg(dir).arg(QCoreApplication::applicationPid());
}

const QString& Path() {
    static const QString path = InputPath();
    return path;
}

void RemoveInputFile() {
    QFile::remove(Path());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(RemoveInputFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile file(Path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::abort();
        }
        const auto length = static_cast<qint64>(size);
        if (file.write(reinterpret_cast<const char*>(data), length) != length) {
            std::abort();
        }
    }
    try {
        const QImage rgb = imageio::ToRgb888(imageio::LoadImageFile(Path()));
        // Read every byte of every row, so that a short or misallocated buffer shows.
        unsigned sum = 0;
        for (int y = 0; y < rgb.height(); ++y) {
            const uchar* line = rgb.constScanLine(y);
            for (int i = 0; i < rgb.width() * 3; ++i) {
                sum += line[i];
            }
        }
        volatile unsigned sink = sum;
        (void)sink;
    } catch (const imageio::ImageFileError&) {
        // A refusal is the expected outcome for most inputs.
    }
    return 0;
}
