/*
 * Parses a signed decimal 32-bit integer by hand, accepting an optional sign and then ASCII digits
 * only. Spaces, empty text and a lone sign fail, and failures leave through one lambda that throws
 * with the field name and the text.
 */
#include "NumberInput.h"

#include <limits>
#include <stdexcept>

std::int32_t ReadDecimalInt32(const QString& text, const QString& fieldName) {
    const auto fail = [&] {
        throw std::runtime_error(
            QStringLiteral("%1“%2”不是有效的整数（应为 %3 到 %4 之间的十进制整数）")
                .arg(fieldName, text)
                .arg(std::numeric_limits<std::int32_t>::min())
                .arg(std::numeric_limits<std::int32_t>::max())
                .toStdString());
    };
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        fail();
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            fail();
        value = value * 10 + (c - u'0');
        // The limit is 2147483648, one above the maximum, because a minus sign makes it valid;
        // without the sign the last check refuses it. Stopping here also keeps long input from
        // overflowing value.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            fail();
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max() ||
        value < std::numeric_limits<std::int32_t>::min())
        fail();
    return static_cast<std::int32_t>(value);
}
