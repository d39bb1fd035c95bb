#pragma once

// The dense index of the stored values of a run. Nearly every identifier the
// rules read has the form (field, instance, occurrence, row) without a
// semantic index; such an identifier packs into one 64-bit key: the field's
// slot (numbered as field names are first stored), the instance, the
// occurrence and the row. A read is then a probe of a flat, open-addressed
// table of integers, one cache line in the usual case, and the field name is
// found through a small table that stays in the cache, the answers for the
// names asked lately kept, since the rules read few fields many times; a
// read that brings the field's slot of the process-wide numbering
// (FieldSlots.h) finds it by indexing instead. No identifier is hashed. Identifiers that do not pack (a semantic index, other index
// counts, numbers out of range) are left to the caller. Like the identifiers'
// own equality, the key leaves out the column path of a read.

#include "rules-runtime/eval/FieldSlots.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kavrelrules_54_0 {

class RtInternalIdentifier;

class ValueSlots {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // The key of a stored identifier, giving its field a slot when new; 0
    // when the identifier does not pack.
    std::uint64_t keyForStore(const RtInternalIdentifier& id);
    // The key of an identifier to read; 0 when it does not pack or its field
    // has nothing stored.
    std::uint64_t keyOf(const RtInternalIdentifier& id) const;
    // The same for an identifier whose name has the slot (kNoFieldSlot:
    // found by the name).
    std::uint64_t keyOf(const RtInternalIdentifier& id, FieldSlot field) const {
        if (field == kNoFieldSlot) return keyOf(id);
        const std::uint32_t slot = field < slotOfField_.size() ? slotOfField_[field] : kNone;
        return slot == kNone ? 0 : pack(slot, id);
    }

    // The value number stored under the key, or kNone.
    std::uint32_t find(std::uint64_t key) const noexcept;
    // The value number under the key; kNone when the key is new (then to be set).
    std::uint32_t& slotFor(std::uint64_t key);
    // Room for this many keys without growing.
    void reserve(std::size_t count);
    std::size_t size() const noexcept { return used_; }

private:
    std::uint64_t pack(std::uint32_t slot, const RtInternalIdentifier& id) const noexcept;
    std::size_t home(std::uint64_t key) const noexcept { return (key * 0x9E3779B97F4A7C15ull) >> shift_; }
    void grow(std::size_t capacity);

    std::unordered_map<std::string, std::uint32_t> slotOfName_;
    // The slot of each name stored, by its slot of the process-wide
    // numbering; kNone for the names without any.
    std::vector<std::uint32_t> slotOfField_;
    // The names asked lately and their slots (kNone: nothing stored), by a
    // hash of the name's length and last bytes; a new name empties them.
    struct Known {
        std::string name;
        std::uint32_t slot = kNone;
        bool set = false;
    };
    static constexpr unsigned kKnownBits = 8;
    mutable std::array<Known, std::size_t{1} << kKnownBits> known_;
    mutable bool knownAny_ = false;
    // A key and its value number side by side, so that a probe of a table
    // far larger than the caches misses once, not once per array.
    struct Cell {
        std::uint64_t key = 0;  // 0: empty
        std::uint32_t value = kNone;
    };
    std::vector<Cell> cells_;
    std::size_t used_ = 0;
    unsigned shift_ = 64;
};

}  // namespace kavrelrules_54_0
