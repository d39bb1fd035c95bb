#include "rules-runtime/values/RationalOrder.h"

#include <cstdint>

namespace kavrelrules_54_0 {

namespace {

// The magnitude of an integer held in one machine word, or false.
bool wordMagnitude(const BigInt& value, std::uint64_t& magnitude) {
    const auto& backend = value.backend();
    if (backend.size() != 1) {
        return false;
    }
    magnitude = static_cast<std::uint64_t>(*backend.limbs());
    return true;
}

}  // namespace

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
    std::uint64_t aNum = 0;
    std::uint64_t aDen = 0;
    std::uint64_t bNum = 0;
    std::uint64_t bDen = 0;
    if (!wordMagnitude(an, aNum) || !wordMagnitude(boost::multiprecision::denominator(a), aDen) ||
        !wordMagnitude(bn, bNum) || !wordMagnitude(boost::multiprecision::denominator(b), bDen)) {
        return exactOrderOf(a, b);
    }
    // Same sign: compare |a| and |b| by |a.num| × b.den against |b.num| × a.den.
    const unsigned __int128 left = static_cast<unsigned __int128>(aNum) * bDen;
    const unsigned __int128 right = static_cast<unsigned __int128>(bNum) * aDen;
    const int magnitudeOrder = left < right ? -1 : (left > right ? 1 : 0);
    return signA > 0 ? magnitudeOrder : -magnitudeOrder;
}

}  // namespace kavrelrules_54_0
