// The VAT country rules of the countries with a single number form. Each
// isValid first checks the length, then applies its rule; any character that
// the rule cannot read makes the number invalid.

#include <string_view>

#include "rules-runtime/verify/UstIdNrValidators.h"
#include "rules-runtime/verify/VatHelpers.h"

namespace kavrelrules_54_0 {

namespace {

int cs(int v) { return crossSumOfDouble(v); }

// d0 + cs(d1) + d2 + cs(d3) + ... over count digits from first, the digit at
// an even distance from first taken as it is.
int alternatingCrossSum(const std::vector<int>& d, std::size_t first, std::size_t count, bool doubleFirst) {
    // doubleFirst picks the parity: true puts offsets 0, 2, 4 and so on through cs, false puts 1,
    // 3, 5 there. The rest are added unchanged.
    int sum = 0;
    // The second condition ends the loop at the end of d, so a count that is too large never reads
    // past the vector.
    for (std::size_t i = 0; i < count && first + i < d.size(); ++i) {
        const bool doubled = (i % 2 == 0) == doubleFirst;
        sum += doubled ? cs(d[first + i]) : d[first + i];
    }
    return sum;
}

}  // namespace

bool AustriaValidator::isValid(const std::string& x) const {
    if (x.size() != 9 || x[0] != 'U') {
        return false;
    }
    // The pieces are half-open: 1 to 9 takes the eight characters after the U. The last of them,
    // d[7], is the check digit, so only the seven before it enter the sum.
    const std::vector<int> d = digitsToVector(piece(x, 1, 9));
    if (d.empty()) {
        return false;
    }
    const int s = 4 + alternatingCrossSum(d, 0, 7, false);
    return d[7] == check10(s);
}

bool BelgienValidator::isValid(const std::string& x) const {
    if (x.size() != 10) {
        return false;
    }
    // The first character must be 0 or 1. The eight digits in front then form n, and the last two
    // are the check number.
    const std::optional<int> first = digitValue(x[0]);
    if (!first || *first > 1) {
        return false;
    }
    const std::optional<std::int32_t> n = toInt(piece(x, 0, 8));
    const std::optional<std::int32_t> c = toInt(piece(x, 8, 10));
    // The right side runs from 1 to 97, never 0. For n = 10000000 the remainder is 76 and the
    // number must end in 21; for 00000097 the remainder is 0 and it must end in 97.
    return n && c && *c == 97 - *n % 97;
}

bool ZypernValidator::isValid(const std::string& x) const {
    if (x.size() != 9) {
        return false;
    }
    const std::vector<int> d = digitsToVector(piece(x, 0, 8));
    // The empty test has to come first, because the others read d[0] and d[1]. Numbers that start
    // with 7, 8 or 12 are refused.
    if (d.empty() || d[0] == 7 || d[0] == 8 || (d[0] == 1 && d[1] == 2)) {
        return false;
    }
    // Indexed by the digit itself, hence ten entries. It replaces the digits at offsets 0, 2, 4
    // and 6, while those at odd offsets count as they are.
    static constexpr int m[] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21};
    const int s = m[d[0]] + m[d[2]] + m[d[4]] + m[d[6]] + d[1] + d[3] + d[5] + d[7];
    // Only a capital letter can match. For 90000009 the sum is 21 + 1 + 1 + 1 + 9 = 33, and 33 %
    // 26 = 7 gives H.
    return x[8] == static_cast<char>('A' + s % 26);
}

bool DeutschlandValidator::isValid(const std::string& x) const {
    if (x.size() != 9) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    // A leading zero passes only when allowLeadingZero is set.
    if (d.empty() || (d[0] == 0 && !allowLeadingZero)) {
        return false;
    }
    return d[8] == iso7064Mod11_10(d, 8);
}

bool DaenemarkValidator::isValid(const std::string& x) const {
    if (x.size() != 8) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    // The check digit carries weight 1, so the whole weighted sum has to be divisible by 11:
    // 10000009 gives 2 + 9 = 11. If the first seven digits leave remainder 1, no check digit fits.
    return !d.empty() && d[0] != 0 && weightedSum(d, {2, 7, 6, 5, 4, 3, 2, 1}) % 11 == 0;
}

bool EstlandValidator::isValid(const std::string& x) const {
    if (x.size() != 9) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    // Must begin with 10. There are eight weights for nine digits, so d[8] stays out of the sum it
    // is compared with.
    return !d.empty() && d[0] == 1 && d[1] == 0 && d[8] == check10(weightedSum(d, {3, 7, 1, 3, 7, 1, 3, 7}));
}

bool GriechenlandValidator::isValid(const std::string& x) const {
    if (x.size() != 9) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    // The second modulus turns remainder 10 into check digit 0: 000100000 sums to 32, 32 % 11 is
    // 10, and 10 % 10 is 0.
    return !d.empty() && d[8] == weightedSum(d, {256, 128, 64, 32, 16, 8, 4, 2}) % 11 % 10;
}

bool FinnlandValidator::isValid(const std::string& x) const {
    if (x.size() != 8) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    if (d.empty()) {
        return false;
    }
    const int r = weightedSum(d, {7, 9, 10, 5, 8, 4, 2}) % 11;
    // Remainder 1 would need the check digit 10, so such numbers are invalid, and remainder 0
    // gives 0. For 1000000 the sum is 7 and the check digit 4.
    return r != 1 && d[7] == (r == 0 ? 0 : 11 - r);
}

