#pragma once

// The key set of a metadata entity, shared by every entity built from the
// same key list: the keys once each, with a position for each, so that an
// entity keeps its values in an array by that position. The data
// type's some 940 entities share three tables instead of each building its
// own set of texts.

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kavrelrules_54_0 {

class MetaKeyTable {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The table of a list of null-terminated texts ended by a null pointer (a
    // repeated text is kept once; a null list gives no keys). The same list,
    // given again, gives the same table; thread-safe.
    static std::shared_ptr<const MetaKeyTable> of(const char* const* keys);

    explicit MetaKeyTable(const char* const* keys);

    const std::set<std::string>& keys() const noexcept { return keys_; }
    std::size_t size() const noexcept { return sorted_.size(); }
    // The position of the key (0 to size() - 1); npos for another text.
    std::size_t indexOf(std::string_view key) const noexcept;
    // Whether the table was built from a list of these texts, in this order.
    bool isBuiltFrom(const char* const* keys) const noexcept;

private:
    // The order of the positions: shorter texts first, so that a search
    // compares mostly lengths.
    static bool shorterFirst(std::string_view a, std::string_view b) noexcept;

    std::set<std::string> keys_;
    std::vector<std::string_view> sorted_;  // the texts of keys_, in the order of the positions
    std::vector<std::string> source_;       // the list as given
};

}  // namespace kavrelrules_54_0
