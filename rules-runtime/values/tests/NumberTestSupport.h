#pragma once

// Small builders and text forms of exact numbers for the value tests.

#include "rules-runtime/values/DecimalText.h"
#include "rules-runtime/values/ZALRationalNumber.h"

#include <ostream>
#include <string>

namespace kavrelrules_54_0::number_test {

// "NaN", "n" or "n/d".
inline std::string ratText(const RationalNumber& r) {
    if (!r.hasValue()) {
        return "NaN";
    }
    return r.get().str();
}

// The value followed by the set marks: A absent, L may be too low, H may be
// too high, E empty; e.g. "0 LHE" or "7/2".
inline std::string describe(const ZALRationalNumber& n) {
    std::string marks;
    if (n.isAbsent()) {
        marks += 'A';
    }
    if (n.mayBeTooLow()) {
        marks += 'L';
    }
    if (n.mayBeTooHigh()) {
        marks += 'H';
    }
    if (!n.hasValue()) {
        marks += 'E';
    }
    std::string text = ratText(n.value());
    if (!marks.empty()) {
        text += ' ';
        text += marks;
    }
    return text;
}

// A number from a decimal text and a set of marks written as in describe.
inline ZALRationalNumber num(const char* decimal, const std::string& marks = "") {
    const bool absent = marks.find('A') != std::string::npos;
    const bool low = marks.find('L') != std::string::npos;
    const bool high = marks.find('H') != std::string::npos;
    const bool empty = marks.find('E') != std::string::npos;
    return ZALRationalNumber::fromParts(parseDecimal(std::string(decimal)), absent, low, high, empty);
}

}  // namespace kavrelrules_54_0::number_test

namespace kavrelrules_54_0 {

inline void PrintTo(const RationalNumber& r, std::ostream* os) { *os << number_test::ratText(r); }

inline void PrintTo(const ZALRationalNumber& n, std::ostream* os) { *os << number_test::describe(n); }

}  // namespace kavrelrules_54_0
