/*
 * Collects written data in a buffer and passes it to a temporary file, which takes the target's
 * place in commit(). The calls go create(), writes through QIODevice, commit(). A write can only
 * answer -1, so the first failure is kept in failed_ and error_ until commit() or throwFailure()
 * throws it. handle_ and tempPath_ say what is left to clean up and are reset once dealt with, so
 * discard() can run at any stage and more than once.
 */
#include "ReplacingFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace imageio::detail {
namespace {

constexpr qsizetype kBufferSize = qsizetype{1} << 16;

QString WriteReason(const SystemError& error) {
    return QStringLiteral("cannot write the file (%1)").arg(error.text);
}

} // namespace

ReplacingFile::ReplacingFile(const QString& target) : target_(target) {}

ReplacingFile::~ReplacingFile() {
    discard();
}

void ReplacingFile::create() {
    const TargetInfo info = InspectTarget(target_);
    if (info.isFolder) {
        throw ImageFileError(target_, ImageFileProblem::IsFolder,
                             QStringLiteral("is a folder, not a file"));
    }
    // Writing through a link replaces the file it points to and keeps the link.
    finalPath_ = info.finalPath;
    if (info.exists && !info.isRegular) {
        throw ImageFileError(target_, ImageFileProblem::NotRegularFile,
                             QStringLiteral("is not a regular file (a device, a pipe or the "
                                            "like), so it cannot be replaced"));
    }
    // The new file is a hidden one beside it. (Qt paths use "/" on every system.)
    const qsizetype folderEnd = finalPath_.lastIndexOf(QLatin1Char('/')) + 1;
    // For "/tmp/a.png" folderEnd is 5 and the stem "/tmp/.a.png". Staying in the target's folder
    // matters because MoveOver cannot cross file systems.
    const QString stem =
        finalPath_.left(folderEnd) + QStringLiteral(".") + finalPath_.mid(folderEnd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            QStringLiteral("%1.%2.tmp")
                .arg(stem)
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        SystemError error;
        handle_ = CreateNewFile(candidate, finalPath_, error);
        if (handle_ != kNoHandle) {
            tempPath_ = candidate;
            buffer_.reserve(kBufferSize);
            open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            return;
        }
        // Only a taken name is worth another try; other errors end the save at once.
        if (!error.alreadyExists) {
            throw ImageFileError(target_, error.problem, WriteReason(error));
        }
    }
    throw ImageFileError(target_, ImageFileProblem::WriteFailed,
                         QStringLiteral("cannot write the file (no free name for a temporary "
                                        "file beside it)"));
}

qint64 ReplacingFile::writeData(const char* data, qint64 size) {
    if (failed_ || handle_ == kNoHandle) {
        return -1;
    }
    // Held data goes out first when the new data does not fit, which keeps the bytes in order:
    // with 60000 held, 10000 more would pass 65536, so the 60000 are written and the 10000 kept. A
    // block of 65536 or more finds the buffer empty and goes straight to the file.
    if (buffer_.size() + size > kBufferSize && !flushBuffer()) {
        return -1;
    }
    if (size >= kBufferSize) {
        if (!WriteAll(handle_, data, size, error_)) {
            failed_ = true;
            setErrorString(error_.text);
            return -1;
        }
        return size;
    }
    buffer_.append(data, static_cast<qsizetype>(size));
    return size;
}

bool ReplacingFile::flushBuffer() {
    if (!buffer_.isEmpty()) {
        if (!WriteAll(handle_, buffer_.constData(), buffer_.size(), error_)) {
            failed_ = true;
            setErrorString(error_.text);
            return false;
        }
        buffer_.clear();
    }
    return true;
}

void ReplacingFile::throwFailure() const {
    throw ImageFileError(target_, error_.problem, WriteReason(error_));
}

void ReplacingFile::fail(const SystemError& error) {
    error_ = error;
    failed_ = true;
    discard();
    throwFailure();
}

void ReplacingFile::commit() {
    if (handle_ == kNoHandle) {
        throw ImageFileError(target_, ImageFileProblem::WriteFailed,
                             QStringLiteral("cannot write the file (it was not created)"));
    }
    if (failed_ || !flushBuffer()) {
        discard();
        throwFailure();
    }
    const NativeHandle handle = handle_;
    // SyncAndClose closes the handle even when it fails, so it is given up beforehand; otherwise
    // discard(), called by fail(), would close it a second time.
    handle_ = kNoHandle;
    QIODevice::close();
    SystemError error;
    if (!SyncAndClose(handle, error)) {
        fail(error);
    }
    if (!MoveOver(tempPath_, finalPath_, error)) {
        fail(error);
    }
    // The temporary name no longer exists after the move, so the destructor must not try to remove
    // it.
    tempPath_.clear();
}

void ReplacingFile::discard() {
    // Closing comes first because Windows does not delete a file that is open without sharing.
    CloseQuietly(handle_);
    handle_ = kNoHandle;
    if (!tempPath_.isEmpty()) {
        RemoveQuietly(tempPath_);
        tempPath_.clear();
    }
    if (isOpen()) {
        QIODevice::close();
    }
}

} // namespace imageio::detail
