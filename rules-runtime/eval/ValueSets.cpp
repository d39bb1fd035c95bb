/*
 * Orders rule numbers and field references, so that sorted containers can hold them and recognise
 * duplicates.
 */
#include "rules-runtime/eval/ValueSets.h"

#include "rules-runtime/values/ZALRationalNumber.h"

#include <functional>

namespace kavrelrules_54_0 {

bool RuleNumberOrder::operator()(const ZALRationalNumber& a, const ZALRationalNumber& b) const {
    // Undefined numbers come first and count as equal among themselves; lessThan sees only defined
    // ones.
    if (a.isUndefined() || b.isUndefined()) return a.isUndefined() && !b.isUndefined();
    return ZALRationalNumber::lessThan(a, b);
}

bool FieldRefOrder::operator()(const FieldRef& a, const FieldRef& b) const {
    if (a.name() != b.name()) return a.name() < b.name();
    if (a.nameKind() != b.nameKind()) return a.nameKind() < b.nameKind();
    if (a.first() != b.first()) return a.first() < b.first();
    if (a.levels() != b.levels()) return a.levels() < b.levels();
    if (a.pathText() != b.pathText()) return a.pathText() < b.pathText();
    if (a.useOuterState() != b.useOuterState()) return !a.useOuterState();
    // Filters are told apart by address, not content; std::less orders even unrelated pointers,
    // which plain < does not guarantee.
    return std::less<const IterationFilter*>()(a.filter(), b.filter());
}

}  // namespace kavrelrules_54_0
