#pragma once

// Exact rational numbers of the rules with their four marks.

#include "rules-runtime/values/RationalNumber.h"
#include "rules-runtime/values/ZALValue.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace kavrelrules_54_0 {

class IFormatDefinition;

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

// 0; not absent; may be too low and too high; empty.
const ZALRationalNumber& EMPTY_NUMBER();
// 0; absent; no other mark.
const ZALRationalNumber& ABSENT_NUMBER();
// No rational; no mark.
const ZALRationalNumber& UNDEFINED_NUMBER();

}  // namespace kavrelrules_54_0
