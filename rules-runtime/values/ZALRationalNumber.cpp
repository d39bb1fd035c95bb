/*
 * Calculates with exact rationals that carry an absent flag, an empty flag and two marks saying
 * that the value may be too low or too high. The arithmetic operations return the undefined number
 * as soon as an operand has no value; otherwise they compute the exact result and derive its marks
 * from the operands' marks and signs. Absence spreads from either operand of a two-operand
 * calculation. Comparisons look at the values alone.
 */
#include "rules-runtime/values/ZALRationalNumber.h"

#include "rules-runtime/values/DecimalText.h"
#include "rules-runtime/values/RationalOrder.h"
#include "rules-runtime/values/RationalSum.h"

#include <utility>

namespace kavrelrules_54_0 {

namespace {

// Callers rule out a missing value first, so the sign is taken of a real number.
int signOf(const RationalNumber& r) { return r.get().sign(); }

bool hasMark(const ZALRationalNumber& x) { return x.mayBeTooLow() || x.mayBeTooHigh(); }

// Bound marks of a product. side(x, y): y > 0 and x too low, or y < 0 and x too high.
bool productTooLow(bool aL, bool aH, int signA, bool bL, bool bH, int signB) {
    // A negative factor reverses the direction of an error: 3 that may be too high, times -2,
    // gives -6, and if the 3 is really 2 the product is -4, so -6 is too low. A zero factor passes
    // on no mark from the other side here.
    const auto side = [](bool xL, bool xH, int signY) { return (signY > 0 && xL) || (signY < 0 && xH); };
    // The two paired terms hold whatever the signs are. They matter when both factors are 0: if
    // both may be too low, the true product may be above 0.
    return (aL && bL) || (aH && bH) || side(aL, aH, signB) || side(bL, bH, signA);
}

bool productTooHigh(bool aL, bool aH, int signA, bool bL, bool bH, int signB) {
    // The mirror image of the case above: 3 that may be too low, times -2, gives -6, which is too
    // high if the 3 is really 4.
    const auto other = [](bool xL, bool xH, int signY) { return (signY > 0 && xH) || (signY < 0 && xL); };
    return (aL && bH) || (aH && bL) || other(aL, aH, signB) || other(bL, bH, signA);
}

}  // namespace

ZALRationalNumber::ZALRationalNumber(RationalNumber value, bool absent, bool mayBeTooLow, bool mayBeTooHigh, bool empty)
    : value_(std::move(value)),
      absent_(absent),
      mayBeTooLow_(mayBeTooLow),
      mayBeTooHigh_(mayBeTooHigh),
      empty_(empty) {}

ZALRationalNumber::~ZALRationalNumber() = default;

ZALRationalNumber ZALRationalNumber::fromLiteral(const std::string& text) {
    return ZALRationalNumber(parseDecimal(text), false, false, false, false);
}

ZALRationalNumber ZALRationalNumber::fromFieldValue(const ZALString& value,
                                                    std::optional<bool> numberFormatAllowsNegative) {
    // An ordinary field is parsed and gets no bound marks; its empty flag only records that the
    // text had no characters.
    if (!value.isAbsent() && !value.isMarkedEmpty()) {
        return ZALRationalNumber(parseDecimal(value.text()), false, false, false, value.text().empty());
    }
    const bool markedEmpty = value.isMarkedEmpty();
    // A field marked empty counts as 0, which may be too low. It may be too high only if the field
    // can hold negative numbers, and that is assumed when the format gives no answer. An absent
    // field without the empty mark gets neither bound mark.
    const bool tooHigh = markedEmpty && numberFormatAllowsNegative.value_or(true);
    return ZALRationalNumber(ZERO_RATIONAL(), value.isAbsent(), markedEmpty, tooHigh, value.text().empty());
}

ZALRationalNumber ZALRationalNumber::fromParts(const RationalNumber& value, bool absent, bool mayBeTooLow,
                                               bool mayBeTooHigh, bool empty) {
    return ZALRationalNumber(value, absent, mayBeTooLow, mayBeTooHigh, empty);
}

ZALRationalNumber ZALRationalNumber::fromInt(std::int32_t value, bool absent, bool mayBeTooLow, bool mayBeTooHigh,
                                             bool empty) {
    return ZALRationalNumber(RationalNumber(BigRational(value)), absent, mayBeTooLow, mayBeTooHigh, empty);
}

// An undefined number counts as negative here, and isPositive is false for it, so code that
// branches on the sign must test for undefined separately if it matters.
bool ZALRationalNumber::isNegative() const { return isUndefined() || signOf(value_) < 0; }

bool ZALRationalNumber::isPositive() const { return !isUndefined() && signOf(value_) > 0; }

std::int32_t ZALRationalNumber::toInt() const { return value_.getInt(); }

// The test uses the converted integer, not the exact rational. Comparing the remainder with 0 also
// works below zero, where -3 % 2 is -1.
bool ZALRationalNumber::isEven() const { return toInt() % 2 == 0; }

ZALRationalNumber ZALRationalNumber::add(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    if (a.isUndefined() || b.isUndefined()) {
        return UNDEFINED_NUMBER();
    }
    // Errors in a sum keep their direction, so each mark passes straight through. The result is
    // empty only if both operands are.
    return ZALRationalNumber(RationalNumber(sumOf(a.value_.get(), b.value_.get())), a.absent_ || b.absent_,
                             a.mayBeTooLow_ || b.mayBeTooLow_, a.mayBeTooHigh_ || b.mayBeTooHigh_,
                             a.empty_ && b.empty_);
}

ZALRationalNumber ZALRationalNumber::subtract(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    if (a.isUndefined() || b.isUndefined()) {
        return UNDEFINED_NUMBER();
    }
    // The marks of b change sides because b is taken away: in 5 - 2 = 3, a 2 that is really 3
    // makes the result 2, so 3 was too high.
    return ZALRationalNumber(RationalNumber(differenceOf(a.value_.get(), b.value_.get())), a.absent_ || b.absent_,
                             a.mayBeTooLow_ || b.mayBeTooHigh_, a.mayBeTooHigh_ || b.mayBeTooLow_,
                             a.empty_ && b.empty_);
}

ZALRationalNumber ZALRationalNumber::multiply(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    if (a.isUndefined() || b.isUndefined()) {
        return UNDEFINED_NUMBER();
    }
    const int signA = signOf(a.value_);
    const int signB = signOf(b.value_);
    return ZALRationalNumber(
        RationalNumber(a.value_.get() * b.value_.get()), a.absent_ || b.absent_,
        productTooLow(a.mayBeTooLow_, a.mayBeTooHigh_, signA, b.mayBeTooLow_, b.mayBeTooHigh_, signB),
        productTooHigh(a.mayBeTooLow_, a.mayBeTooHigh_, signA, b.mayBeTooLow_, b.mayBeTooHigh_, signB),
        a.empty_ && b.empty_);
}

ZALRationalNumber ZALRationalNumber::reciprocal(const ZALRationalNumber& a) {
    if (a.isUndefined()) {
        return UNDEFINED_NUMBER();
    }
    const int signA = signOf(a.value_);
    // For values of one sign the reciprocal falls as the value rises, so the marks change sides: 4
    // that is really 2 makes 1/4 too low. The extra terms cover a true value across zero: 4 that
    // is really -1 makes 1/4 too high, so a positive value that may be too high gets both marks.
    const bool tooLow = a.mayBeTooHigh_ || (signA < 0 && a.mayBeTooLow_);
    const bool tooHigh = a.mayBeTooLow_ || (signA > 0 && a.mayBeTooHigh_);
    RationalNumber value;  // the reciprocal of 0 has no value
    if (signA != 0) {
        value = RationalNumber(BigRational(1) / a.value_.get());
    }
    // For 0 the result has no value but keeps the flags and marks of a, whereas divide returns the
    // plain undefined number for a zero divisor.
    return ZALRationalNumber(std::move(value), a.absent_, tooLow, tooHigh, a.empty_);
}

ZALRationalNumber ZALRationalNumber::divide(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    if (a.isUndefined() || b.isUndefined()) {
        return UNDEFINED_NUMBER();
    }
    const int signB = signOf(b.value_);
    if (signB == 0) {
        return UNDEFINED_NUMBER();
    }
    const int signA = signOf(a.value_);
    // r = 1 / b with its own bound marks; r has the sign of b.
    const bool rL = b.mayBeTooHigh_ || (signB < 0 && b.mayBeTooLow_);
    // The same mark rules as in reciprocal, followed by the product rules. In 6 / 3 with a 3 that
    // may be too high, 1/3 gets both marks and so does the quotient 2.
    const bool rH = b.mayBeTooLow_ || (signB > 0 && b.mayBeTooHigh_);
    return ZALRationalNumber(RationalNumber(a.value_.get() / b.value_.get()), a.absent_ || b.absent_,
                             productTooLow(a.mayBeTooLow_, a.mayBeTooHigh_, signA, rL, rH, signB),
                             productTooHigh(a.mayBeTooLow_, a.mayBeTooHigh_, signA, rL, rH, signB),
                             a.empty_ && b.empty_);
}

ZALRationalNumber ZALRationalNumber::abs(const ZALRationalNumber& a) {
    if (a.isUndefined()) {
        return UNDEFINED_NUMBER();
    }
    const int signA = signOf(a.value_);
    const BigRational& v = a.value_.get();
    // Either mark can make the absolute value too low, since 3 that may be too high could really
    // be -5. It is too high only if the true value may lie nearer to zero: 3 that is really 2, or
    // -3 that is really -2.
    return ZALRationalNumber(RationalNumber(signA < 0 ? BigRational(-v) : v), a.absent_,
                             a.mayBeTooLow_ || a.mayBeTooHigh_,
                             (signA > 0 && a.mayBeTooHigh_) || (signA < 0 && a.mayBeTooLow_), a.empty_);
}

ZALRationalNumber ZALRationalNumber::max(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    if (a.isUndefined() || b.isUndefined()) {
        return UNDEFINED_NUMBER();
    }
    const bool equal = a.value_.get() == b.value_.get();
    const ZALRationalNumber& chosen = orderOf(b.value_.get(), a.value_.get()) < 0 ? a : b;
    // With equal values the maximum is too high only if both operands may be, because one reliable
    // operand already holds the result up. With different values the larger one decides. Too low
    // needs just one marked operand: in max(5, 3) the 3 may really be 8.
    const bool tooHigh = equal ? (a.mayBeTooHigh_ && b.mayBeTooHigh_) : chosen.mayBeTooHigh_;
    return ZALRationalNumber(chosen.value_, a.absent_ || b.absent_, a.mayBeTooLow_ || b.mayBeTooLow_, tooHigh,
                             a.empty_ && b.empty_);
}

ZALRationalNumber ZALRationalNumber::min(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    if (a.isUndefined() || b.isUndefined()) {
        return UNDEFINED_NUMBER();
    }
    const bool equal = a.value_.get() == b.value_.get();
    const ZALRationalNumber& chosen = orderOf(a.value_.get(), b.value_.get()) < 0 ? a : b;
    // The mirror of max: a tie needs both operands to be possibly too low, while either one that
    // may be too high marks the minimum.
    const bool tooLow = equal ? (a.mayBeTooLow_ && b.mayBeTooLow_) : chosen.mayBeTooLow_;
    return ZALRationalNumber(chosen.value_, a.absent_ || b.absent_, tooLow, a.mayBeTooHigh_ || b.mayBeTooHigh_,
                             a.empty_ && b.empty_);
}

ZALRationalNumber ZALRationalNumber::power(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    if (a.isUndefined() || b.isUndefined()) {
        return UNDEFINED_NUMBER();
    }
    const int signB = signOf(b.value_);
    const int signA = signOf(a.value_);
    if (signB < 0) {
        if (signA == 0) {
            return UNDEFINED_NUMBER();
        }
        // A negative exponent is turned into a positive one on the reciprocal, so 2 to the -3
        // becomes 1/2 to the 3 and the recursion goes one level deep. Multiplying by -1 also swaps
        // the bound marks of the exponent.
        return power(reciprocal(a), multiply(b, fromInt(-1, false, false, false, false)));
    }
    const BigRational& exponent = b.value_.get();
    // Fractional exponents and those above 1000 have no result here. The test comes before toInt,
    // so n is the exact exponent, from 0 to 1000.
    if (exponent > 1000 || boost::multiprecision::denominator(exponent) != 1) {
        return UNDEFINED_NUMBER();
    }
    const std::int32_t n = b.toInt();
    const bool nEven = n % 2 == 0;
    const bool nOdd = !nEven;
    const RationalNumber value = a.value_.pow(n);
    const bool resultIsZero = value.get() == 0;

    const bool aL = a.mayBeTooLow_;
    const bool aH = a.mayBeTooHigh_;
    const bool bL = b.mayBeTooLow_;
    const bool bH = b.mayBeTooHigh_;
    const BigRational& av = a.value_.get();
    bool tooLow = false;
    bool tooHigh = false;
    if (!hasMark(b)) {
        // With an exact exponent of 0 the base has no influence, so its marks are dropped. An even
        // power can be too low through either mark: 3 that is really -5 turns 9 into 25.
        if (signB != 0 && hasMark(a)) {
            tooLow = aL || nEven;
            tooHigh = (aH && (nOdd || signA > 0)) || ((aH || nEven) && signA < 0 && aL);
        }
    } else if (!hasMark(a)) {
        // Here only the exponent is uncertain, and the size of the base decides how the power
        // reacts. Above 1 it grows with the exponent, so the marks keep their sides; between 0 and
        // 1 it shrinks, so they swap: 1/2 squared is 1/4, but cubed it is 1/8.
        if (av > 1) {
            tooLow = bL;
            tooHigh = bH;
        } else if (av == 1) {
            tooLow = false;
            tooHigh = false;
        } else if (signA > 0) {  // 0 < a < 1
            tooLow = bH;
            tooHigh = bL;
        } else if (signA == 0) {
            tooLow = !(!bH && (signB > 0 || signB == 0));
            tooHigh = !bH && signB == 0;
        } else if (av > -1) {  // -1 < a < 0
            // With a negative base the sign of the power alternates: -2 cubed is -8 while the next
            // power is 16, so an odd n may be too low and an even n too high. The exponent's mark
            // adds the other side where the true power may have a larger magnitude.
            tooLow = bH || nOdd;
            tooHigh = bH || nEven;
        } else if (av == -1) {
            tooLow = nOdd;
            tooHigh = nEven;
        } else {  // a < -1
            tooLow = bL || nOdd;
            tooHigh = bL || nEven;
        }
    } else {
        tooLow = true;
        // With both operands uncertain, too high is excluded only for a base above 1 when both may
        // just be too low, because the power can then only grow.
        tooHigh = !(av > 1 && !bH && !aH);
    }
    // The empty flag of the base survives only if the power is 0; the exponent's empty flag plays
    // no part.
    return ZALRationalNumber(value, a.absent_ || b.absent_, tooLow, tooHigh, a.empty_ && resultIsZero);
}

ZALRationalNumber ZALRationalNumber::round(const ZALRationalNumber& a, std::uint32_t places, int mode) {
    if (a.isUndefined()) {
        return UNDEFINED_NUMBER();
    }
    // Rounding keeps the absent flag and the bound marks but clears the empty flag, even for an
    // empty operand.
    return ZALRationalNumber(roundToPlaces(a.value_, places, mode, TEN()), a.absent_, a.mayBeTooLow_, a.mayBeTooHigh_,
                             false);
}

ZALRationalNumber ZALRationalNumber::roundMode0(const ZALRationalNumber& a, std::uint32_t places) {
    return round(a, places, 0);
}

ZALRationalNumber ZALRationalNumber::roundMode3(const ZALRationalNumber& a, std::uint32_t places) {
    return round(a, places, 3);
}

ZALRationalNumber ZALRationalNumber::roundMode4(const ZALRationalNumber& a, std::uint32_t places) {
    return round(a, places, 4);
}

bool ZALRationalNumber::equals(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    return !a.isUndefined() && !b.isUndefined() && a.value_.get() == b.value_.get();
}

// This is not the negation of equals: with an undefined operand both are false. The ordering tests
// below behave alike, so a failed lessThan does not imply greaterOrEqual.
bool ZALRationalNumber::notEquals(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    return !a.isUndefined() && !b.isUndefined() && a.value_.get() != b.value_.get();
}

bool ZALRationalNumber::lessThan(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    return !a.isUndefined() && !b.isUndefined() && orderOf(a.value_.get(), b.value_.get()) < 0;
}

bool ZALRationalNumber::lessOrEqual(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    return !a.isUndefined() && !b.isUndefined() && orderOf(a.value_.get(), b.value_.get()) <= 0;
}

bool ZALRationalNumber::greaterThan(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    return !a.isUndefined() && !b.isUndefined() && orderOf(a.value_.get(), b.value_.get()) > 0;
}

bool ZALRationalNumber::greaterOrEqual(const ZALRationalNumber& a, const ZALRationalNumber& b) {
    return !a.isUndefined() && !b.isUndefined() && orderOf(a.value_.get(), b.value_.get()) >= 0;
}

// ---------------------------------------------------------------------------

const ZALRationalNumber& EMPTY_NUMBER() {
    // An empty number counts as 0 with both bound marks, so calculations with it pass the
    // uncertainty on.
    static const ZALRationalNumber value = ZALRationalNumber::fromParts(ZERO_RATIONAL(), false, true, true, true);
    return value;
}

const ZALRationalNumber& ABSENT_NUMBER() {
    static const ZALRationalNumber value = ZALRationalNumber::fromParts(ZERO_RATIONAL(), true, false, false, false);
    return value;
}

const ZALRationalNumber& UNDEFINED_NUMBER() {
    // It has neither flags nor marks, so an operation that returns it drops the absent and empty
    // flags of its operands.
    static const ZALRationalNumber value = ZALRationalNumber::fromParts(NO_RATIONAL(), false, false, false, false);
    return value;
}

}  // namespace kavrelrules_54_0
