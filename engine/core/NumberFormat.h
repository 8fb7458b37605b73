#pragma once
// Number text for stored records and interface labels. Independent of the C locale:
// "." is always the decimal point, since "," and ":" separate values in stored texts.

#include <string>
#include <string_view>

namespace engine {

/// General format of a 32-bit float with at most 7 significant digits, as printf's
/// "%.7G": fixed notation when the decimal exponent X satisfies -5 < X < 7, otherwise
/// exponent notation with an upper-case E, a sign and at least two exponent digits;
/// trailing fractional zeros removed. 0.5 -> "0.5", 3.4028235e38 -> "3.402823E+38".
/// Negative zero prints "0"; infinities "INF"/"-INF", NaN "NAN".
std::string formatFloatG(float v);

/// Fixed notation with exactly `decimals` fractional digits (clamped to [0, 100]),
/// rounding the float's exact value half away from zero: (9.8, 2) -> "9.80",
/// (0.125, 2) -> "0.13", (2.5, 0) -> "3". A result whose digits are all zero has no
/// sign ("0.00" for -0 and -0.001). Infinities "INF"/"-INF", NaN "NAN".
std::string formatFixed(float v, int decimals);

/// Reads a whole text as a finite float: optional sign, digits with an optional "."
/// fraction, optional exponent (e or E, optional sign). Rejects INF, INFINITY and NAN in
/// any case, empty text, surrounding spaces, trailing characters, "," decimal points,
/// hexadecimal, and values that overflow the float range or underflow to zero.
/// `out` changes only on success.
bool parseFloat(std::string_view text, float& out);

/// Reads a whole text as a decimal int with an optional sign; rejects empty text,
/// trailing characters (including a fraction or exponent) and values outside int.
/// `out` changes only on success.
bool parseInt(std::string_view text, int& out);

}  // namespace engine
