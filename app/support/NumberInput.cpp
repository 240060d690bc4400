#include "NumberInput.h"

#include "DeviationSet.h"

#include <QCoreApplication>

#include <limits>
#include <stdexcept>

std::int32_t ReadDecimalInt32(const QString& text, const QString& fieldName) {
    // Read as the UTF-8 it is: every byte of a character beyond ASCII (a full-width digit, a
    // minus sign U+2212) is no digit, so such a text is refused as a whole, never read in part.
    if (const std::optional<std::int32_t> value = colour::ParseDecimalInt32(text.toStdString()))
        return *value;
    // A pasted text can be any size; the message shows the start of a long one.
    constexpr qsizetype longest = 40;
    QString shown = text;
    if (shown.size() > longest) {
        const qsizetype cut = shown[longest - 1].isHighSurrogate() ? longest - 1 : longest;
        shown = shown.left(cut) + QStringLiteral("…");
    }
    throw std::runtime_error(
        QCoreApplication::translate("NumberInput",
                                    "%1“%2”不是有效的整数（应为 %3 到 %4 之间的十进制整数）")
            .arg(fieldName, shown)
            .arg(std::numeric_limits<std::int32_t>::min())
            .arg(std::numeric_limits<std::int32_t>::max())
            .toStdString());
}
