/*
 * Evaluates one comparison, picked by a numeric operator code, for numbers, date-times, date
 * ranges and texts. Numbers, date-times and texts settle missing operands first, so an unknown
 * code raises only when both operands have a value. Numbers yield a graded truth value, because
 * their bound marks can leave a true result uncertain; the others yield a plain bool. Ranges are
 * reduced to two date-time comparisons, one for the starts and one for the ends.
 */
#include "rules-runtime/values/Compare.h"

#include <stdexcept>

namespace kavrelrules_54_0 {

namespace {

const char CODE_ERROR_PREFIX[] = "Fehlerhafte Codeerzeugung: ";

[[noreturn]] void throwUnknownOperator(int code, bool withLineBreak) {
    std::string message(CODE_ERROR_PREFIX);
    message.append("Unbekannter Vergleichsoperator <").append(std::to_string(code)).append(">");
    if (withLineBreak) {
        message.push_back('\n');
    }
    throw std::runtime_error(message);
}

bool isOrderCode(int code) { return code == 0 || code == 2 || code == 4 || code == 5; }

bool isToleranceCode(int code) { return code >= 8 && code <= 11; }

// Expects a code from 8 to 11; the default branch stands for 11.
int toleranceOf(int code) {
    switch (code) {
        case 8: return 10;
        case 9: return 5;
        case 10: return 2;
        default: return 1;
    }
}

}  // namespace

TruthValue compareNumbers(const int& code, const ZALRationalNumber& a, const ZALRationalNumber& b) {
    if (a.isUndefined() || b.isUndefined() || a.isAbsent() || b.isAbsent()) {
        return TRUTH_FALSE;
    }
    bool holds = false;
    switch (code) {
        case 0: holds = ZALRationalNumber::greaterThan(a, b); break;
        case 1: holds = ZALRationalNumber::notEquals(a, b); break;
        case 2: holds = ZALRationalNumber::lessThan(a, b); break;
        case 3: holds = ZALRationalNumber::equals(a, b); break;
        case 4: holds = ZALRationalNumber::greaterOrEqual(a, b); break;
        case 5: holds = ZALRationalNumber::lessOrEqual(a, b); break;
        case 8:
        case 9:
        case 10:
        case 11: {
            // The distance must exceed the tolerance strictly: with code 9, the values 17 and 12
            // are 5 apart and the comparison fails, while 17.5 and 12 pass.
            const ZALRationalNumber difference = ZALRationalNumber::abs(ZALRationalNumber::subtract(a, b));
            const ZALRationalNumber tolerance =
                ZALRationalNumber::fromInt(toleranceOf(code), false, false, false, false);
            holds = ZALRationalNumber::greaterThan(difference, tolerance);
            break;
        }
        default: throwUnknownOperator(code, false);
    }
    if (!holds) {
        return TRUTH_FALSE;
    }
    // The comparison holds from here on, so the marks only decide whether it holds for certain.
    // With code 0, a = 12 and b = 10, an a that may be too high could really be 9, which gives a
    // reservation; an a that may only be too low would just widen the gap.
    const bool aL = a.mayBeTooLow();
    const bool aH = a.mayBeTooHigh();
    const bool bL = b.mayBeTooLow();
    const bool bH = b.mayBeTooHigh();
    bool reservation = false;
    switch (code) {
        case 0:
        case 4: reservation = aH || bL; break;
        case 2:
        case 5: reservation = aL || bH; break;
        case 3: reservation = aH || bH || aL || bL; break;
        default:  // 1 and 8 to 11
            // These codes need the operands to be apart, so the risk is that they really lie
            // closer together: the smaller one may be too low or the larger one too high.
            reservation = ZALRationalNumber::lessThan(a, b) ? (aL || bH) : (aH || bL);
            break;
    }
    return reservation ? TRUTH_TRUE_WITH_RESERVATION : TRUTH_TRUE;
}

bool compareDateTimes(const int& code, const DateTime& a, const DateTime& b) {
    if (a.is_not_a_date_time() || b.is_not_a_date_time()) {
        return false;
    }
    switch (code) {
        case 0: return a > b;
        case 1: return a != b;
        case 2: return a < b;
        case 3: return a == b;
        case 4: return a >= b;
        case 5: return a <= b;
        default: throwUnknownOperator(code, true);
    }
}

bool compareDateRanges(const int& code, const ZALDateRange& a, const ZALDateRange& b) {
    const bool starts = compareDateTimes(code, a.start(), b.start());
    const bool ends = compareDateTimes(code, a.end(), b.end());
    if (code == 1) {
        return starts || ends;
    }
    if (code == 3) {
        return starts && ends;
    }
    if (isOrderCode(code)) {
        throw std::runtime_error(std::string(CODE_ERROR_PREFIX) +
                                 "Bei Date-Ranges sind nur die Vergleichsoperatoren '==' und '!=' erlaubt.");
    }
    // compareDateTimes refuses codes above 5 itself once both of its operands have a value, so
    // this message appears only when the start pair and the end pair each lack one.
    if (isToleranceCode(code)) {
        throw std::runtime_error(std::string(CODE_ERROR_PREFIX) + "Aufruf eines ToleranzVergleichs mit Date-Ranges");
    }
    throwUnknownOperator(code, true);
}

bool compareStrings(const int& code, const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) {
        return false;
    }
    if (code == 1) {
        return a != b;
    }
    if (code == 3) {
        return a == b;
    }
    if (isOrderCode(code)) {
        throw std::runtime_error(std::string(CODE_ERROR_PREFIX) +
                                 "Bei Strings sind nur die Vergleichsoperatoren '==' und '!=' erlaubt.");
    }
    if (isToleranceCode(code)) {
        throw std::runtime_error(std::string(CODE_ERROR_PREFIX) +
                                 "Aufruf eines ToleranzVergleichs mit Stringparametern");
    }
    throwUnknownOperator(code, true);
}

}  // namespace kavrelrules_54_0
