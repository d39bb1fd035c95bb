#include "rules-runtime/eval/ValueSlots.h"

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/eval/NameTailHash.h"

namespace kavrelrules_54_0 {

namespace {

// The key's fields: a mark bit (so that no key is 0), the field slot, the
// instance + 2 (so that -2, no instance, is 0), the occurrence and the row.
constexpr unsigned kRowBits = 13;
constexpr unsigned kOccurrenceBits = 8;
constexpr unsigned kInstanceBits = 24;
constexpr unsigned kSlotBits = 18;
constexpr std::uint64_t kMark = std::uint64_t{1} << 63;

bool fits(std::int64_t v, unsigned bits) { return v >= 0 && v < (std::int64_t{1} << bits); }

constexpr unsigned kInstanceShift = kRowBits + kOccurrenceBits;
constexpr std::uint64_t kInstanceMask = ((std::uint64_t{1} << kInstanceBits) - 1) << kInstanceShift;

// The key of the column: the key without its instance (still not 0).
std::uint64_t columnKey(std::uint64_t key) noexcept { return key & ~kInstanceMask; }
// The place in the column: the instance + 2.
std::size_t instancePlace(std::uint64_t key) noexcept { return (key & kInstanceMask) >> kInstanceShift; }
// A column grows to an instance up to this far beyond what it holds.
std::size_t denseReach(std::size_t count) noexcept { return 2 * count + 64; }

}  // namespace

std::uint64_t ValueSlots::pack(std::uint32_t slot, const RtInternalIdentifier& id) const noexcept {
    const std::vector<int>& indices = id.getIndices();
    // The column path of a read (its text) takes no part: the value is the field's.
    if (indices.size() != 2 || !id.getSpec().isNone()) return 0;
    const std::int64_t instance = std::int64_t{id.getUsb()} + 2;
    if (!fits(slot, kSlotBits) || !fits(instance, kInstanceBits) || !fits(indices[0], kOccurrenceBits) ||
        !fits(indices[1], kRowBits)) {
        return 0;
    }
    std::uint64_t key = slot;
    key = (key << kInstanceBits) | static_cast<std::uint64_t>(instance);
    key = (key << kOccurrenceBits) | static_cast<std::uint64_t>(indices[0]);
    key = (key << kRowBits) | static_cast<std::uint64_t>(indices[1]);
    return key | kMark;
}

std::uint64_t ValueSlots::keyForStore(const RtInternalIdentifier& id) {
    const auto next = static_cast<std::uint32_t>(slotOfName_.size());
    const auto it = slotOfName_.try_emplace(id.getName(), next).first;
    if (it->second == next) {
        const FieldSlot field = fieldSlotOf(id.getName());
        if (field >= slotOfField_.size()) slotOfField_.resize(std::size_t{field} + 1, kNone);
        slotOfField_[field] = next;
        if (knownAny_) {
            // A new name: an earlier answer may have been that it had nothing stored.
            for (Known& known : known_) known.set = false;
            knownAny_ = false;
        }
    }
    return pack(it->second, id);
}

std::uint64_t ValueSlots::keyOf(const RtInternalIdentifier& id) const {
    const std::string& name = id.getName();
    Known& known = known_[nameTailHash(name, kKnownBits)];
    if (!known.set || known.name != name) {
        const auto it = slotOfName_.find(name);
        known.name = name;
        known.slot = it == slotOfName_.end() ? kNone : it->second;
        known.set = true;
        knownAny_ = true;
    }
    return known.slot == kNone ? 0 : pack(known.slot, id);
}

std::uint32_t ValueSlots::find(std::uint64_t key) const noexcept {
    if (key == 0 || used_ == 0) return kNone;
    if (const std::uint32_t* column = columnOf_.lookup(columnKey(key))) {
        const std::vector<std::uint32_t>& values = columns_[*column].values;
        const std::size_t place = instancePlace(key);
        if (place < values.size() && values[place] != kNone) return values[place];
    }
    if (sparse_.empty()) return kNone;
    const std::uint32_t* value = sparse_.lookup(key);
    return value == nullptr ? kNone : *value;
}

std::uint32_t& ValueSlots::slotFor(std::uint64_t key) {
    if (std::uint32_t* value = sparse_.lookup(key)) return *value;
    std::uint32_t& number = columnOf_.slotFor(columnKey(key));
    if (number == KeyTable::kNone) {
        number = static_cast<std::uint32_t>(columns_.size());
        columns_.emplace_back();
    }
    Column& column = columns_[number];
    const std::size_t place = instancePlace(key);
    if (place >= column.values.size()) {
        if (place > denseReach(column.count)) {
            std::uint32_t& value = sparse_.slotFor(key);
            if (value == kNone) ++used_;
            return value;
        }
        column.values.resize(place + 1, kNone);
    }
    std::uint32_t& value = column.values[place];
    if (value == kNone) {
        ++used_;
        ++column.count;
    }
    return value;
}

}  // namespace kavrelrules_54_0
