#pragma once
// The conversions the configuration and the settings use: the number a text
// begins with, and rounding to a whole number with halves to the even
// neighbour.

#include <QString>

#include <cstdint>
#include <optional>

namespace core {

// The number the text begins with ("." as decimal point, leading blanks and a
// sign allowed, an exponent taken); 0 when it begins with no number.
double leadingNumber(const QString& text);

// Rounded to the nearest whole number, halves to the even neighbour; empty
// when the result does not fit.
std::optional<std::int16_t> toInt16(double value);
std::optional<std::int32_t> toInt32(double value);

} // namespace core
