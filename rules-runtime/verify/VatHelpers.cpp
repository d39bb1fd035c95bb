/*
 * Supplies the small arithmetic and text operations from which the country rules are composed. Bad
 * input is reported through an empty vector or an empty optional rather than an exception, so
 * callers must test the result before they index or dereference it.
 */
#include "rules-runtime/verify/VatHelpers.h"

#include <boost/lexical_cast/try_lexical_convert.hpp>

namespace kavrelrules_54_0 {

std::vector<int> digitsToVector(std::string_view text) {
    std::vector<int> digits;
    digits.reserve(text.size());
    for (const char c : text) {
        if (!isDigitChar(c)) {
            return {};
        }
        digits.push_back(c - '0');
    }
    return digits;
}

std::optional<int> digitValue(char c) {
    if (!isDigitChar(c)) {
        return std::nullopt;
    }
    return c - '0';
}

// Gives the digit sum without doubling first: for 7, 1 + 2 * 2 = 5, as 14 gives 1 + 4.
int crossSumOfDouble(int v) { return v / 5 + 2 * (v % 5); }

bool isUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

namespace {

template <typename T>
std::optional<T> strictInteger(std::string_view text) {
    T value{};
    // The conversion must consume the whole text, so blanks, trailing characters, an empty text
    // and a value out of range all fail.
    if (!boost::conversion::try_lexical_convert(text.data(), text.size(), value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::int32_t> toInt(std::string_view text) { return strictInteger<std::int32_t>(text); }

std::optional<std::int64_t> toInt64(std::string_view text) { return strictInteger<std::int64_t>(text); }

std::optional<int> modOfDigitText(std::string_view text, int m) {
    int r = 0;
    for (const char c : text) {
        const std::optional<int> d = digitValue(c);
        if (!d) {
            return std::nullopt;
        }
        // Reducing at each digit keeps r below m, so texts too long for any integer type can be
        // handled.
        r = (10 * r + *d) % m;
    }
    return r;
}

// The outer remainder turns 10 into 0: a sum of 37 gives 3, a sum of 30 gives 0.
int check10(int sum) { return (10 - sum % 10) % 10; }

int weightedSum(const std::vector<int>& d, std::initializer_list<int> weights, std::size_t first) {
    int sum = 0;
    std::size_t i = first;
    for (const int w : weights) {
        if (i < d.size()) {
            sum += w * d[i];
        }
        ++i;
    }
    return sum;
}

int iso7064Mod11_10(const std::vector<int>& digits, std::size_t count) {
    int p = 10;
    for (std::size_t i = 0; i < count && i < digits.size(); ++i) {
        int s = (digits[i] + p) % 10;
        if (s == 0) {
            s = 10;
        }
        // s lies between 1 and 10, so p never becomes 0; the single digit 1 leaves p at 2 and
        // gives check digit 9.
        p = (2 * s) % 11;
    }
    return p == 1 ? 0 : 11 - p;
}

std::string_view piece(std::string_view text, std::size_t begin, std::size_t end) {
    // substr throws when it starts beyond the end; this guard returns an empty piece instead.
    if (begin >= text.size() || end <= begin) {
        return {};
    }
    return text.substr(begin, end - begin);
}

}  // namespace kavrelrules_54_0
