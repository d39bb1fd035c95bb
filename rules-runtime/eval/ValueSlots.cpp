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
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
        const Cell& cell = cells_[i];
        if (cell.key == key) return cell.value;
        if (cell.key == 0) return kNone;
    }
}

std::uint32_t& ValueSlots::slotFor(std::uint64_t key) {
    if ((used_ + 1) * 2 > cells_.size()) grow(cells_.empty() ? 64 : cells_.size() * 2);
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = home(key);
    while (cells_[i].key != 0 && cells_[i].key != key) i = (i + 1) & mask;
    if (cells_[i].key == 0) {
        cells_[i].key = key;
        cells_[i].value = kNone;
        ++used_;
    }
    return cells_[i].value;
}

void ValueSlots::reserve(std::size_t count) {
    std::size_t capacity = 64;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > cells_.size()) grow(capacity);
}

void ValueSlots::grow(std::size_t capacity) {
    std::vector<Cell> cells(capacity);
    unsigned shift = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --shift;
    cells.swap(cells_);
    shift_ = shift;
    const std::size_t mask = capacity - 1;
    for (const Cell& cell : cells) {
        if (cell.key == 0) continue;
        std::size_t i = home(cell.key);
        while (cells_[i].key != 0) i = (i + 1) & mask;
        cells_[i] = cell;
    }
}

}  // namespace kavrelrules_54_0
