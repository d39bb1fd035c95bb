#pragma once

// The ordered collections the rule operations take and build: sets and
// multisets of rule numbers, sets of rule texts and of plain texts, and the
// map from a leading field reference to the references of its group.
//
// Rule numbers are ordered by RuleNumberOrder, a strict total order by value:
// an undefined number orders before every defined one and is equivalent only
// to another undefined one; the marks take no part. Rule texts are ordered
// byte-wise by their texts; the marks take no part either.

#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/values/ZALValue.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

class ZALRationalNumber;

// Defined out of line, so that this header needs no exact-number header:
// users of the number sets include "rules-runtime/values/ZALRationalNumber.h".
struct RuleNumberOrder {
    bool operator()(const ZALRationalNumber& a, const ZALRationalNumber& b) const;
};

// An ordered set of rule numbers: numbers of equal value are one member.
using RuleNumberSet = std::set<ZALRationalNumber, RuleNumberOrder>;
// An ordered multiset of rule numbers: numbers of equal value are all kept.
using RuleNumberMultiset = std::multiset<ZALRationalNumber, RuleNumberOrder>;

struct RuleStringOrder {
    bool operator()(const ZALString& a, const ZALString& b) const { return ZALString::compare(a, b); }
};

// An ordered set of rule texts (a literal set of the rules).
using RuleStringSet = std::set<ZALString, RuleStringOrder>;

// An ordered set of plain texts.
using TextSet = std::set<std::string>;

// A strict total order of field references: by name, name kind, first level,
// further levels, path text, the outer-state flag and the filter; the
// semantic index template takes no part.
struct FieldRefOrder {
    bool operator()(const FieldRef& a, const FieldRef& b) const;
};

// Groups of references by their leading reference (the rows come from the
// leading reference, the members are tested in each row).
using FieldRefGroups = std::map<FieldRef, std::vector<FieldRef>, FieldRefOrder>;

}  // namespace kavrelrules_54_0
