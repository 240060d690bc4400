#pragma once
// A picture on the clipboard (a screenshot another program took, say), as the preview takes it.

#include <QImage>

#include <optional>

class QClipboard;

// The clipboard's picture as a 24-bit bitmap (palettes resolved, alpha dropped, colour values
// kept), or nothing when the clipboard holds no picture.
std::optional<QImage> ClipboardPicture(const QClipboard& clipboard);
