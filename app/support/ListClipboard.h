#pragma once
// Texts that go between the two lists and the clipboard: deviation sets and colours pasted in,
// the selected rows copied out. A refused text throws std::runtime_error with the message for
// the error box, naming the token that is wrong; nothing is taken then.

#include <QString>

#include <string>
#include <vector>

// The deviation texts of a set text as a script holds it, laid out freely (blanks around "|",
// line breaks). Empty when the text holds nothing but blanks.
std::vector<std::string> DeviationTextsToPaste(const QString& text);

namespace colour {
struct ColourTextError;
}

// Why `token` is not a colour, in the window's words: the character that is wrong and where,
// or how many hex digits it has.
QString ColourRefusal(const QString& token, const colour::ColourTextError& error);

// The colours of a text: "1E90FF", "#1E90FF" or "0x1E90FF" in either case, separated by blanks,
// line breaks, ",", ";" or "|". Empty when the text holds nothing but blanks.
std::vector<std::string> ColourTextsToPaste(const QString& text);
