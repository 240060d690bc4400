#pragma once
// The checked deviation set against more pictures than the preview's: each file is read with
// the program's own loader and counted per range, in total and, with a target, inside and
// outside it. The counting runs on a thread of its own, so that the window stays responsive
// over many large pictures, and can be cancelled between pictures.

#include "colour.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct PictureCheckResult {
    QString path;
    // Empty when the file was read; otherwise why the loader refused it.
    QString refusal;
    int width = 0;
    int height = 0;
    // By deviation text, in the order of the texts checked.
    std::vector<std::uint64_t> perText;
    // Pixels hit by at least one text: all of them, and with a target those inside and outside.
    std::uint64_t total = 0;
    std::uint64_t inside = 0;
    std::uint64_t outside = 0;
};

// One picture file against `texts` (distinct deviation texts). Never throws for a file that
// cannot be read: the result then carries the refusal.
PictureCheckResult CheckPictureFile(const QString& path, const std::vector<std::string>& texts,
                                    const std::optional<colour::PixelRect>& target);

// The match image of one picture file, as the binarization preview shows it (false matches
// outside the target in red); throws std::runtime_error with the message for the error box when
// the file cannot be read.
QImage PictureFileMatch(const QString& path, const std::vector<std::string>& texts,
                        const std::optional<colour::PixelRect>& target);

// Checks the files one after the other on a thread of its own; results arrive in order on the
// thread of this object, through the signals.
class PictureCheckRun : public QObject {
    Q_OBJECT
public:
    PictureCheckRun(QStringList paths, std::vector<std::string> texts,
                    std::optional<colour::PixelRect> target, QObject* parent = nullptr);
    // Cancels the rest and waits for the picture in progress.
    ~PictureCheckRun() override;

    void start();
    // The pictures not started yet are left out; finished() still comes.
    void cancel() { cancelled_ = true; }
    bool wasCancelled() const { return cancelled_; }
    int pictureCount() const { return static_cast<int>(paths_.size()); }

signals:
    void pictureChecked(int index, const PictureCheckResult& result);
    void finished();

private:
    QStringList paths_;
    std::vector<std::string> texts_;
    std::optional<colour::PixelRect> target_;
    std::atomic<bool> cancelled_{false};
    std::thread worker_;
};
