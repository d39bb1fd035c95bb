/*
 * Keeps an exact fraction or the absence of one, and carries that absence through the arithmetic.
 * Division by zero is not raised where it arises but leaves the number without a value; only
 * reading it through get() or getInt() throws. pow() works on bare integers and leaves sign and
 * reduction to the two-argument constructor.
 */
#include "rules-runtime/values/RationalNumber.h"

namespace kavrelrules_54_0 {

DivisionByZero::DivisionByZero(const std::string& message) : std::runtime_error(message) {}
DivisionByZero::~DivisionByZero() = default;

RationalNumber::RationalNumber(const BigInt& numerator, const BigInt& denominator) {
    // The rational type of this Boost version refuses a negative denominator.
    if (denominator > 0) {
        value_ = BigRational(numerator, denominator);
    } else if (denominator < 0) {
        value_ = BigRational(BigInt(-numerator), BigInt(-denominator));
    }
}

const BigRational& RationalNumber::get() const {
    if (!value_) {
        throw std::logic_error("RationalNumber::get() called on NaN.");
    }
    return *value_;
}

std::int32_t RationalNumber::getInt() const {
    if (!value_) {
        throw DivisionByZero("RationalNumber::getInt() called on NaN.");
    }
    // Integer division of cpp_int truncates toward zero.
    const BigInt truncated = boost::multiprecision::numerator(*value_) / boost::multiprecision::denominator(*value_);
    // The clamp comes before the conversion, while the value still has arbitrary precision.
    if (truncated > INT32_MAX) {
        return INT32_MAX;
    }
    if (truncated < INT32_MIN) {
        return INT32_MIN;
    }
    return truncated.convert_to<std::int32_t>();
}

RationalNumber RationalNumber::pow(std::int64_t k) const {
    if (!value_) {
        return RationalNumber();
    }
    BigInt num = boost::multiprecision::numerator(*value_);
    BigInt den = boost::multiprecision::denominator(*value_);
    std::uint64_t exponent = 0;
    if (k < 0) {
        if (num == 0) {
            return RationalNumber();
        }
        // The swap can leave a negative denominator, which the constructor at the end puts right:
        // (-2/3) to the power -3 starts from 3 and -2, reaches 27 and -8, and becomes -27/8.
        std::swap(num, den);
        // Adding 1 before negating keeps the smallest 64-bit k from overflowing. For k = -3 this
        // is 2 + 1 = 3.
        exponent = static_cast<std::uint64_t>(-(k + 1)) + 1U;
    } else {
        exponent = static_cast<std::uint64_t>(k);
    }
    // Repeated squaring of numerator and denominator.
    BigInt resultNum = 1;
    BigInt resultDen = 1;
    while (exponent != 0) {
        // Each set bit multiplies in the current square. For 2/3 to the power 5 (binary 101) these
        // are 2/3 and 16/81, giving 32/243. Exponent 0 skips the loop and gives 1, even for base
        // 0.
        if ((exponent & 1U) != 0) {
            resultNum *= num;
            resultDen *= den;
        }
        exponent >>= 1U;
        // No square is needed after the last bit, and skipping it saves the largest
        // multiplication.
        if (exponent != 0) {
            num *= num;
            den *= den;
        }
    }
    return RationalNumber(resultNum, resultDen);
}

const RationalNumber& ZERO_RATIONAL() {
    static const RationalNumber value(BigInt(0), BigInt(1));
    return value;
}

const RationalNumber& NO_RATIONAL() {
    static const RationalNumber value(BigInt(0), BigInt(0));
    return value;
}

const BigInt& TEN() {
    static const BigInt value(10);
    return value;
}

}  // namespace kavrelrules_54_0
