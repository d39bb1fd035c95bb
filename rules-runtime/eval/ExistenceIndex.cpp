#include "rules-runtime/eval/ExistenceIndex.h"

namespace kavrelrules_54_0 {

void ExistenceIndex::registerIdentifier(const RtInternalIdentifier& identifier) {
    const std::vector<int>& indices = identifier.getIndices();
    if (layers_.size() < indices.size() + 1) layers_.resize(indices.size() + 1);
    // The prefixes are built in a buffer; a layer copies only a prefix it does not hold yet.
    prefix_.clear();
    prefix_.push_back(identifier.getUsb());
    layers_[0].insert(prefix_);
    for (std::size_t k = 0; k < indices.size(); ++k) {
        prefix_.push_back(indices[k]);
        layers_[k + 1].insert(prefix_);
    }
}

bool ExistenceIndex::contains(const std::vector<int>& prefix, std::int32_t level) {
    if (level < 0) return lookup(prefix);
    const std::size_t p = static_cast<std::size_t>(level) + 1;
    if (expandedPositions_.count(static_cast<std::int32_t>(p)) == 0) expandPosition(p);
    // The entry at the prefix's last position is compared as it is.
    if (prefix.size() <= p + 1) return lookup(prefix);
    std::vector<int> copy = prefix;
    copy[p] = -4;
    return lookup(copy);
}

void ExistenceIndex::expandPosition(std::size_t position) {
    for (std::size_t j = position; j < layers_.size(); ++j) {
        std::vector<std::vector<int>> copies;
        copies.reserve(layers_[j].size());
        for (const std::vector<int>& v : layers_[j]) {
            std::vector<int> copy = v;
            copy[position] = -4;
            copies.push_back(std::move(copy));
        }
        for (std::vector<int>& copy : copies) layers_[j].insert(std::move(copy));
    }
    expandedPositions_.insert(static_cast<std::int32_t>(position));
}

bool ExistenceIndex::lookup(const std::vector<int>& v) const {
    if (v.empty() || layers_.size() < v.size()) return false;
    return layers_[v.size() - 1].count(v) != 0;
}

}  // namespace kavrelrules_54_0
