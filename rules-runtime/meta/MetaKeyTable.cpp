#include "rules-runtime/meta/MetaKeyTable.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace kavrelrules_54_0 {

MetaKeyTable::MetaKeyTable(const char* const* keys) {
    if (keys == nullptr) return;
    for (const char* const* k = keys; *k != nullptr; ++k) {
        source_.emplace_back(*k);
        keys_.emplace(*k);
    }
    sorted_.assign(keys_.begin(), keys_.end());
    std::sort(sorted_.begin(), sorted_.end(), shorterFirst);
}

bool MetaKeyTable::shorterFirst(std::string_view a, std::string_view b) noexcept {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::size_t MetaKeyTable::indexOf(std::string_view key) const noexcept {
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), key, shorterFirst);
    return it != sorted_.end() && *it == key ? static_cast<std::size_t>(it - sorted_.begin()) : npos;
}

bool MetaKeyTable::isBuiltFrom(const char* const* keys) const noexcept {
    if (keys == nullptr) return source_.empty();
    std::size_t n = 0;
    for (const char* const* k = keys; *k != nullptr; ++k, ++n) {
        if (n == source_.size() || source_[n] != *k) return false;
    }
    return n == source_.size();
}

std::shared_ptr<const MetaKeyTable> MetaKeyTable::of(const char* const* keys) {
    // The tables by the address of their list. A list at an address met
    // before is compared with the table's texts, so that a list built anew
    // at the same place (as a test's local array may be) gets its own table.
    static std::mutex mutex;
    static std::vector<std::pair<const char* const*, std::shared_ptr<const MetaKeyTable>>> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto& [list, table] : tables) {
        if (list != keys) continue;
        if (!table->isBuiltFrom(keys)) table = std::make_shared<const MetaKeyTable>(keys);
        return table;
    }
    tables.emplace_back(keys, std::make_shared<const MetaKeyTable>(keys));
    return tables.back().second;
}

}  // namespace kavrelrules_54_0
