/*
 * Reads and writes the plain decimal numbers used in record and export text, with a chosen decimal
 * separator. parseDouble first checks a strict syntax in validDecimalSyntax, then converts with
 * from_chars on a '.'-separated view. It falls back to strtod_l under a "C" locale only to tell
 * overflow from underflow. formatNumber writes at most 15 significant digits in fixed notation for
 * exponents -5 to 14 and with an 'E' exponent outside them, and systemDecimalSeparator reads the
 * user's locale to pick a default separator.
 */
#include "core/NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace looplab {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A "C" numeric locale for strtod_l, created once.
locale_t cNumericLocale() {
    // Created on the first call and kept for the life of the process; strtod_l needs it so that
    // the conversion ignores the user's locale.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// Checks the strict syntax; on success reports where the separator is (npos when absent).
bool validDecimalSyntax(std::string_view text, char separator, std::size_t& separatorAt) {
    // Accepts an optional sign, digits, an optional separator followed by digits, and an optional
    // exponent with at least one digit, with nothing left over. With ',' as separator "-1,5e3" and
    // ",5" pass, while "1.5", "1e" and "inf" fail, since the '.' or the letters are never consumed
    // and i stops short of n.
    std::size_t i = 0;
    const std::size_t n = text.size();
    separatorAt = std::string_view::npos;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t mantissaDigits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && text[i] == separator) {
        separatorAt = i;
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return false;
        }
    }
    return i == n;
}

} // namespace

std::string_view trimText(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Every byte up to 32 (space and control characters) counts as blank; bytes of 128 and above
    // are kept because of the unsigned cast.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool parseDouble(std::string_view text, char decimalSeparator, double& value) {
    std::size_t separatorAt = 0;
    if (!validDecimalSyntax(text, decimalSeparator, separatorAt)) {
        return false;
    }
    // from_chars takes neither '+' nor another separator than '.': a '+' is skipped, and another
    // separator is replaced in a copy (on the stack for every everyday number), so that reading
    // a million lines allocates nothing per line.
    const bool plus = text.front() == '+';
    std::string_view digits = plus ? text.substr(1) : text;
    char buffer[64];
    std::string longCopy;
    if (separatorAt != std::string_view::npos && decimalSeparator != '.') {
        char* copy = buffer;
        if (digits.size() > sizeof buffer) {
            longCopy.assign(digits);
            copy = longCopy.data();
        } else {
            std::memcpy(buffer, digits.data(), digits.size());
        }
        // The '+' was dropped from digits, so the separator moves one place left: in "+1,5" it
        // sits at 2, in "1,5" at 1.
        copy[separatorAt - (plus ? 1 : 0)] = '.';
        digits = std::string_view(copy, digits.size());
    }
    const char* first = digits.data();
    const char* last = first + digits.size();
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
    if (error == std::errc() && end == last) {
        value = parsed;
        return true;
    }
    if (error != std::errc::result_out_of_range) {
        return false;
    }
    // Out of range: strtod tells overflow (±HUGE_VAL) from underflow (a tiny or zero value); it
    // needs a terminated copy.
    const std::string terminated(digits);
    // An underflow comes back as zero or a tiny value and is accepted; only an infinite result, an
    // overflow such as "1e999", is refused.
    parsed = strtod_l(terminated.c_str(), nullptr, cNumericLocale());
    if (std::isinf(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

// Only an optional sign and decimal digits are accepted, with no blanks, separator or exponent; a
// sign alone fails.
bool parseInt32(std::string_view text, int& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return false;
    }
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) {
            return false;
        }
        magnitude = magnitude * 10 + (text[i] - '0');
        // Stopping as soon as the magnitude passes 2^31 keeps long digit strings from overflowing
        // long long. 2147483648 itself is allowed so that "-2147483648" reads, and the check below
        // refuses it when it is positive.
        if (magnitude > 2147483648LL) {
            return false;
        }
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > 2147483647LL) {
        return false;
    }
    value = static_cast<int>(signedValue);
    return true;
}

