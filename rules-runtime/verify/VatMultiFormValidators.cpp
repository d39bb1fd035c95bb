// The VAT country rules of the countries that issue numbers in several forms;
// each picks the form by the length or by characters of the national part.
// Four forms check a date with a two-digit year, which is read against the
// module's clock (German local time).

#include <cstdio>
#include <string_view>

#include "rules-runtime/values/DateParser.h"
#include "rules-runtime/values/GermanTime.h"
#include "rules-runtime/verify/UstIdNrValidators.h"
#include "rules-runtime/verify/VatHelpers.h"

namespace kavrelrules_54_0 {

namespace {

int cs(int v) { return crossSumOfDouble(v); }

std::string twoDigits(int v) {
    char text[12];  // room for any int, though the callers give 0 to 99
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

// Bulgaria, ten digits, rule A: a birth date with the month shifted by 20 or
// 40, then a weighted check digit.
bool bulgarienDatiert(const std::string& x, const std::vector<int>& d) {
    // The third and fourth digits carry the month: 5, 25 and 45 all mean May, while 13 to 20 and
    // 33 to 40 belong to no range and are refused.
    const int m = 10 * d[2] + d[3];
    int month = 0;
    if (m >= 1 && m <= 12) {
        month = m;
    } else if (m >= 21 && m <= 32) {
        month = m - 20;
    } else if (m >= 41 && m <= 52) {
        month = m - 40;
    } else {
        return false;
    }
    const std::string date = x.substr(0, 2) + twoDigits(month) + x.substr(4, 2);
    if (!isValidDateInFormat(date, "yyMMdd")) {
        return false;
    }
    int r = weightedSum(d, {2, 4, 8, 5, 10, 9, 7, 3, 6}) % 11;
    // A remainder of 10 has no single digit and is written as 0.
    if (r == 10) {
        r = 0;
    }
    return d[9] == r;
}

int frenchKey(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'H') return c - 'A' + 10;
    if (c >= 'J' && c <= 'N') return c - 'J' + 18;
    if (c >= 'P' && c <= 'Z') return c - 'P' + 23;
    return -1;
}

// The letter stands for a remainder modulo 23: W for 0, A to V for 1 to 22.
int irishCheckLetter(char c) {
    if (c == 'W') return 0;
    if (c >= 'A' && c <= 'V') return c - 'A' + 1;
    return -1;
}

int irishNinthCharacter(char c) { return c >= 'A' && c <= 'I' ? c - 'A' + 1 : -1; }

// The Spanish classes of the first character.
bool spanishClass1(char c) { return c >= 'A' && c <= 'H'; }
// The class decides which endings are open: class 1 may end in a digit or a letter, class 2 only
// in a digit, classes 3 and 4 only in a letter.
bool spanishClass2(char c) { return c == 'J' || c == 'U' || c == 'V'; }
bool spanishClass3(char c) { return std::string_view("KLMXYZ").find(c) != std::string_view::npos; }
bool spanishClass4(char c) { return std::string_view("NPQRSW").find(c) != std::string_view::npos; }

// Reads seven digits without a bounds check, so callers must pass at least that many; the first,
// third, fifth and seventh count as the digit sum of their double.
int spanishSum(const std::vector<int>& d) { return cs(d[0]) + d[1] + cs(d[2]) + d[3] + cs(d[4]) + d[5] + cs(d[6]); }

}  // namespace

bool BulgarienValidator::isValid(const std::string& x) const {
    const std::vector<int> d = digitsToVector(x);
    if (d.empty()) {
        return false;
    }
    if (x.size() == 9) {
        const int r = weightedSum(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 11;
        // A remainder of 10 cannot be a check digit, so only then do the second weights decide; if
        // they give 10 as well, 0 is expected.
        if (r != 10) {
            return d[8] == r;
        }
        int r2 = weightedSum(d, {3, 4, 5, 6, 7, 8, 9, 10}) % 11;
        if (r2 == 10) {
            r2 = 0;
        }
        return d[8] == r2;
    }
    if (x.size() == 10) {
        // Ten digits are valid under any one of three rules, so a failed date or check digit only
        // leads on to the next rule.
        if (bulgarienDatiert(x, d)) {
            return true;
        }
        if (d[9] == weightedSum(d, {21, 19, 17, 13, 11, 9, 7, 3, 1}) % 10) {
            return true;
        }
        const int r = weightedSum(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}) % 11;
        // Remainder 1 would need the check digit 10 and is therefore refused; remainder 4 expects
        // 7.
        return r != 1 && d[9] == (r == 0 ? 0 : 11 - r);
    }
    return false;
}

bool TschechienValidator::isValid(const std::string& x) const {
    if (x.size() == 8) {
        const std::vector<int> d = digitsToVector(x);
        if (d.empty() || d[0] == 9) {
            return false;
        }
        // Remainder 0 expects 1 (11 mod 10), remainder 1 expects 0 and remainder 4 expects 7.
        return d[7] == (11 - weightedSum(d, {8, 7, 6, 5, 4, 3, 2}) % 11) % 10;
    }
    if (x.size() == 9) {
        // Dated form, no check digit.
        const std::optional<std::int32_t> y = toInt(piece(x, 0, 2));
        std::optional<std::int32_t> m = toInt(piece(x, 2, 4));
        if (y && m && toInt(piece(x, 6, 9)) && *y <= 53) {
            // Months may be raised by 50: 57 becomes 7, while 13 to 50 fall to 0 or below and fail
            // the range test that follows.
            if (*m > 12) {
                *m -= 50;
            }
            if (*m >= 1 && *m <= 12 && isValidDateInFormat(x.substr(0, 2) + twoDigits(*m) + x.substr(4, 2), "yyMMdd")) {
                return true;
            }
        }
        // Form beginning with 6.
        if (x[0] != '6') {
            return false;
        }
        const std::vector<int> d = digitsToVector(piece(x, 1, 9));
        if (d.empty()) {
            return false;
        }
        const int c = 11 - weightedSum(d, {8, 7, 6, 5, 4, 3, 2}) % 11;
        // The leading 6 is not weighted. c runs from 1 to 11: c = 4 expects 5, while 10 and 11,
        // for which 9 - c would be negative, expect 9 and 8.
        const int expected = c <= 9 ? 9 - c : (c == 10 ? 9 : 8);
        return d[7] == expected;
    }
    if (x.size() == 10) {
        if (digitsToVector(x).empty()) {
            return false;
        }
        // Ten digits can exceed 32 bits, hence the 64-bit reading; the number as a whole must be
        // divisible by 11.
        const std::optional<std::int64_t> n = toInt64(x);
        if (!n || *n % 11 != 0) {
            return false;
        }
        // All characters are known to be digits here, so these two-digit pieces convert and may be
        // dereferenced without a test.
        const std::int32_t y = *toInt(piece(x, 0, 2));
        const std::int32_t m = *toInt(piece(x, 2, 4));
        const int currentYear = static_cast<int>(todayGermanLocal().year()) % 100;
        // Years after the current one and below 54 are refused: with a clock year of 30, 31 to 53
        // fail while 54 to 99 go on.
        if (y > currentYear && y < 54) {
            return false;
        }
        if (!((m >= 1 && m <= 12) || (m >= 21 && m <= 32) || (m >= 51 && m <= 62) || (m >= 71 && m <= 82))) {
            return false;
        }
        // Both remainders together undo the shifts of 20, 50 and 70: 71 becomes 21 and then 1, 62
        // becomes 12.
        if (!isValidDateInFormat(x.substr(0, 2) + twoDigits(m % 50 % 20) + x.substr(4, 2), "yyMMdd")) {
            return false;
        }
        const int sum = *toInt(piece(x, 0, 2)) + *toInt(piece(x, 2, 4)) + *toInt(piece(x, 4, 6)) +
                        *toInt(piece(x, 6, 8)) + *toInt(piece(x, 8, 10));
        // As 100 leaves 1 modulo 11, the sum of the pairs has the same remainder as the whole
        // number tested above.
        return sum % 11 == 0;
    }
    return false;
}

bool SpanienValidator::isValid(const std::string& x) const {
    if (x.size() != 9) {
        return false;
    }
    // The seven middle characters are digits in every form; only the first and the last one select
    // the rule.
    for (std::size_t i = 1; i <= 7; ++i) {
        if (!isDigitChar(x[i])) {
            return false;
        }
    }
    const char f = x[0];
    const char z = x[8];
    if (!isUpperLetter(z)) {
        if (!isDigitChar(z) || !(spanishClass1(f) || spanishClass2(f))) {
            return false;
        }
        // Check-digit rule.
        const std::vector<int> d = digitsToVector(piece(x, 1, 9));
        return d[7] == check10(spanishSum(d));
    }
    if (spanishClass1(f) || spanishClass4(f)) {
        // A-to-J letter rule.
        const std::vector<int> d = digitsToVector(piece(x, 1, 8));
        // v runs from 1 to 10 and selects A to J: a sum of 23 gives 7 and so G, a sum ending in 0
        // gives J.
        const int v = 10 - spanishSum(d) % 10;
        return z == static_cast<char>('A' + v - 1);
    }
    if (spanishClass3(f) || isDigitChar(f)) {
        // Mod-23 letter rule.
        static constexpr std::string_view kLetters = "TRWAGMYFPDXBNJZSQVHLCKE";
        std::string number;
        if (isDigitChar(f)) {
            number = x.substr(0, 8);
        } else {
            // Y and Z put a 1 or a 2 before the seven digits; the other letters of the class add
            // nothing.
            number = (f == 'Y' ? "1" : f == 'Z' ? "2" : "") + x.substr(1, 7);
        }
        const std::optional<std::int32_t> n = toInt(number);
        // The remainder indexes the 23 letters: 12345678 leaves 14, which is Z.
        return n && *n >= 0 && z == kLetters[static_cast<std::size_t>(*n % 23)];
    }
    return false;
}

bool FrankreichValidator::isValid(const std::string& x) const {
    if (x.size() != 11) {
        return false;
    }
    // Digit key.
    if (!digitsToVector(piece(x, 2, 11)).empty()) {
        const std::optional<std::int32_t> k = toInt(piece(x, 0, 2));
        const std::optional<std::int64_t> s = toInt64(piece(x, 2, 11));
        // The factor 100 can take nine digits beyond 32 bits, so the product is computed in 64.
        // For 000000001 the key is 112 mod 97 = 15.
        if (k && s && *k == (100 * *s + 12) % 97) {
            return true;
        }
    }
    // Letter key.
    const int k0 = frenchKey(x[0]);
    const int k1 = frenchKey(x[1]);
    if (k0 < 0 || k1 < 0) {
        return false;
    }
    int sum = 0;
    if (isDigitChar(x[0])) {
        if (!isUpperLetter(x[1])) {
            return false;
        }
        // The two formulas yield separate ranges: a digit followed by a letter gives 0 to 239, a
        // leading letter gives 240 or more.
        sum = 24 * k0 + k1 - 10;
    } else if (isUpperLetter(x[0])) {
        sum = 34 * k0 + k1 - 100;
    } else {
        return false;
    }
    const std::optional<std::int32_t> s = toInt(piece(x, 2, 11));
    if (!s) {
        return false;
    }
    // The sum is split into remainder and quotient by 11: key "0A" gives 0 for both, so the number
    // plus 1 must be divisible by 11.
    return sum % 11 == (static_cast<std::int64_t>(*s) + sum / 11 + 1) % 11;
}

bool BritannienValidator::isValid(const std::string& x) const {
    if (x.size() == 5) {
        const std::optional<std::int32_t> n = toInt(piece(x, 2, 5));
        if (!n) {
            return false;
        }
        const std::string_view prefix = piece(x, 0, 2);
        // The five-character form has no check digit, only number ranges: GD takes 000 to 499, HA
        // 500 to 999.
        if (prefix == "GD" && *n >= 0 && *n <= 499) {
            return true;
        }
        return prefix == "HA" && *n >= 500 && *n <= 999;
    }
    if (x.size() != 9 && x.size() != 12) {
        return false;
    }
    // The last three digits only have to be a number other than 0; the first nine are then tested
    // like the short form.
    if (x.size() == 12) {
        const std::optional<std::int32_t> branch = toInt(piece(x, 9, 12));
        if (!branch || *branch == 0) {
            return false;
        }
    }
    const std::optional<std::int32_t> whole = toInt(piece(x, 0, 9));
    if (!whole || *whole == 0) {
        return false;
    }
    // toInt would also accept a leading sign, so the digits are tested separately.
    const std::vector<int> d = digitsToVector(piece(x, 0, 9));
    if (d.empty()) {
        return false;
    }
    // The weights 10 and 1 add the last two digits as one two-digit number.
    const int sum = weightedSum(d, {8, 7, 6, 5, 4, 3, 2, 10, 1});
    const std::optional<std::int32_t> p = toInt(piece(x, 0, 7));
    if (!p) {
        return false;
    }
    const auto outside = [&p](std::int32_t low, std::int32_t high) { return *p < low || *p > high; };
    // Two schemes exist, told apart by the remainder, and each bars its own ranges of the first
    // seven digits. A sum of 97 falls under the first, a sum of 42 under the second because 42 +
    // 55 = 97. The value 1000000 passes the first and is barred by the second.
    if (sum % 97 == 0) {
        return outside(100000, 999999) && outside(9490001, 9700000) && outside(9990001, 9999999);
    }
    if ((sum + 55) % 97 == 0) {
        return outside(1, 1000000);
    }
    return false;
}

bool IrlandValidator::isValid(const std::string& x) const {
    std::vector<int> d;
    int extra = 0;
    if (x.size() == 8 && isUpperLetter(x[1])) {
        // With a letter in second place, the first digit moves to the end and a 0 fills the front;
        // the letter itself takes no part. "1A00000" becomes 0000001, whose sum 2 asks for the
        // letter B.
        d = digitsToVector("0" + x.substr(2, 5) + x[0]);
    } else if (x.size() == 8 && isDigitChar(x[1])) {
        d = digitsToVector(piece(x, 0, 7));
    } else if (x.size() == 9) {
        d = digitsToVector(piece(x, 0, 7));
        const int a = irishNinthCharacter(x[8]);
        if (a < 0) {
            return false;
        }
        // The ninth character joins the sum with weight 9: 1234567 alone gives 112 and the letter
        // T, with a final A it gives 121 and F.
        extra = 9 * a;
    } else {
        return false;
    }
    if (d.empty()) {
        return false;
    }
    const int sum = weightedSum(d, {8, 7, 6, 5, 4, 3, 2}) + extra;
    const int letter = irishCheckLetter(x[7]);
    return letter >= 0 && letter == sum % 23;
}

bool LitauenValidator::isValid(const std::string& x) const {
    if (x.size() != 9 && x.size() != 12) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    if (d.empty()) {
        return false;
    }
    if (x.size() == 9) {
        if (d[7] != 1) {
            return false;
        }
        if (weightedSum(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 11 == d[8]) {
            return true;
        }
        // Reached after any mismatch in the first round, which includes a remainder of 10; here a
        // 10 counts as 0.
        return weightedSum(d, {3, 4, 5, 6, 7, 8, 9, 1}) % 11 % 10 == d[8];
    }
    if (d[10] != 1) {
        return false;
    }
    if (weightedSum(d, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2}) % 11 == d[11]) {
        return true;
    }
    return weightedSum(d, {3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4}) % 11 % 10 == d[11];
}

bool LettlandValidator::isValid(const std::string& x) const {
    if (x.size() != 11) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    if (d.empty()) {
        return false;
    }
    const int r = weightedSum(d, {9, 1, 4, 8, 3, 10, 2, 5, 7, 6}) % 11;
    // Remainder 4 would need the check digit 10 and never matches; 0 expects 3, 5 expects 9 and 10
    // expects 4.
    if (r != 4 && d[10] == (r < 4 ? 3 - r : 14 - r)) {
        return true;
    }
    // Dated form, no check digit.
    return isValidDateInFormat(x.substr(0, 6), "ddMMyy") && toInt(piece(x, 6, 11)).has_value();
}

bool NiederlandeValidator::isValid(const std::string& x) const {
    if (x.size() != 12) {
        return false;
    }
    // Only the first rule demands the B in tenth place; the second one takes other characters
    // there.
    const bool b = x[9] == 'B';
    const std::optional<std::int32_t> s = toInt(piece(x, 10, 12));
    if (!s || *s == 0) {
        return false;
    }
    const std::vector<int> d = digitsToVector(piece(x, 0, 9));
    if (!d.empty()) {
        const int r = weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        if (r != 10 && d[8] == r && b) {
            return true;
        }
    }
    std::string digits;
    // The second rule covers the complete number, so the prefix is put back. Letters become two
    // digits (N is 23, L is 21), and any character without a value, such as a lower-case letter,
    // makes the number invalid.
    for (const char c : "NL" + x) {
        if (isDigitChar(c)) {
            digits += c;
        } else if (isUpperLetter(c)) {
            digits += std::to_string(c - 'A' + 10);
        } else if (c == '+') {
            digits += "36";
        } else if (c == '*') {
            digits += "37";
        } else {
            return false;
        }
    }
    // The digit text can be longer than a 64-bit integer holds, so the remainder is formed digit
    // by digit.
    const std::optional<int> r = modOfDigitText(digits, 97);
    // The suffix must lie between 02 and 98 here, so a number ending in 01 can only pass by the
    // first rule.
    return r && *r == 1 && *s >= 2 && *s <= 98;
}

}  // namespace kavrelrules_54_0
