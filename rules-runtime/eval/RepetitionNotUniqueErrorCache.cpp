/*
 * Enters each pair under both of its index vectors, so that a single lookup by either one finds
 * the repetition and its partners.
 */
#include "rules-runtime/eval/RepetitionNotUniqueErrorCache.h"

namespace kavrelrules_54_0 {

RepetitionNotUniqueErrorCache::~RepetitionNotUniqueErrorCache() = default;

void RepetitionNotUniqueErrorCache::addPair(const std::vector<int>& a, const std::vector<int>& b) {
    auto& ofA = pairs_[a];
    ofA.insert(a);
    ofA.insert(b);
    auto& ofB = pairs_[b];
    ofB.insert(a);
    ofB.insert(b);
}

// The filled mark goes with the pairs; otherwise an empty cache would pass as filled.
void RepetitionNotUniqueErrorCache::clear() {
    pairs_.clear();
    filled_ = false;
}

const std::unordered_set<std::vector<int>, IndexVectorHash>* RepetitionNotUniqueErrorCache::partnersOf(
    const std::vector<int>& v) const {
    const auto it = pairs_.find(v);
    return it == pairs_.end() ? nullptr : &it->second;
}

}  // namespace kavrelrules_54_0
