#pragma once

// Which rows of a field hold a value in a run, accepted or rejected by the
// formal check, per instance and first index (the occurrence). The walks over
// rows ask it so that they visit only the rows that can change their result:
// a row that holds neither an accepted nor a rejected value of a field reads
// as absent and admissible for that field, whatever the row's number.
//
// Only identifiers with two indices (occurrence, row) and a row from 1 to
// kMaxHeldRow are kept; the rule walks never go past row 99.

#include "rules-runtime/eval/FieldSlots.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kavrelrules_54_0 {

class RtInternalIdentifier;

// A set of rows 1 .. RowMask::kMaxRow.
class RowMask {
public:
    static constexpr int kMaxRow = 127;

    void insert(int row) noexcept {
        if (row >= 1 && row <= kMaxRow) bits_[row >> 6] |= std::uint64_t{1} << (row & 63);
    }
    bool contains(int row) const noexcept {
        return row >= 1 && row <= kMaxRow && (bits_[row >> 6] >> (row & 63) & 1) != 0;
    }
    bool empty() const noexcept { return (bits_[0] | bits_[1]) == 0; }
    RowMask& operator|=(const RowMask& other) noexcept {
        bits_[0] |= other.bits_[0];
        bits_[1] |= other.bits_[1];
        return *this;
    }
    // Every row 1 .. kMaxRow.
    static RowMask all() noexcept {
        RowMask rows;
        rows.bits_[0] = ~std::uint64_t{1};
        rows.bits_[1] = ~std::uint64_t{0};
        return rows;
    }
    // The rows from..to (clamped to 1 .. kMaxRow).
    RowMask within(int from, int to) const noexcept;
    int count() const noexcept { return std::popcount(bits_[0]) + std::popcount(bits_[1]); }
    // The least row greater than after, or 0 when none.
    int next(int after) const noexcept;

private:
    std::uint64_t bits_[2] = {0, 0};
};

class HeldRows {
public:
    // The held rows of one field by instance and first index: a flat table
    // probed at one place in the usual case, as the walks over thousands of
    // instances ask it once per instance.
    class FieldRows {
    public:
        // The rows under the key; null when none.
        const RowMask* find(std::uint64_t key) const noexcept;
        // Adds the row under the key (1 .. RowMask::kMaxRow).
        void insert(std::uint64_t key, int row);

    private:
        // A cell is empty while its rows are: a key is entered with a row.
        struct Cell {
            std::uint64_t key = 0;
            RowMask rows;
        };
        std::size_t home(std::uint64_t key) const noexcept { return (key * 0x9E3779B97F4A7C15ull) >> shift_; }
        void grow();

        std::vector<Cell> cells_;
        std::size_t used_ = 0;
        unsigned shift_ = 64;
    };

    // Records the identifier's row when it has two indices.
    void record(const RtInternalIdentifier& id);
    // The rows held by the field in the instance under the first index; the
    // empty set when none.
    const RowMask& rowsOf(const std::string& name, int instance, int first) const {
        return rowsOf(fieldRows(name), instance, first);
    }
    // The same for the field of the slot (FieldSlots.h), which has the name;
    // kNoFieldSlot finds the field by the name.
    const RowMask& rowsOf(FieldSlot field, const std::string& name, int instance, int first) const {
        return rowsOf(fieldRows(field, name), instance, first);
    }
    // The field's rows, found once for many instances; null when it holds none.
    const FieldRows* fieldRows(const std::string& name) const;
    // The same for the field of the slot (kNoFieldSlot: by the name).
    const FieldRows* fieldRows(FieldSlot field, const std::string& name) const {
        if (field == kNoFieldSlot) return fieldRows(name);
        return field < bySlot_.size() ? bySlot_[field] : nullptr;
    }
    static const RowMask& rowsOf(const FieldRows* field, int instance, int first);

private:
    static std::uint64_t key(int instance, int first) noexcept {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(instance)) << 32) |
               static_cast<std::uint32_t>(first);
    }

    // The fields asked lately, by the address of the name asked with (the
    // rules ask with the names of their prepared references, which stay
    // put), checked against the name itself; null rows for a field that
    // holds none. A field recorded anew empties it.
    struct Asked {
        const std::string* name = nullptr;
        std::string text;
        const FieldRows* rows = nullptr;
    };
    static constexpr std::size_t kAskedSlots = 256;
    mutable std::array<Asked, kAskedSlots> asked_;
    mutable bool askedAny_ = false;

    std::unordered_map<std::string, FieldRows> byName_;
    // The rows of byName_ by the slot of the name; null for the others.
    std::vector<const FieldRows*> bySlot_;
    // The field recorded last: values come in identifier order.
    const std::string* lastName_ = nullptr;
    FieldRows* lastRows_ = nullptr;
};

}  // namespace kavrelrules_54_0
