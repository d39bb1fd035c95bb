#include "ravo/host/FindingValues.h"

#include <stdexcept>

namespace ravo::host {
namespace {

constexpr std::string_view kNames[FindingValues::kSlotCount] = {
    "ticket", "field", "lastIndex", "firstIndex", "formLine", "usb", "privateNumber", "ruleName", "errorId", "text",
};

// The slots in the order of their names.
constexpr FindingValues::Slot kByName[FindingValues::kSlotCount] = {
    FindingValues::kErrorId,   FindingValues::kField,         FindingValues::kFirstIndex, FindingValues::kFormLine,
    FindingValues::kLastIndex, FindingValues::kPrivateNumber, FindingValues::kRuleName,   FindingValues::kText,
    FindingValues::kTicket,    FindingValues::kUsb,
};

}  // namespace

std::optional<FindingValues::Slot> FindingValues::slotOf(std::string_view name) {
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        if (kNames[s] == name) return static_cast<Slot>(s);
    }
    return std::nullopt;
}

std::string_view FindingValues::nameOf(Slot slot) { return kNames[slot]; }

void FindingValues::set(Slot slot, std::string_view value) {
    // A record is filled value by value: room for a typical finding's texts
    // at the first value saves the string's growth by doubling. A copy of the
    // values (as the collector keeps them) takes only the room it needs.
    constexpr std::size_t kFirstRoom = 256;
    if (text_.capacity() < kFirstRoom) text_.reserve(kFirstRoom);
    if (!isSet(slot)) {
        // The usual case: a new value after the others, nothing moves (the
        // value may lie in this text itself: append copies it first).
        text_.append(value.data(), value.size());
        position_[slot] = count_;
        end_[count_] = static_cast<std::uint32_t>(text_.size());
        ++count_;
        set_ = static_cast<std::uint16_t>(set_ | 1U << slot);
        return;
    }
    const std::size_t position = position_[slot];
    const std::size_t begin = beginAt(position);
    const std::size_t oldLength = end_[position] - begin;
    const std::string copy(value);  // the value may lie in the part replaced
    text_.replace(begin, oldLength, copy);
    for (std::size_t p = position; p < count_; ++p) {
        end_[p] = static_cast<std::uint32_t>(end_[p] - oldLength + copy.size());
    }
}

std::string_view FindingValues::get(Slot slot) const {
    if (!isSet(slot)) return std::string_view();
    const std::size_t position = position_[slot];
    const std::size_t begin = beginAt(position);
    return std::string_view(text_).substr(begin, end_[position] - begin);
}

FindingValues::const_iterator::const_iterator(const FindingValues* values, std::size_t position)
    : values_(values), position_(position) {
    settle();
}

void FindingValues::const_iterator::settle() {
    while (position_ < kSlotCount && !values_->isSet(kByName[position_])) ++position_;
    if (position_ < kSlotCount) {
        const Slot slot = kByName[position_];
        current_ = value_type(std::string(kNames[slot]), std::string(values_->get(slot)));
    }
}

FindingValues::const_iterator& FindingValues::const_iterator::operator++() {
    ++position_;
    settle();
    return *this;
}

FindingValues::const_iterator FindingValues::const_iterator::operator++(int) {
    const_iterator before = *this;
    ++*this;
    return before;
}

FindingValues::const_iterator FindingValues::find(std::string_view name) const {
    const std::optional<Slot> slot = slotOf(name);
    if (!slot || !isSet(*slot)) return end();
    for (std::size_t position = 0; position < kSlotCount; ++position) {
        if (kByName[position] == *slot) return const_iterator(this, position);
    }
    return end();
}

std::string FindingValues::at(std::string_view name) const {
    const std::optional<Slot> slot = slotOf(name);
    if (!slot || !isSet(*slot)) throw std::out_of_range("finding value '" + std::string(name) + "' is not set");
    return std::string(get(*slot));
}

std::size_t FindingValues::size() const {
    std::size_t n = 0;
    for (std::size_t s = 0; s < kSlotCount; ++s) n += isSet(static_cast<Slot>(s)) ? 1 : 0;
    return n;
}

std::map<std::string, std::string> FindingValues::toMap() const {
    std::map<std::string, std::string> map;
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        const auto slot = static_cast<Slot>(s);
        if (isSet(slot)) map.emplace(std::string(kNames[s]), std::string(get(slot)));
    }
    return map;
}

bool FindingValues::operator==(const FindingValues& other) const {
    if (set_ != other.set_) return false;
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        if (get(static_cast<Slot>(s)) != other.get(static_cast<Slot>(s))) return false;
    }
    return true;
}

bool FindingValues::operator==(const std::map<std::string, std::string>& other) const {
    if (other.size() != size()) return false;
    for (const auto& [name, value] : other) {
        const std::optional<Slot> slot = slotOf(name);
        if (!slot || !isSet(*slot) || get(*slot) != value) return false;
    }
    return true;
}

}  // namespace ravo::host
