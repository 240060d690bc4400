/*
 * Does the file work with POSIX calls. Names pass through NativeFileName on their way to the
 * system, and names the system returns come back through FileNameFromNative. When a call fails,
 * FromErrno turns errno into the caller's SystemError, which stays untouched on success. A save
 * goes through CreateNewFile, WriteAll, SyncAndClose and MoveOver in that order: the data has to
 * be on the disk before the rename shows it under the target's name, or a crash could leave an
 * empty or partial file there.
 */
#include "NativeFile.h"

#include "FileNames.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imageio::detail {
namespace {

// The kinds and texts are worded for saving: the file itself is about to be created, so ENOENT can
// only mean that its folder is missing. OpenForReading replaces that text. EEXIST takes the
// default branch and is told apart by alreadyExists, set after the switch.
SystemError FromErrno(int code) {
    SystemError error;
    switch (code) {
    case ENOSPC:
        error.problem = ImageFileProblem::NoSpace;
        error.text = QStringLiteral("no space left on device");
        break;
    case EDQUOT:
        error.problem = ImageFileProblem::NoSpace;
        error.text = QStringLiteral("disk quota exceeded");
        break;
    case EFBIG:
        error.problem = ImageFileProblem::FileTooLarge;
        error.text = QStringLiteral("file too large");
        break;
    case EACCES:
    case EPERM:
        error.problem = ImageFileProblem::PermissionDenied;
        error.text = QStringLiteral("permission denied");
        break;
    case EROFS:
        error.problem = ImageFileProblem::ReadOnly;
        error.text = QStringLiteral("read-only file system");
        break;
    case ENOENT:
    case ENOTDIR:
        error.problem = ImageFileProblem::NotFound;
        error.text = QStringLiteral("no such folder");
        break;
    default: {
        error.problem = ImageFileProblem::WriteFailed;
        QString text = QString::fromLocal8Bit(std::generic_category().message(code));
        // The first letter is lowered because the text ends up inside a longer message, such as
        // "cannot write the file (...)".
        if (!text.isEmpty()) {
            text[0] = text[0].toLower();
        }
        error.text = text;
        break;
    }
    }
    error.alreadyExists = code == EEXIST;
    return error;
}

int Descriptor(NativeHandle file) {
    return static_cast<int>(file);
}

} // namespace

NativeHandle CreateNewFile(const QString& path, const QString& rightsFrom, SystemError& error) {
    const QByteArray name = NativeFileName(path);
    // O_EXCL makes the check for an existing file and the creation one step, so an existing file
    // is never opened here. The umask trims 0666: with 022 the file starts as 0644.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = FromErrno(errno);
        return kNoHandle;
    }
    struct stat existing {};
    // The umask does not apply to fchmod, so the old rights arrive whole. The mask drops the file
    // type: 0100640 becomes 0640. Rights without write permission do not hinder later writes, as
    // fd is open already.
    if (::stat(NativeFileName(rightsFrom).constData(), &existing) == 0) {
        // Best effort, as for a file written in place: a file we cannot give the rights of the
        // old one still gets the usual ones.
        (void)::fchmod(fd, existing.st_mode & 07777);
    }
    return fd;
}

bool WriteAll(NativeHandle file, const char* data, std::int64_t size, SystemError& error) {
    // One call may take only a part: if 60 of 100 bytes are accepted, data moves on by 60 and size
    // falls to 40. A size of zero succeeds without a call.
    while (size > 0) {
        const ssize_t written = ::write(Descriptor(file), data, static_cast<std::size_t>(size));
        if (written < 0) {
            // A signal arrived before anything was written, so the same call is repeated.
            if (errno == EINTR) {
                continue;
            }
            error = FromErrno(errno);
            return false;
        }
        if (written == 0) { // no progress and no reason given: as good as a full disk
            error = FromErrno(ENOSPC);
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool SyncAndClose(NativeHandle file, SystemError& error) {
    // A file system may report a full disk only now, for data it had accepted into its cache.
    if (::fsync(Descriptor(file)) != 0 && errno != EINVAL) { // EINVAL: cannot sync (a pipe)
        // errno is read before close, which could overwrite it.
        error = FromErrno(errno);
        ::close(Descriptor(file));
        return false;
    }
    // After EINTR the close is not repeated: the descriptor may be gone already and its number in
    // use for another file.
    if (::close(Descriptor(file)) != 0 && errno != EINTR) {
        error = FromErrno(errno);
        return false;
    }
    return true;
}

void CloseQuietly(NativeHandle file) {
    if (file != kNoHandle) {
        ::close(Descriptor(file));
    }
}

bool MoveOver(const QString& from, const QString& to, SystemError& error) {
    const QByteArray target = NativeFileName(to);
    // rename cannot cross file systems, so both names have to be on the same one.
    if (::rename(NativeFileName(from).constData(), target.constData()) != 0) {
        error = FromErrno(errno);
        return false;
    }
    // The new name lives in the folder; syncing it makes the replacement survive a power cut.
    QByteArray folder = target;
    // dirname may change the string it is given, hence the copy. The rename has already happened,
    // so a failure from here on is not reported.
    const int dir = ::open(::dirname(folder.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

void RemoveQuietly(const QString& path) {
    ::unlink(NativeFileName(path).constData());
}

// A true result only says that the kind is known; callers have to look at `kind` before reading.
// It is taken from the open descriptor, not the name, so it describes the very file that will be
// read.
bool OpenForReading(const QString& path, QFile& file, InputKind& kind, SystemError& error) {
    const int fd = ::open(NativeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        error = FromErrno(code);
        if (code == ENOENT || code == ENOTDIR) {
            error.text = QStringLiteral("no such file or directory");
        } else if (error.problem == ImageFileProblem::WriteFailed) {
            // FromErrno's default kind speaks of writing, which does not fit a failed open for
            // reading.
            error.problem = ImageFileProblem::Other;
        }
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = FromErrno(errno);
        ::close(fd);
        return false;
    }
    kind = S_ISREG(info.st_mode)                              ? InputKind::Regular
           : S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ? InputKind::Stream
           : S_ISDIR(info.st_mode)                            ? InputKind::Folder
                                                              : InputKind::Device;
    if (kind != InputKind::Regular && kind != InputKind::Stream) {
        ::close(fd);
        return true;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error.problem = ImageFileProblem::Other;
        error.text = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

TargetInfo InspectTarget(const QString& path) {
    TargetInfo target;
    const QByteArray name = NativeFileName(path);
    struct stat info {};
    // stat follows links, so the flags describe where a link leads. A name that cannot be examined
    // counts as not existing.
    target.exists = ::stat(name.constData(), &info) == 0;
    target.isFolder = target.exists && S_ISDIR(info.st_mode);
    target.isRegular = target.exists && S_ISREG(info.st_mode);
    // Writing through a link replaces the file it points to and keeps the link.
    if (target.exists) {
        if (char* resolved = ::realpath(name.constData(), nullptr)) {
            target.finalPath = FileNameFromNative(QByteArray(resolved));
            std::free(resolved);
        }
    }
    // Qt's own path functions would pass the name through its lossy conversion.
    if (target.finalPath.isEmpty()) {
        target.finalPath = path;
        // A relative name gets the current folder in front: "a.png" in /tmp becomes "/tmp/a.png".
        // If getcwd fails, it stays relative.
        if (!path.startsWith(QLatin1Char('/'))) {
            if (char* folder = ::getcwd(nullptr, 0)) {
                target.finalPath = FileNameFromNative(QByteArray(folder)) + QLatin1Char('/') + path;
                std::free(folder);
            }
        }
    }
    return target;
}

} // namespace imageio::detail
