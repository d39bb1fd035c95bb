/*
 * Looks a field up by binary search, which holds only while the table stays sorted by name in byte
 * order.
 */
#include "FieldTable.h"

#include <algorithm>

namespace ravo::cli {

const FieldInfo* findField(std::string_view name) {
    const auto table = fieldTable();
    const auto it = std::lower_bound(table.begin(), table.end(), name,
                                     [](const FieldInfo& f, std::string_view key) { return f.name < key; });
    return it != table.end() && it->name == name ? &*it : nullptr;
}

}  // namespace ravo::cli
