#pragma once
// Creating, writing and replacing files with the operating system's own calls (internal to
// imageio), so that every failure, a full disk included, is seen where it happens and reported
// with its real cause. One implementation per system: NativeFilePosix.cpp, NativeFileWindows.cpp.

#include "ImageFile.h"

#include <QFile>
#include <QString>

#include <cstdint>

namespace imageio::detail {

// A failed system call: its kind and plain English words for it ("no space left on device").
struct SystemError {
    ImageFileProblem problem = ImageFileProblem::WriteFailed;
    QString text;
    bool alreadyExists = false; // the file to create exists already
};

// A file descriptor, or a Windows file handle.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

// Creates `path` as a new, empty file for writing only; fails (with alreadyExists) when a file
// of that name exists. It gets the access rights of `rightsFrom` when that file exists.
NativeHandle CreateNewFile(const QString& path, const QString& rightsFrom, SystemError& error);

// Writes all `size` bytes, however many calls it takes.
bool WriteAll(NativeHandle file, const char* data, std::int64_t size, SystemError& error);

// Makes the system write the file's data to the disk, then closes it. The handle is closed
// also when this fails.
bool SyncAndClose(NativeHandle file, SystemError& error);

void CloseQuietly(NativeHandle file);

// Moves `from` to `to` in one step, replacing a file `to` that exists, and makes the move
// itself last.
bool MoveOver(const QString& from, const QString& to, SystemError& error);

void RemoveQuietly(const QString& path);

// What a name stands for when a file is read from it.
enum class InputKind {
    Regular, // a file
    Stream,  // a pipe or a socket: data without a size, read until it ends
    Folder,
    Device, // a device, which may never end
};

// Opens `path` for reading into `file` (left closed unless it is Regular or Stream).
bool OpenForReading(const QString& path, QFile& file, InputKind& kind, SystemError& error);

// What a name stands for when a file is written under it.
struct TargetInfo {
    bool exists = false;
    bool isFolder = false;
    bool isRegular = false; // where a link leads, for a link
    QString finalPath;      // the file a save replaces: a link's own target, or the absolute name
};
TargetInfo InspectTarget(const QString& path);

} // namespace imageio::detail