bool KroatienValidator::isValid(const std::string& x) const {
    if (x.size() != 11) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    return !d.empty() && d[10] == iso7064Mod11_10(d, 10);
}

bool UngarnValidator::isValid(const std::string& x) const {
    if (x.size() != 8) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    return !d.empty() && d[7] == check10(weightedSum(d, {9, 7, 3, 1, 9, 7, 3}));
}

bool ItalienValidator::isValid(const std::string& x) const {
    if (x.size() != 11) {
        return false;
    }
    const std::optional<std::int32_t> o = toInt(piece(x, 7, 10));
    // The eighth to tenth digits must be 001 to 100, 120, 121, 888 or 999; 000 is refused.
    if (!o || !((*o >= 1 && *o <= 100) || *o == 120 || *o == 121 || *o == 888 || *o == 999)) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    return !d.empty() && d[10] == check10(alternatingCrossSum(d, 0, 10, false));
}

bool LuxemburgValidator::isValid(const std::string& x) const {
    if (x.size() != 8) {
        return false;
    }
    const std::optional<std::int32_t> n = toInt(piece(x, 0, 6));
    const std::optional<std::int32_t> c = toInt(piece(x, 6, 8));
    // The check number is the plain remainder, 0 to 88, so endings from 89 to 99 never pass.
    // 100000 leaves 53, which makes 10000053 valid.
    return n && c && *n % 89 == *c;
}

bool MaltaValidator::isValid(const std::string& x) const {
    if (x.size() != 8) {
        return false;
    }
    const std::optional<std::int32_t> n = toInt(piece(x, 0, 6));
    const std::optional<std::int32_t> c = toInt(piece(x, 6, 8));
    // The lower bound shuts out leading zeros and 100000 itself.
    if (!n || !c || *n < 100001) {
        return false;
    }
    const std::vector<int> d = digitsToVector(piece(x, 0, 6));
    // The result lies between 1 and 37. 100001 sums to 3 + 9 = 12 and needs 25.
    return !d.empty() && *c == 37 - weightedSum(d, {3, 4, 6, 7, 8, 9}) % 37;
}

bool PolenValidator::isValid(const std::string& x) const {
    if (x.size() != 10) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    if (d.empty()) {
        return false;
    }
    const int r = weightedSum(d, {6, 5, 7, 2, 3, 4, 5, 6, 7}) % 11;
    // Remainder 10 cannot be written as one digit, so those numbers are invalid.
    return r != 10 && d[9] == r;
}

bool PortugalValidator::isValid(const std::string& x) const {
    if (x.size() != 9) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    if (d.empty()) {
        return false;
    }
    // c starts between 1 and 11, and both 10 and 11 become 0, so every remainder has a check digit
    // here.
    int c = 11 - weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    if (c >= 10) {
        c = 0;
    }
    return d[8] == c;
}

bool RumaenienValidator::isValid(const std::string& x) const {
    if (x.size() < 5 || x.size() > 10) {
        return false;
    }
    // Shorter numbers are filled with zeros on the left, so that the weights line up with the last
    // digits.
    const std::vector<int> d = digitsToVector(std::string(10 - x.size(), '0') + x);
    if (d.empty()) {
        return false;
    }
    // The product is taken before the modulus. 12340 sums to 7 + 10 + 9 + 8 = 34, and 340 % 11 =
    // 10 becomes 0.
    int c = 10 * weightedSum(d, {7, 5, 3, 2, 1, 7, 5, 3, 2}) % 11;
    if (c == 10) {
        c = 0;
    }
    return d[9] == c;
}

bool SchwedenValidator::isValid(const std::string& x) const {
    if (x.size() != 12) {
        return false;
    }
    const std::vector<int> d = digitsToVector(piece(x, 0, 10));
    // Here the digits at even offsets are the doubled ones, the reverse of the Austrian and
    // Italian rules.
    if (d.empty() || d[9] != check10(alternatingCrossSum(d, 0, 9, true))) {
        return false;
    }
    const std::optional<std::int32_t> suffix = toInt(piece(x, 10, 12));
    return suffix && *suffix == 1;
}

bool SlowenienValidator::isValid(const std::string& x) const {
    if (x.size() != 8) {
        return false;
    }
    const std::vector<int> d = digitsToVector(x);
    if (d.empty() || d[0] == 0) {
        return false;
    }
    const int c = 11 - weightedSum(d, {8, 7, 6, 5, 4, 3, 2}) % 11;
    // Remainder 0 gives c = 11 and is refused, while c = 10 becomes 0. 1000000 sums to 8 and needs
    // 3.
    return c != 11 && d[7] == (c == 10 ? 0 : c);
}

bool SlowakeiValidator::isValid(const std::string& x) const {
    if (x.size() != 10) {
        return false;
    }
    if (std::string_view("234789").find(x[2]) == std::string_view::npos || digitsToVector(x).empty()) {
        return false;
    }
    // Ten digits can exceed the 32-bit range, hence 64 bits. The lower bound refuses a leading
    // zero.
    const std::optional<std::int64_t> n = toInt64(x);
    return n && *n >= 1000000000 && *n % 11 == 0;
}

}  // namespace kavrelrules_54_0
