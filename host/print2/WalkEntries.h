#pragma once

// The data entries of the paths the walk of the running data follows. Each
// path is looked up once per document, and beside its entries lies a compact
// list of the instance and row of each, so that finding a participant's or a
// row's entry halves a small array instead of the entries themselves.

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ravo/print2/DataSetServiceRaVoDataImpl.h"

namespace ravo::print2::detail {

class WalkEntries {
public:
    struct Key {
        int usb = -2;  // the sub-area instance
        int row = 0;   // the last index of the entry, 0 for an entry without indices
    };

    struct Path {
        const std::vector<DataEntry>* entries = nullptr;  // null: no data for the path
        std::vector<Key> keys;                            // one per entry, in their order

        // The keys of one instance (the entries are sorted by instance and indices).
        [[nodiscard]] std::span<const Key> ofUsb(int usb) const;
        // The first entry of the instance, of the row `mziRow` when it is above 0; null when there is none.
        [[nodiscard]] const DataEntry* find(int usb, int mziRow) const;
    };

    explicit WalkEntries(const DataSetServiceRaVoDataImpl* service = nullptr) : service_(service) {}
    void setService(const DataSetServiceRaVoDataImpl* service) {
        service_ = service;
        paths_.clear();
    }

    // The entries of a path; the reference stays valid for the document.
    const Path& of(const std::string& path);

private:
    const DataSetServiceRaVoDataImpl* service_;
    std::unordered_map<std::string, Path> paths_;
};

}  // namespace ravo::print2::detail
