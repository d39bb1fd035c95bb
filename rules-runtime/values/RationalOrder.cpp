/*
 * Orders two rationals by the cheapest test that decides: first the signs, then cross products in
 * 128 bits, and the multiprecision comparison where wordParts() declines.
 */
#include "rules-runtime/values/RationalOrder.h"

#include "rules-runtime/values/WordParts.h"

#include <cstdint>

namespace kavrelrules_54_0 {

int exactOrderOf(const BigRational& a, const BigRational& b) {
    if (a < b) {
        return -1;
    }
    return b < a ? 1 : 0;
}

int orderOf(const BigRational& a, const BigRational& b) {
    const BigInt& an = boost::multiprecision::numerator(a);
    const BigInt& bn = boost::multiprecision::numerator(b);
    const int signA = an.sign();
    const int signB = bn.sign();
    if (signA != signB) {
        return signA < signB ? -1 : 1;
    }
    if (signA == 0) {
        return 0;
    }
    WordParts w;
    if (!wordParts(a, b, w)) {
        return exactOrderOf(a, b);
    }
    // Same sign: compare |a| and |b| by |a.num| × b.den against |b.num| × a.den.
    const unsigned __int128 left = static_cast<unsigned __int128>(w.aNum) * w.bDen;
    const unsigned __int128 right = static_cast<unsigned __int128>(w.bNum) * w.aDen;
    const int magnitudeOrder = left < right ? -1 : (left > right ? 1 : 0);
    // Among negatives the larger magnitude is the smaller number: for -1/2 and -1/3 the products
    // are 3 and 2, so the magnitude order 1 becomes -1.
    return signA > 0 ? magnitudeOrder : -magnitudeOrder;
}

}  // namespace kavrelrules_54_0
