#pragma once

// The cache of a rule that asks whether the values of its current repetition
// repeat in another repetition: filled once, on the rule's first state, with
// every repetition (index vector: instance index, then the indices) that has
// an equal partner; every later state is a lookup.

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/values/ZALRationalNumber.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kavrelrules_54_0 {

// The values of one repetition, one slot per reference in reference order: a
// text slot or (for a number field) a number slot, empty when the field is
// absent.
struct RepetitionValueTuple {
    std::vector<std::optional<std::string>> texts;
    std::vector<std::optional<ZALRationalNumber>> numbers;
};

class RepetitionNotUniqueErrorCache {
public:
    RepetitionNotUniqueErrorCache() = default;
    virtual ~RepetitionNotUniqueErrorCache();

    // Records a and b as partners of each other (a repetition paired with
    // itself records only itself).
    void addPair(const std::vector<int>& a, const std::vector<int>& b);
    // The repetition has a partner.
    bool contains(const std::vector<int>& v) const { return pairs_.count(v) != 0; }
    void clear();

    bool isFilled() const noexcept { return filled_; }
    void setFilled() noexcept { filled_ = true; }
    // The partners recorded for v (v included); null when it has none.
    const std::unordered_set<std::vector<int>, IndexVectorHash>* partnersOf(const std::vector<int>& v) const;

private:
    std::map<std::vector<int>, std::unordered_set<std::vector<int>, IndexVectorHash>> pairs_;
    bool filled_ = false;
};

}  // namespace kavrelrules_54_0
