#pragma once

// Comparisons of rule values by operator code: 0 >, 1 !=, 2 <, 3 =, 4 >=,
// 5 <=, and for numbers 8 to 11 the tolerance comparisons |a - b| > 10, 5, 2, 1.
// A code the operand type does not support raises std::runtime_error
// beginning "Fehlerhafte Codeerzeugung: ".

#include "rules-runtime/values/TruthValue.h"
#include "rules-runtime/values/ZALDate.h"
#include "rules-runtime/values/ZALRationalNumber.h"

#include <string>

namespace kavrelrules_54_0 {

// The truth value of the comparison: 2 when an operand is undefined or
// absent (whatever the code) or the comparison is false; 1 when it is true but
// a bound mark points in the direction that could make it false; else 0.
TruthValue compareNumbers(const int& code, const ZALRationalNumber& a, const ZALRationalNumber& b);

// False when either has no value (whatever the code); codes 0 to 5 only.
bool compareDateTimes(const int& code, const DateTime& a, const DateTime& b);

// Compares starts and ends with compareDateTimes; code 1: either differs,
// code 3: both equal; other codes are refused.
bool compareDateRanges(const int& code, const ZALDateRange& a, const ZALDateRange& b);

// False when either text is empty (whatever the code); codes 1 and 3 only.
bool compareStrings(const int& code, const std::string& a, const std::string& b);

}  // namespace kavrelrules_54_0
