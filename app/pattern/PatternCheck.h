#pragma once
// The pattern against several picture files, in a table of their own: a row a picture with its
// number of matches, the first match in the scan order and, with a target, the matches inside
// and outside it.

#include "Pattern.h"

#include <QStringList>

#include <optional>

class QWidget;

void CheckPatternInPictures(const QStringList& paths, const colour::Pattern& pattern,
                            const colour::FindOptions& options,
                            const std::optional<colour::PixelRect>& target, QWidget* parent);
