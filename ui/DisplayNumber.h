#pragma once

#include "core/NumberText.h"

#include <QString>

#include <cmath>

namespace looplab {

// A number for reading in a table or a status line rather than for reading back: `significant`
// digits, trailing zeros dropped, the user's decimal separator; "NaN", "Inf", "-Inf" for values
// that are not finite.
inline QString displayNumber(double value, int significant = 6) {
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    }
    QString text = QString::number(value == 0.0 ? 0.0 : value, 'g', significant);
    const char separator = systemDecimalSeparator();
    if (separator != '.') {
        text.replace(QLatin1Char('.'), QLatin1Char(separator));
    }
    return text;
}

// A ratio as a percentage: "4.21 %".
inline QString displayPercent(double ratio, int significant = 3) {
    return std::isfinite(ratio) ? displayNumber(100.0 * ratio, significant) + QStringLiteral(" %")
                                : displayNumber(ratio);
}

} // namespace looplab
