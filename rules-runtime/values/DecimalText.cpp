/*
 * Converts decimal text to exact rational numbers and back, with rounding in between. Parsing
 * strips sign and redundant zeros and passes digit runs plus a count of decimals to decimalValue,
 * so no floating point is involved. Both output functions scale the number by a power of the base,
 * let roundInteger produce a whole number, and then either divide by the scale again or place the
 * separator in its digits. They handle a number without a value themselves, because roundInteger
 * throws on it.
 */
#include "rules-runtime/values/DecimalText.h"

#include "rules-runtime/values/DecimalValue.h"
#include "rules-runtime/values/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace kavrelrules_54_0 {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSeparator(char c) { return c == ',' || c == '.'; }

// The index must lie inside the text; it counts bytes from the start, sign and leading zeros
// included.
[[noreturn]] void throwUnexpected(std::string_view text, std::size_t index) {
    const char c = text[index];
    // The byte as a signed 8-bit number widened to 32 bits.
    const auto code = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    char codeText[16];
    // Four digits are a minimum width: 'x' prints as 0078, while the byte E4 is sign-extended and
    // prints as FFFFFFE4. The buffer holds either.
    std::snprintf(codeText, sizeof codeText, "%04X", static_cast<unsigned int>(code));
    std::string message("RationalNumber(\"");
    message.append(escapeText(std::string(text), '"'));
    message.append("\"): unexpected character '");
    message.append(escapeText(std::string(1, c), '\''));
    message.append("' (U+");
    message.append(codeText);
    message.append(") at index ");
    message.append(std::to_string(index));
    message.append(".");
    throw std::runtime_error(message);
}

void checkDecimalCount(std::size_t count) {
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        throw std::runtime_error("RationalNumber: number of decimals too large.");
    }
}

// Comma and point both mark the decimals and only one may occur, so "1.234,56" fails at index 5. A
// leading '+' is refused. Empty text, a lone "-" and "-0" give zero.
RationalNumber parseDecimalText(std::string_view text) {
    const std::size_t size = text.size();
    std::size_t p = 0;
    bool negative = false;
    if (p < size && text[p] == '-') {
        negative = true;
        ++p;
    }
    while (p < size && text[p] == '0') {
        ++p;
    }
    std::string_view intDigits;
    std::string_view fractionDigits;
    std::size_t decimals = 0;
    if (p < size && isSeparator(text[p])) {
        ++p;
        const std::size_t fractionStart = p;
        // These zeros are left out of the digits but still counted as decimals: "0.050" yields the
        // digit "5" with 2 decimals.
        while (p < size && text[p] == '0') {
            ++p;
        }
        if (p == size) {
            return ZERO_RATIONAL();
        }
        const std::size_t digitsStart = p;
        while (p < size && isDigit(text[p])) {
            ++p;
        }
        if (p != size) {
            throwUnexpected(text, p);
        }
        std::size_t end = size;
        while (end > digitsStart && text[end - 1] == '0') {
            --end;
        }
        decimals = end - fractionStart;
        checkDecimalCount(decimals);
        fractionDigits = text.substr(digitsStart, end - digitsStart);
    } else if (p >= size || !isDigit(text[p])) {
        if (p >= size) {
            return ZERO_RATIONAL();
        }
        throwUnexpected(text, p);
    } else {
        const std::size_t integerStart = p;
        while (p < size && isDigit(text[p])) {
            ++p;
        }
        const std::size_t integerEnd = p;
        if (p < size && isSeparator(text[p])) {
            ++p;
            const std::size_t fractionStart = p;
            while (p < size && isDigit(text[p])) {
                ++p;
            }
            if (p != size) {
                throwUnexpected(text, p);
            }
            std::size_t end = size;
            // The bound keeps the loop from running into the integer digits: "10.00" ends with no
            // fraction digits and 0 decimals.
            while (end > fractionStart && text[end - 1] == '0') {
                --end;
            }
            decimals = end - fractionStart;
            checkDecimalCount(decimals);
            intDigits = text.substr(integerStart, integerEnd - integerStart);
            fractionDigits = text.substr(fractionStart, decimals);
        } else {
            if (p != size) {
                throwUnexpected(text, p);
            }
            intDigits = text.substr(integerStart, integerEnd - integerStart);
        }
    }
    return decimalValue(negative, intDigits, fractionDigits, decimals);
}

}  // namespace

