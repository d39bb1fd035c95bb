#pragma once

// The existence index of a run: every prefix of the index vector (instance
// index followed by the indices) of every stored identifier. A walk over a
// large index space asks it whether any data lies under a prefix, so that it
// skips empty branches instead of visiting every combination of rows.
//
// A query can name one position as a wildcard (index -4). The copies of the
// registered vectors with that position set to -4 are made on the first query
// for the position and kept, so every query is one hash lookup afterwards.

#include "rules-runtime/data/RuntimeIdentifiers.h"

#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

namespace kavrelrules_54_0 {

class ExistenceIndex {
public:
    ExistenceIndex() = default;
    ExistenceIndex(const ExistenceIndex&) = default;
    ExistenceIndex& operator=(const ExistenceIndex&) = default;
    ExistenceIndex(ExistenceIndex&&) noexcept = default;
    ExistenceIndex& operator=(ExistenceIndex&&) noexcept = default;

    // Enters every prefix of [instance index, indices...], the instance alone included.
    void registerIdentifier(const RtInternalIdentifier& identifier);

    // Whether some registered vector begins with prefix. level -1: the prefix
    // is looked up as it is. Otherwise position level + 1 is a wildcard,
    // except when it is the prefix's last position (which is then compared
    // as it is).
    bool contains(const std::vector<int>& prefix, std::int32_t level);

    // The number of layers (the length of the longest registered vector).
    std::size_t layerCount() const noexcept { return layers_.size(); }

private:
    using Layer = std::unordered_set<std::vector<int>, IndexVectorHash>;

    bool lookup(const std::vector<int>& v) const;
    void expandPosition(std::size_t position);

    // Layer k holds the vectors of length k + 1.
    std::vector<Layer> layers_;
    std::set<std::int32_t> expandedPositions_;
    std::vector<int> prefix_;
};

}  // namespace kavrelrules_54_0
