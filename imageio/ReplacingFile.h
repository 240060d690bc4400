#pragma once
// The one way imageio writes a file (internal to imageio): the data goes to a new file beside
// the target, every write is checked, and only when all of it is on the disk does the new file
// take the target's place in one step. A failure anywhere leaves an existing target exactly as
// it was and removes the new file.

#include "ImageFile.h"
#include "NativeFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace imageio::detail {

class ReplacingFile : public QIODevice {
public:
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile() override; // without a commit, the new file is removed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the new file. Throws ImageFileError naming the target.
    void create();

    // Writes out what is buffered, has the system put it on the disk, closes the file and moves
    // it over the target. Throws ImageFileError naming the target.
    void commit();

    // The first write failure, once writing has failed (writes after it are refused).
    bool failed() const { return failed_; }
    [[noreturn]] void throwFailure() const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flushBuffer();
    [[noreturn]] void fail(const SystemError& error);
    void discard();

    QString target_;    // the name given
    QString finalPath_; // the file that is replaced (a link's own target)
    QString tempPath_;
    NativeHandle handle_ = kNoHandle;
    QByteArray buffer_;
    bool failed_ = false;
    SystemError error_;
};

} // namespace imageio::detail
