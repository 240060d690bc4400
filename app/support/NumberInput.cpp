#include "NumberInput.h"

#include "DeviationSet.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>
#include <stdexcept>

std::int32_t ReadDecimalInt32(const QString& text, const QString& fieldName) {
    // Text beyond Latin-1 can never be a number; toLatin1 would turn it into '?'.
    const bool latin =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (latin) {
        if (const std::optional<std::int32_t> value =
                colour::ParseDecimalInt32(text.toLatin1().toStdString()))
            return *value;
    }
    throw std::runtime_error(
        QCoreApplication::translate("NumberInput",
                                    "%1“%2”不是有效的整数（应为 %3 到 %4 之间的十进制整数）")
            .arg(fieldName, text)
            .arg(std::numeric_limits<std::int32_t>::min())
            .arg(std::numeric_limits<std::int32_t>::max())
            .toStdString());
}
