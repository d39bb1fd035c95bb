/*
 * Makes a rational by moving both parts straight into the private fields of boost::rational, so no
 * normalisation runs and the caller's lowest terms are taken unchecked.
 */
#include "rules-runtime/values/LowestTerms.h"

#include <utility>

namespace kavrelrules_54_0 {

namespace {

using RationalParts = boost::rational<BigInt>;

// The members are private; an explicit instantiation may name them.
void assignLowestTerms(RationalParts& r, BigInt&& numerator, BigInt&& denominator);

template <BigInt RationalParts::*Numerator, BigInt RationalParts::*Denominator>
struct LowestTermsAccess {
    friend void assignLowestTerms(RationalParts& r, BigInt&& numerator, BigInt&& denominator) {
        r.*Numerator = std::move(numerator);
        r.*Denominator = std::move(denominator);
    }
};

// This instantiation supplies the body of assignLowestTerms declared above; without it the call in
// fromLowestTerms would have no definition.
template struct LowestTermsAccess<&RationalParts::num, &RationalParts::den>;

}  // namespace

BigRational fromLowestTerms(BigInt&& numerator, BigInt&& denominator) {
    BigRational value;
    assignLowestTerms(value.backend().data(), std::move(numerator), std::move(denominator));
    return value;
}

}  // namespace kavrelrules_54_0
