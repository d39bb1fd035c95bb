#pragma once

// The occurrences of one instance of a data part, found by the instance's
// number in a table instead of a search of the part's map. The rules ask for
// a few data parts once per instance in turn, so the tables of the parts
// asked last are kept; a table is made only once a part has been asked
// about often enough since the inventory last changed to pay for it, so that
// asks between stores never cost more than the plain search.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace kavrelrules_54_0 {

class InstanceLookup {
public:
    using Occurrences = std::map<int, std::set<int>>;

    InstanceLookup() = default;
    // Its tables point into the maps of one owner.
    InstanceLookup(const InstanceLookup&) = delete;
    InstanceLookup& operator=(const InstanceLookup&) = delete;

    // An instance or occurrence was added to some data part's map.
    void changed() { ++generation_; }

    // The occurrences of the instance in the part's map; null when the map
    // has no such instance.
    const std::set<int>* find(const Occurrences& part, int instance) const;

private:
    struct Table {
        const Occurrences* part = nullptr;
        std::uint64_t generation = 0;
        std::size_t asks = 0;
        bool built = false;
        bool dense = false;  // built, and the numbers fit a table
        std::vector<const std::set<int>*> byInstance;
    };
    Table& tableOf(const Occurrences& part) const;
    static void build(Table& table);

    static constexpr std::size_t kParts = 4;
    mutable std::array<Table, kParts> tables_{};
    mutable std::size_t next_ = 0;
    std::uint64_t generation_ = 1;
};

}  // namespace kavrelrules_54_0
