/*
 * Does the file work with Win32 calls, and leaves opening for reading and inspecting to Qt. Paths
 * get native separators just before a Win32 call, while InspectTarget returns them with "/", which
 * ReplacingFile needs to split off the folder. Failed Win32 calls are translated by FromLastError;
 * OpenForReading builds its error from QFile and QFileInfo. CreateNewFile shares the file with
 * nobody, so its handle has to be closed before MoveOver or RemoveQuietly can work on that file.
 */
#include "NativeFile.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <algorithm>

namespace imageio::detail {
namespace {

// The pointer leads into the string's own storage, so the string has to outlive the call that uses
// it. A temporary, as in RemoveQuietly, lasts until the end of the full expression, which is just
// enough.
const wchar_t* Wide(const QString& nativePath) {
    return reinterpret_cast<const wchar_t*>(nativePath.utf16());
}

SystemError FromLastError(DWORD code) {
    SystemError error;
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        error.problem = ImageFileProblem::NoSpace;
        error.text = QStringLiteral("no space left on device");
        break;
    case ERROR_FILE_TOO_LARGE:
        error.problem = ImageFileProblem::FileTooLarge;
        error.text = QStringLiteral("file too large");
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        error.problem = ImageFileProblem::PermissionDenied;
        // All three codes count as denied permission, but only the first is about access rights;
        // the other two mean that somebody else holds the file.
        error.text = code == ERROR_ACCESS_DENIED ? QStringLiteral("permission denied")
                                                 : QStringLiteral("the file is in use");
        break;
    case ERROR_WRITE_PROTECT:
        error.problem = ImageFileProblem::ReadOnly;
        error.text = QStringLiteral("the disk is write-protected");
        break;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        error.problem = ImageFileProblem::NotFound;
        error.text = QStringLiteral("no such folder");
        break;
    default: {
        error.problem = ImageFileProblem::WriteFailed;
        wchar_t* buffer = nullptr;
        // With ALLOCATE_BUFFER the system allocates the text and stores its address in `buffer`,
        // hence the cast of its address. LocalFree releases it and accepts the null left by a
        // failure. IGNORE_INSERTS leaves placeholders alone, as no arguments are passed for them.
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                           reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        QString text = length > 0
                           ? QString::fromWCharArray(buffer, static_cast<int>(length)).trimmed()
                           : QString();
        LocalFree(buffer);
        // Trimming has already removed the line break at the end. "The device is not ready."
        // becomes "the device is not ready", which fits inside a longer message.
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
        if (!text.isEmpty()) {
            text[0] = text[0].toLower();
        }
        error.text = text.isEmpty() ? QStringLiteral("system error %1").arg(code) : text;
        break;
    }
    }
    error.alreadyExists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
    return error;
}

HANDLE Handle(NativeHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

} // namespace

NativeHandle CreateNewFile(const QString& path, const QString& rightsFrom, SystemError& error) {
    const QString native = QDir::toNativeSeparators(path);
    // CREATE_NEW fails when the name is taken; FromLastError marks that as alreadyExists, and
    // ReplacingFile then tries another name.
    const HANDLE file = CreateFileW(Wide(native), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = FromLastError(GetLastError());
        return kNoHandle;
    }
    // The replaced file's access rights are those inherited from its folder, as for the new
    // file; nothing to copy.
    (void)rightsFrom;
    return reinterpret_cast<NativeHandle>(file);
}

bool WriteAll(NativeHandle file, const char* data, std::int64_t size, SystemError& error) {
    while (size > 0) {
        // WriteFile takes a 32-bit count, so one call gets at most 1 << 30 bytes: 2.5 GiB goes out
        // as 1, 1 and 0.5 GiB when each call takes its whole chunk.
        const DWORD chunk = static_cast<DWORD>(std::min<std::int64_t>(size, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(Handle(file), data, chunk, &written, nullptr)) {
            error = FromLastError(GetLastError());
            return false;
        }
        // Success without progress would repeat forever, so it is reported as a full disk.
        if (written == 0) {
            error = FromLastError(ERROR_DISK_FULL);
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool SyncAndClose(NativeHandle file, SystemError& error) {
    if (!FlushFileBuffers(Handle(file))) {
        // The code is fetched before CloseHandle, which may replace it.
        error = FromLastError(GetLastError());
        CloseHandle(Handle(file));
        return false;
    }
    if (!CloseHandle(Handle(file))) {
        error = FromLastError(GetLastError());
        return false;
    }
    return true;
}

void CloseQuietly(NativeHandle file) {
    if (file != kNoHandle) {
        CloseHandle(Handle(file));
    }
}

bool MoveOver(const QString& from, const QString& to, SystemError& error) {
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a copy,
    // which would not be one step. WRITE_THROUGH waits until the move is on the disk, so the
    // folder needs no sync of its own.
    if (!MoveFileExW(Wide(source), Wide(target),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = FromLastError(GetLastError());
        return false;
    }
    return true;
}

void RemoveQuietly(const QString& path) {
    DeleteFileW(Wide(QDir::toNativeSeparators(path)));
}

// Folders and devices are recognised before opening and return true with `file` still closed.
// Stream is never reported here.
bool OpenForReading(const QString& path, QFile& file, InputKind& kind, SystemError& error) {
    const QFileInfo info(path);
    if (info.isDir()) {
        kind = InputKind::Folder;
        return true;
    }
    if (info.exists() && !info.isFile()) {
        kind = InputKind::Device;
        return true;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The kind of failure is worked out from QFileInfo, in this order because a missing file
        // is not readable either.
        error.problem = !info.exists()       ? ImageFileProblem::NotFound
                        : !info.isReadable() ? ImageFileProblem::PermissionDenied
                                             : ImageFileProblem::Other;
        error.text = file.errorString();
        if (!error.text.isEmpty()) {
            error.text[0] = error.text[0].toLower();
        }
        return false;
    }
    kind = InputKind::Regular;
    return true;
}

TargetInfo InspectTarget(const QString& path) {
    const QFileInfo info(path);
    TargetInfo target;
    target.exists = info.exists();
    target.isFolder = info.isDir();
    // canonicalFilePath resolves links but is empty for a missing file, so a new name takes its
    // absolute path.
    target.finalPath = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    target.isRegular = QFileInfo(target.finalPath).isFile();
    return target;
}

} // namespace imageio::detail
