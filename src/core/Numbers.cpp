#include "core/Numbers.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace core {

double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    // Only ASCII digits count, because isDigit also accepts digits of other scripts.
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    // An "e" with no digits after it is left out of the slice: "3e" and "3e+" give 3, while "3e2"
    // gives 300.
    qsizetype end = i;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            ++j;
        const qsizetype expStart = j;
        while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128)
            ++j;
        if (j > expStart)
            end = j;
    }
    bool ok = false;
    const double v = text.mid(start, end - start).toDouble(&ok);
    return ok ? v : 0;
}

namespace {
template <typename T>
std::optional<T> roundEven(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The rounding mode is process-wide floating-point state, so it is set just for nearbyint and
    // restored straight after: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(old);
    // The range is checked after rounding: for int16, 32767.4 gives 32767, but 32767.5 rounds to
    // 32768 and is refused.
    if (r < static_cast<double>(std::numeric_limits<T>::min()) || r > static_cast<double>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(r);
}
} // namespace

std::optional<std::int16_t> toInt16(double value) { return roundEven<std::int16_t>(value); }
std::optional<std::int32_t> toInt32(double value) { return roundEven<std::int32_t>(value); }

} // namespace core
