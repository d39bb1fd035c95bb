#pragma once

// The optional exact rational behind the rule numbers, on Boost's arbitrary
// precision integers and rationals, and the error of converting a number
// without a value.

#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace kavrelrules_54_0 {

using BigInt = boost::multiprecision::cpp_int;
using BigRational = boost::multiprecision::cpp_rational;

// Raised by the integer conversion of a number without a value.
class DivisionByZero : public std::runtime_error {
public:
    explicit DivisionByZero(const std::string& message);
    DivisionByZero(const DivisionByZero&) = default;
    DivisionByZero& operator=(const DivisionByZero&) = default;
    ~DivisionByZero() override;
};

// An optional exact rational: a rational in lowest terms with a positive
// denominator, or no value ("NaN") where an operation has no exact result.
class RationalNumber {
public:
    // No value.
    RationalNumber() = default;
    RationalNumber(const BigRational& value) : value_(value) {}  // NOLINT: a rational is an optional rational
    RationalNumber(BigRational&& value) : value_(std::move(value)) {}  // NOLINT: as above
    // numerator / denominator in lowest terms; a zero denominator gives no value.
    RationalNumber(const BigInt& numerator, const BigInt& denominator);

    bool hasValue() const { return value_.has_value(); }
    // The exact value; only for a number that has one (std::logic_error otherwise).
    const BigRational& get() const;

    // Truncated toward zero and clamped to the 32-bit range; DivisionByZero
    // "RationalNumber::getInt() called on NaN." without a value.
    std::int32_t getInt() const;

    // Numerator and denominator each raised to k (k >= 0); k < 0 gives the
    // reciprocal raised to -k, and no value when the numerator is 0. No value stays no value.
    RationalNumber pow(std::int64_t k) const;

    // Same exact value, or both without a value.
    friend bool operator==(const RationalNumber& a, const RationalNumber& b) { return a.value_ == b.value_; }

private:
    std::optional<BigRational> value_;
};

// The rational 0.
const RationalNumber& ZERO_RATIONAL();
// No rational (numerator 0 over denominator 0).
const RationalNumber& NO_RATIONAL();
// The base of the powers of ten.
const BigInt& TEN();

}  // namespace kavrelrules_54_0