RationalNumber parseDecimal(const std::string& text) { return parseDecimalText(text); }

RationalNumber parseDecimal(const char* text) {
    // A null pointer counts as zero. This overload also stops at the first NUL, whereas the string
    // overload sees an embedded NUL as an unexpected character.
    if (text == nullptr) {
        return ZERO_RATIONAL();
    }
    return parseDecimalText(std::string_view(text, std::strlen(text)));
}

// Returns x times scale as a whole number. The scale must be positive, since the sign is taken
// from the numerator alone.
BigInt roundInteger(const RationalNumber& x, const BigInt& scale, int mode) {
    // The range test relies on the mode constants being consecutive between these two; afterwards
    // the default branch can only mean rounding toward minus infinity.
    if (mode < ROUND_HALF_AWAY_FROM_ZERO || mode > ROUND_TOWARD_MINUS_INFINITY) {
        throw std::runtime_error("Fehlerhafter Aufruf: Ungueltige Angabe fuer rounding.");
    }
    if (!x.hasValue()) {
        throw DivisionByZero("RationalNumber: rounding called on NaN.");
    }
    const BigInt& n = boost::multiprecision::numerator(x.get());
    const BigInt& d = boost::multiprecision::denominator(x.get());
    const int s = n.sign();
    const BigInt a = n * scale;
    const BigInt magnitude = boost::multiprecision::abs(a);
    // Integer division of cpp_int truncates toward zero.
    switch (mode) {
        // Adding half the denominator before the truncating division rounds ties away from zero:
        // 5/2 gives (5 + 1) / 2 = 3, and -5/2 gives -3. A tie needs an even d, so truncating d / 2
        // is harmless.
        case ROUND_HALF_AWAY_FROM_ZERO: return s * ((magnitude + d / 2) / d);
        case ROUND_AWAY_FROM_ZERO: return s * ((magnitude + d - 1) / d);
        case ROUND_TOWARD_ZERO: return a / d;
        // Truncation already rounds negative numbers up, so only the others need the addend: 7/3
        // gives (7 + 2) / 3 = 3, -7/3 gives -2. The next mode mirrors this, with -7/3 giving -3.
        // The BigInt casts give both arms of the conditional one type.
        case ROUND_TOWARD_PLUS_INFINITY: return s >= 0 ? BigInt((a + d - 1) / d) : BigInt(a / d);
        default: return s < 0 ? BigInt((a - d + 1) / d) : BigInt(a / d);
    }
}

// With base 2 and 2 places, 7/10 rounded half away from zero becomes 28/10, then 3, and the result
// is 3/4. For a number without a value the mode is not checked.
RationalNumber roundToPlaces(const RationalNumber& x, std::uint32_t places, int mode, const BigInt& base) {
    if (!x.hasValue()) {
        return RationalNumber();
    }
    const BigInt scale = powerOf(base, places);
    return RationalNumber(roundInteger(x, scale, mode), scale);
}

std::string toDecimalText(const RationalNumber& x, std::uint32_t places, int mode, char separator) {
    if (!x.hasValue()) {
        return "NaN";
    }
    // Without places there must be no separator, which the code below would append.
    if (places == 0) {
        return roundInteger(x, BigInt(1), mode).str();
    }
    const BigInt q = roundInteger(x, powerOf(TEN(), places), mode);
    std::string t = q.str();
    // The sign comes from the rounded number, so a small negative value that rounds to zero is
    // written without a minus.
    const std::size_t m = q.sign() < 0 ? 1 : 0;
    if (t.size() > places + m) {
        t.insert(t.size() - places, 1, separator);
    } else {
        // Pads so that one digit precedes the separator. For -0.05 with 2 places, "-5" gets three
        // zeros and becomes "-0005"; the zero at index 2 is then overwritten, giving "-0.05".
        t.insert(m, places + 2 + m - t.size(), '0');
        t[m + 1] = separator;
    }
    return t;
}

}  // namespace kavrelrules_54_0
