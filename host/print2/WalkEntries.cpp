/*
 * Looks up a path's entries once, builds the parallel key list then, and answers searches by
 * bisecting on the instance and scanning its rows.
 */
#include "WalkEntries.h"

#include <algorithm>

namespace ravo::print2::detail {

namespace {

struct ByUsb {
    bool operator()(const WalkEntries::Key& k, int usb) const { return k.usb < usb; }
    bool operator()(int usb, const WalkEntries::Key& k) const { return usb < k.usb; }
};

}  // namespace

std::span<const WalkEntries::Key> WalkEntries::Path::ofUsb(int usb) const {
    const auto [begin, end] = std::equal_range(keys.begin(), keys.end(), usb, ByUsb{});
    return {begin, end};
}

const DataEntry* WalkEntries::Path::find(int usb, int mziRow) const {
    if (entries == nullptr) return nullptr;
    const std::span<const Key> run = ofUsb(usb);
    for (const Key& key : run) {
        if (mziRow > 0 && key.row != mziRow) continue;
        // `run` is a view into `keys`, so the distance of `key` from its start is the entry's
        // index; this needs one key per entry in the same order.
        return &(*entries)[static_cast<std::size_t>(&key - keys.data())];
    }
    return nullptr;
}

const WalkEntries::Path& WalkEntries::of(const std::string& path) {
    const auto [known, added] = paths_.try_emplace(path);
    Path& found = known->second;
    // A path without data is remembered too and not asked for again.
    if (added && service_ != nullptr) {
        found.entries = service_->entriesOf(path);
        if (found.entries != nullptr) {
            found.keys.reserve(found.entries->size());
            for (const DataEntry& entry : *found.entries) {
                found.keys.push_back({entry.usb, entry.indices.empty() ? 0 : entry.indices.back()});
            }
        }
    }
    return found;
}

}  // namespace ravo::print2::detail
