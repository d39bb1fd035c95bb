#include "rules-runtime/eval/ExistenceIndex.h"

namespace kavrelrules_54_0 {

void ExistenceIndex::registerIdentifier(const RtInternalIdentifier& identifier) {
    const std::vector<int>& indices = identifier.getIndices();
    const std::size_t length = indices.size() + 1;
    if (layers_.size() < length) layers_.resize(length);
    const auto at = [&](std::size_t k) { return k == 0 ? identifier.getUsb() : indices[k - 1]; };
    // The prefixes are built in a buffer, which keeps the vector registered
    // last; the layers hold every prefix it shares with this one already.
    std::size_t shared = 0;
    while (shared < prefix_.size() && shared < length && prefix_[shared] == at(shared)) ++shared;
    prefix_.resize(shared);
    for (std::size_t k = shared; k < length; ++k) {
        prefix_.push_back(at(k));
        layers_[k].insert(prefix_);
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
