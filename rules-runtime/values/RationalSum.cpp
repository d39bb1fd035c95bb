/*
 * Adds and subtracts fractions, trying 128-bit machine arithmetic first. smallSum() serves both
 * operations, with subtraction as a sign flip of the second operand, and reports false when the
 * parts exceed its limit. sumOf() and differenceOf() then fall back to the exact functions, so the
 * path taken does not change the value.
 */
#include "rules-runtime/values/RationalSum.h"

#include "rules-runtime/values/LowestTerms.h"
#include "rules-runtime/values/WordParts.h"

#include <cstdint>
#include <numeric>
#include <utility>

namespace kavrelrules_54_0 {

namespace {

using Wide = unsigned __int128;
using SignedWide = __int128;

// Parts at most this limit keep every product and sum below within 128 bits.
constexpr std::uint64_t SMALL_LIMIT = (std::uint64_t{1} << 62U) - 1;

// Euclid's algorithm. If a is smaller than b, the first round merely swaps them.
Wide wideGcd(Wide a, Wide b) {
    while (b != 0) {
        const Wide r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// Joins two 64-bit halves: 2^64 + 5 is built from high 1 and low 5.
BigInt bigOf(Wide value) {
    const auto high = static_cast<std::uint64_t>(value >> 64U);
    BigInt result(static_cast<std::uint64_t>(value));
    if (high != 0) {
        BigInt upper(high);
        upper <<= 64U;
        result += upper;
    }
    return result;
}

// a + b, or a - b when subtracting; false when a part is too large.
bool smallSum(const BigRational& a, const BigRational& b, bool subtracting, BigRational& result) {
    const BigInt& an = boost::multiprecision::numerator(a);
    const BigInt& bn = boost::multiprecision::numerator(b);
    WordParts w;
    if (!wordParts(a, b, w, SMALL_LIMIT)) {
        return false;
    }
    const auto [aNum, aDen, bNum, bDen] = w;
    // Scaling to the least common denominator keeps the numbers small. For 1/6 + 1/4 the common
    // divisor is 2 and the scales are 2 and 3, so the sum is (2 + 3) / 12.
    const std::uint64_t common = std::gcd(aDen, bDen);
    const std::uint64_t aScale = bDen / common;
    const std::uint64_t bScale = aDen / common;
    SignedWide left = static_cast<SignedWide>(static_cast<Wide>(aNum) * aScale);
    SignedWide right = static_cast<SignedWide>(static_cast<Wide>(bNum) * bScale);
    if (an.sign() < 0) {
        left = -left;
    }
    // The right side is negated when exactly one of the two holds, b negative or subtracting;
    // subtracting a negative b therefore adds.
    if ((bn.sign() < 0) != subtracting) {
        right = -right;
    }
    const SignedWide numerator = left + right;
    if (numerator == 0) {
        result = BigRational(0);
        return true;
    }
    Wide magnitude = numerator < 0 ? static_cast<Wide>(-numerator) : static_cast<Wide>(numerator);
    Wide denominator = static_cast<Wide>(bScale) * bDen;
    // The least common denominator alone does not guarantee lowest terms: 1/6 + 1/3 gives 3/6,
    // which the divisor 3 reduces to 1/2.
    const Wide reduce = wideGcd(magnitude, denominator);
    magnitude /= reduce;
    denominator /= reduce;
    BigInt top = bigOf(magnitude);
    if (numerator < 0) {
        top = -top;
    }
    // By now the two parts share no divisor, the denominator is positive and the sign sits in the
    // numerator.
    result = fromLowestTerms(std::move(top), bigOf(denominator));
    return true;
}

}  // namespace

BigRational exactSumOf(const BigRational& a, const BigRational& b) { return BigRational(a + b); }

BigRational exactDifferenceOf(const BigRational& a, const BigRational& b) { return BigRational(a - b); }

BigRational sumOf(const BigRational& a, const BigRational& b) {
    BigRational result;
    if (smallSum(a, b, false, result)) {
        return result;
    }
    return exactSumOf(a, b);
}

BigRational differenceOf(const BigRational& a, const BigRational& b) {
    BigRational result;
    if (smallSum(a, b, true, result)) {
        return result;
    }
    return exactDifferenceOf(a, b);
}

}  // namespace kavrelrules_54_0
