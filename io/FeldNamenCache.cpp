/*
 * Looks up and stores field names under one mutex held for the whole call; find hands out a copy,
 * so no caller keeps a reference into the map.
 */
#include "io/FeldNamenCache.h"

namespace ravo::zal2 {

bool FeldNamenCache::find(const kavrelrules_54_0::IMetaDatenartVZApp* metadata, const std::string& nr,
                          FeldName& out) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (metadata == nullptr || metadata != metadata_) {
        return false;
    }
    const auto known = names_.find(nr);
    if (known == names_.end()) {
        return false;
    }
    out = known->second;
    return true;
}

void FeldNamenCache::keep(const kavrelrules_54_0::IMetaDatenartVZApp* metadata, const std::string& nr,
                          const FeldName& name) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (metadata == nullptr || names_.size() >= kLimit) {
        return;
    }
    if (metadata_ == nullptr) {
        metadata_ = metadata;
    } else if (metadata != metadata_) {
        return;
    }
    // An entry already there stays as it is, so of two readings that keep the same number the
    // first wins.
    names_.emplace(nr, name);
}

}  // namespace ravo::zal2
