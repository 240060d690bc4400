#pragma once
// The pattern window's words: what a search found, what an automatic choice gave, what a ready
// call of an engine cannot say, and reading a pattern from the clipboard's text.

#include "PatternCalls.h"
#include "PatternPick.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

// The count, the first match in the scan order and, with a target, how many lie inside it and
// how many outside (false matches).
QString MatchesReport(const std::vector<colour::PixelPoint>& matches,
                      const std::optional<colour::PixelRect>& target);
QString PickReport(const colour::PatternPick& pick, std::size_t maxPoints);
// After the deviations were widened to the pictures that show the target: in how many of
// them the pattern matches at the target, and how often in the pictures where it must not.
QString SpreadReport(int showing, int matchingAtTarget, std::uint64_t againstMatches);
// What the copied call cannot express of the pattern, a line a note.
QString CallReport(const colour::EngineCall& call);

// The first and points lines of `text` (blank lines and blanks around separators allowed).
// A refused text throws std::runtime_error naming every bad token; empty text gives nothing.
std::optional<colour::Pattern> ReadPatternText(const QString& text);

// A picture file as 24-bit RGB; a file that cannot be read throws std::runtime_error with the
// text for the error box.
QImage LoadRgbPicture(const QString& path);