std::string floatConversionError(std::string_view text) {
    std::string message = "'";
    message.append(text).append("' is not a valid floating point value");
    return message;
}

std::string integerConversionError(std::string_view text) {
    std::string message = "''";
    message.append(text).append("'' is not a valid integer value");
    return message;
}

// Writes without a terminator and returns the count. At most 22 characters are written (a sign,
// "0", the separator, four zeros and 15 digits, or a scientific form of the same length), so out
// needs room for that.
std::size_t formatNumber(double value, char decimalSeparator, char* out) {
    char* p = out;
    if (std::isnan(value)) {
        std::memcpy(out, "NaN", 3);
        return 3;
    }
    if (std::isinf(value)) {
        if (value < 0) {
            std::memcpy(out, "-Inf", 4);
            return 4;
        }
        std::memcpy(out, "Inf", 3);
        return 3;
    }
    // -0.0 compares equal to 0.0, so both print as "0".
    if (value == 0.0) {
        *out = '0';
        return 1;
    }
    if (value < 0) {
        *p++ = '-';
        value = -value;
    }
    // 15 significant digits, rounded: "d.dddddddddddddde±x".
    char scientific[40];
    // Precision 14 in scientific form gives one digit before the point and 14 after, so 15
    // significant digits, already rounded.
    const auto result = std::to_chars(scientific, scientific + sizeof scientific, value,
                                      std::chars_format::scientific, 14);
    char digits[15];
    int digitCount = 0;
    const char* s = scientific;
    for (; *s != 'e'; ++s) {
        if (isDigit(*s)) {
            digits[digitCount++] = *s;
        }
    }
    int exponent = 0;
    std::from_chars(s + (s[1] == '+' ? 2 : 1), result.ptr, exponent);
    while (digitCount > 1 && digits[digitCount - 1] == '0') {
        --digitCount;
    }

    // 0.000012 (exponent -5) prints as "0.000012", 1.2e-6 as "1.2E-6" and 1e15 as "1E15"; the
    // exponent is written with no '+' and no leading zeros.
    if (exponent < -5 || exponent >= 15) {
        *p++ = digits[0];
        if (digitCount > 1) {
            *p++ = decimalSeparator;
            std::memcpy(p, digits + 1, digitCount - 1);
            p += digitCount - 1;
        }
        *p++ = 'E';
        p = std::to_chars(p, p + 8, exponent).ptr;
    } else if (exponent >= 0) {
        // For 1234.5 the digits are "12345" once trailing zeros go. The exponent 3 gives 4 integer
        // digits, "1234", and the remaining "5" follows the separator, giving "1234.5"; 1e3 pads
        // to "1000".
        const int integerDigits = exponent + 1;
        for (int i = 0; i < integerDigits; ++i) {
            *p++ = i < digitCount ? digits[i] : '0';
        }
        if (digitCount > integerDigits) {
            *p++ = decimalSeparator;
            std::memcpy(p, digits + integerDigits, digitCount - integerDigits);
            p += digitCount - integerDigits;
        }
    } else {
        *p++ = '0';
        *p++ = decimalSeparator;
        // For 0.00012 (exponent -4) three zeros follow "0." before the digits "12", giving
        // "0.00012".
        for (int i = 0; i < -exponent - 1; ++i) {
            *p++ = '0';
        }
        std::memcpy(p, digits, digitCount);
        p += digitCount;
    }
    return static_cast<std::size_t>(p - out);
}

std::string formatNumber(double value, char decimalSeparator) {
    char buffer[40];
    return std::string(buffer, formatNumber(value, decimalSeparator, buffer));
}

// Reads the radix of the user's numeric locale from the environment; a locale that cannot be made,
// or a radix longer than one byte, gives '.'.
char systemDecimalSeparator() {
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) {
        return '.';
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    const char separator =
        (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') ? radix[0] : '.';
    freelocale(user);
    return separator;
}

} // namespace looplab
