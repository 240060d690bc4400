#pragma once
// Numbers typed into the window's edits (the interval, the tolerances).

#include <QString>

#include <cstdint>

// The text as a decimal signed 32-bit integer: an optional sign and digits, nothing else.
// Anything else (empty, blanks, letters, out of range) throws std::runtime_error with a message
// for the user that names the field and the text.
std::int32_t ReadDecimalInt32(const QString& text, const QString& fieldName);
