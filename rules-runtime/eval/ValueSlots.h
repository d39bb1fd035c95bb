#pragma once

// The dense index of the stored values of a run. Nearly every identifier the
// rules read has the form (field, instance, occurrence, row) without a
// semantic index; such an identifier packs into one 64-bit key: the field's
// slot (numbered as field names are first stored), the instance, the
// occurrence and the row. The keys of one field, occurrence and row form a
// column of value numbers indexed by the instance (the instances are dense
// numbers), so that a rule's walk over the instances reads one array in
// order; an instance far beyond its column's values goes to a flat table of
// keys instead. The columns are found through a small table that stays in
// the cache. A read that brings the field's slot of the process-wide
// numbering (FieldSlots.h) finds the field's own slot by indexing; one that
// brings only the name finds it through a small table of the names asked
// lately, since the rules read few fields many times. No identifier is
// hashed. Identifiers that do not pack (a semantic index, other index
// counts, numbers out of range) are left to the caller. Like the
// identifiers' own equality, the key leaves out the column path of a read.

#include "rules-runtime/eval/FieldSlots.h"
#include "rules-runtime/eval/KeyTable.h"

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
    std::size_t size() const noexcept { return used_; }

private:
    std::uint64_t pack(std::uint32_t slot, const RtInternalIdentifier& id) const noexcept;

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
    // The value numbers of one field, occurrence and row by instance + 2
    // (kNone: none), and how many it holds.
    struct Column {
        std::vector<std::uint32_t> values;
        std::size_t count = 0;
    };
    KeyTable columnOf_;  // a key without its instance -> its column
    std::vector<Column> columns_;
    KeyTable sparse_;  // the keys whose instance lies far beyond their column
    std::size_t used_ = 0;
};

}  // namespace kavrelrules_54_0
