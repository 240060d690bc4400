#include "CountForms.h"

#include <algorithm>
#include <cmath>

QStringList CountForms(std::uint64_t count) {
    QStringList forms{QString::number(count)};
    if (count < 1000)
        return forms;
    static constexpr struct {
        double size;
        char unit;
    } units[] = {{1e3, 'k'}, {1e6, 'M'}, {1e9, 'G'}, {1e12, 'T'}, {1e15, 'P'}};
    const double value = static_cast<double>(count);
    for (int digits = 3; digits >= 1; --digits) {
        // The unit that leaves one to three digits before the point once rounded: 999999 is
        // "1.00M", not "1000k".
        for (const auto& unit : units) {
            const double mantissa = value / unit.size;
            int whole = mantissa < 10 ? 1 : mantissa < 100 ? 2 : 3;
            auto rounded = [&] {
                const double scale = std::pow(10.0, std::max(0, digits - whole));
                return std::round(mantissa * scale) / scale;
            };
            // 9.996k to three digits is 10.0k.
            if (rounded() >= std::pow(10.0, whole))
                ++whole;
            const int decimals = std::max(0, digits - whole);
            if (rounded() >= 1000 && unit.unit != 'P')
                continue;
            const QString form = QString::number(rounded(), 'f', decimals) + QLatin1Char(unit.unit);
            if (!forms.contains(form))
                forms << form;
            break;
        }
    }
    return forms;
}
