/*
 * Both operators branch on b and look at a only where b leaves the outcome open, which is why b is
 * validated before the first branch.
 */
#include "rules-runtime/values/TruthValue.h"

#include <stdexcept>

namespace kavrelrules_54_0 {

namespace {

void checkTruthValue(TruthValue value) {
    if (value != TRUTH_TRUE && value != TRUTH_TRUE_WITH_RESERVATION && value != TRUTH_FALSE) {
        throw std::invalid_argument("Invalid validation result type.");
    }
}

}  // namespace

TruthValue truthOr(TruthValue a, TruthValue b) {
    checkTruthValue(b);
    if (b == TRUTH_TRUE) {
        return TRUTH_TRUE;
    }
    if (b == TRUTH_TRUE_WITH_RESERVATION) {
        return a == TRUTH_TRUE ? TRUTH_TRUE : TRUTH_TRUE_WITH_RESERVATION;
    }
    // b is 2 here, the largest code, so a is already the smaller one: a = 1 gives 1.
    return a;
}

TruthValue truthAnd(TruthValue a, TruthValue b) {
    checkTruthValue(b);
    if (b == TRUTH_TRUE) {
        return a;
    }
    if (b == TRUTH_TRUE_WITH_RESERVATION) {
        return a == TRUTH_FALSE ? TRUTH_FALSE : TRUTH_TRUE_WITH_RESERVATION;
    }
    return TRUTH_FALSE;
}

}  // namespace kavrelrules_54_0
