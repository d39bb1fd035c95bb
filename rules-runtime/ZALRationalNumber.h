#pragma once

// Exact rational numbers of the rules with their four marks.

#include "rules-runtime/ZALValue.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace kavrelrules_54_0 {

class IFormatDefinition;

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

// A rule number: an optional exact value with the marks absent, may be too
// low, may be too high and empty. Arithmetic never raises for undefined
// operands or a zero divisor; it yields an undefined number.
class ZALRationalNumber final : public ZALValue {
public:
    ZALRationalNumber(const ZALRationalNumber&) = default;
    ZALRationalNumber(ZALRationalNumber&&) = default;
    ZALRationalNumber& operator=(const ZALRationalNumber&) = default;
    ZALRationalNumber& operator=(ZALRationalNumber&&) = default;
    ~ZALRationalNumber() override;

    // --- construction
    // A decimal literal of the rules ("500", "0,5"); all marks false. Raises
    // the parse errors of parseDecimal.
    static ZALRationalNumber fromLiteral(const std::string& text);
    // A field value read with the field's format. Defined together with the
    // number format, which alone can tell whether a format is a number format.
    static ZALRationalNumber fromString(const ZALString& value, const IFormatDefinition* format);
    // The reading of a field value behind fromString: numberFormatAllowsNegative
    // is the number format's "negative values allowed" flag, or nullopt when
    // the field's format is not a number format (or the field has none).
    static ZALRationalNumber fromFieldValue(const ZALString& value, std::optional<bool> numberFormatAllowsNegative);
    static ZALRationalNumber fromParts(const RationalNumber& value, bool absent, bool mayBeTooLow, bool mayBeTooHigh,
                                       bool empty);
    static ZALRationalNumber fromInt(std::int32_t value, bool absent, bool mayBeTooLow, bool mayBeTooHigh, bool empty);

    // --- access
    const RationalNumber& value() const { return value_; }
    bool mayBeTooLow() const { return mayBeTooLow_; }
    bool mayBeTooHigh() const { return mayBeTooHigh_; }
    bool isAbsent() const override { return absent_; }
    bool isMarkedEmpty() const override { return mayBeTooLow_ || mayBeTooHigh_; }
    bool hasValue() const override { return !empty_; }
    bool isUndefined() const { return !value_.hasValue(); }
    // value < 0; an undefined number counts as negative.
    bool isNegative() const;
    // value > 0; false for an undefined number.
    bool isPositive() const;
    // RationalNumber::getInt of the value (DivisionByZero when undefined).
    std::int32_t toInt() const;
    // toInt() is even (DivisionByZero when undefined).
    bool isEven() const;

    // --- arithmetic
    static ZALRationalNumber add(const ZALRationalNumber& a, const ZALRationalNumber& b);
    static ZALRationalNumber subtract(const ZALRationalNumber& a, const ZALRationalNumber& b);
    static ZALRationalNumber multiply(const ZALRationalNumber& a, const ZALRationalNumber& b);
    static ZALRationalNumber divide(const ZALRationalNumber& a, const ZALRationalNumber& b);
    static ZALRationalNumber max(const ZALRationalNumber& a, const ZALRationalNumber& b);
    static ZALRationalNumber min(const ZALRationalNumber& a, const ZALRationalNumber& b);
    static ZALRationalNumber power(const ZALRationalNumber& a, const ZALRationalNumber& b);
    static ZALRationalNumber abs(const ZALRationalNumber& a);
    static ZALRationalNumber reciprocal(const ZALRationalNumber& a);

    // --- rounding (mode 0 half away from zero, 1 away from zero, 2 toward
    // zero, 3 toward plus infinity, 4 toward minus infinity); keeps absent and
    // the bound marks, clears empty.
    static ZALRationalNumber round(const ZALRationalNumber& a, std::uint32_t places, int mode);
    static ZALRationalNumber roundMode0(const ZALRationalNumber& a, std::uint32_t places);
    static ZALRationalNumber roundMode3(const ZALRationalNumber& a, std::uint32_t places);
    static ZALRationalNumber roundMode4(const ZALRationalNumber& a, std::uint32_t places);

    // --- plain comparisons of the exact values; false when either is undefined.
    static bool equals(const ZALRationalNumber& a, const ZALRationalNumber& b);
    static bool notEquals(const ZALRationalNumber& a, const ZALRationalNumber& b);
    static bool lessThan(const ZALRationalNumber& a, const ZALRationalNumber& b);
    static bool lessOrEqual(const ZALRationalNumber& a, const ZALRationalNumber& b);
    static bool greaterThan(const ZALRationalNumber& a, const ZALRationalNumber& b);
    static bool greaterOrEqual(const ZALRationalNumber& a, const ZALRationalNumber& b);

private:
    ZALRationalNumber(RationalNumber value, bool absent, bool mayBeTooLow, bool mayBeTooHigh, bool empty);

    RationalNumber value_;
    bool absent_;
    bool mayBeTooLow_;
    bool mayBeTooHigh_;
    bool empty_;
};

// The rational 0.
const RationalNumber& ZERO_RATIONAL();
// No rational (numerator 0 over denominator 0).
const RationalNumber& NO_RATIONAL();
// 0; not absent; may be too low and too high; empty.
const ZALRationalNumber& EMPTY_NUMBER();
// 0; absent; no other mark.
const ZALRationalNumber& ABSENT_NUMBER();
// No rational; no mark.
const ZALRationalNumber& UNDEFINED_NUMBER();
// The base of the powers of ten.
const BigInt& TEN();

}  // namespace kavrelrules_54_0
