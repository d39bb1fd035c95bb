#pragma once

// The texts of one finding in the stand-in host, kept compactly: the ten
// values a finding record can carry, in the host's order ("ticket", "field",
// "lastIndex", "firstIndex", "formLine", "usb", "privateNumber", "ruleName",
// "errorId", "text"), one after the other in a single text in the order they
// were first set, with where each ends and whether the module set it: the
// values cost their texts and some eighty bytes, however many the module sets
// (a map of them cost some 1,300). A new value is appended; one set again is
// replaced in place and the later ones move.
//
// A record being filled gets room for a typical finding at its first value;
// the room of a record that goes away is kept for the next one of the thread,
// so that the findings of a check do not each allocate and free it. A copy
// takes only the room its texts need, and a collector's copy can take it from
// the collector's FindingTextStore instead (keepCopyOf): such values own no
// text, and every copy or move of them makes its own.
//
// Read like a map of the values set, by name: find, at, and iteration in the
// order of the names (as a std::map of them iterates), which is how the
// command-line host and the tests read them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ravo/plugin2/iface/HostExport.h"

namespace ravo::host {

// Texts kept one after the other in large blocks that stay where they are
// until the store goes; a copy of a store starts empty (the values copied
// with it make their own texts).
class RAVO_HOST_API FindingTextStore {
public:
    FindingTextStore() = default;
    FindingTextStore(const FindingTextStore&) {}
    FindingTextStore& operator=(const FindingTextStore&) { return *this; }
    FindingTextStore(FindingTextStore&&) noexcept = default;
    FindingTextStore& operator=(FindingTextStore&&) noexcept = default;

    // A place for size bytes, valid as long as the store.
    char* allocate(std::size_t size) {
        if (size > left_) return allocateInNewBlock(size);
        char* place = next_;
        next_ += size;
        left_ -= size;
        return place;
    }

private:
    char* allocateInNewBlock(std::size_t size);

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

class RAVO_HOST_API FindingValues {
public:
    enum Slot : std::uint8_t {
        kTicket,
        kField,
        kLastIndex,
        kFirstIndex,
        kFormLine,
        kUsb,
        kPrivateNumber,
        kRuleName,
        kErrorId,
        kText,
        kSlotCount
    };

    // The slot of a value's name; none for another name.
    static std::optional<Slot> slotOf(std::string_view name);
    static std::string_view nameOf(Slot slot);

    FindingValues() = default;
    FindingValues(const FindingValues& other);
    FindingValues(FindingValues&& other) noexcept;
    FindingValues& operator=(const FindingValues& other);
    FindingValues& operator=(FindingValues&& other) noexcept;
    ~FindingValues();

    // Becomes a copy of other whose text lies in store, which must outlive
    // it (or be moved with it, as a collector's members are).
    void keepCopyOf(const FindingValues& other, FindingTextStore& store);
    // The same in two steps, for a copy that must fail before anything is
    // changed: the text copied into the store (null for none), then the
    // values taken over with that text, which cannot fail.
    char* copyTextTo(FindingTextStore& store) const;
    void keepCopyOf(const FindingValues& other, char* copiedText) noexcept;
    // Empty values take room for their texts that their owner keeps for
    // them as long as they live (as a record keeps room beside itself);
    // values that outgrow it go to their own.
    void lendRoom(char* room, std::uint32_t capacity);

    // Sets the value, replacing an earlier one.
    void set(Slot slot, std::string_view value) {
        if (!isSet(slot) && value.size() <= room()) {
            // The usual case: a new value after the others in the room there
            // is (the value cannot lie in the part written).
            copyText(text_ + size_, value.data(), value.size());
            size_ += static_cast<std::uint32_t>(value.size());
            position_[slot] = count_;
            end_[count_] = size_;
            ++count_;
            set_ = static_cast<std::uint16_t>(set_ | 1U << slot);
            return;
        }
        setElsewhere(slot, value);
    }
    bool isSet(Slot slot) const { return (set_ >> slot & 1U) != 0; }
    // The value; empty when it is not set.
    std::string_view get(Slot slot) const;

    // ---- Reading by name.
    using key_type = std::string;
    using mapped_type = std::string;
    using value_type = std::pair<std::string, std::string>;

    // Over the values set, in the order of their names; dereferencing gives a
    // copy of the name and the value, held by the iterator.
    class RAVO_HOST_API const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = FindingValues::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return current_; }
        pointer operator->() const { return &current_; }
        const_iterator& operator++();
        const_iterator operator++(int);
        bool operator==(const const_iterator& other) const { return position_ == other.position_; }
        bool operator!=(const const_iterator& other) const { return position_ != other.position_; }

    private:
        friend class FindingValues;
        const_iterator(const FindingValues* values, std::size_t position);
        void settle();

        const FindingValues* values_ = nullptr;
        std::size_t position_ = kSlotCount;  // in the order of the names
        value_type current_;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, kSlotCount); }
    const_iterator find(std::string_view name) const;
    // std::out_of_range when the value is not set.
    std::string at(std::string_view name) const;
    std::size_t count(std::string_view name) const { return find(name) == end() ? 0 : 1; }
    std::size_t size() const;
    bool empty() const { return set_ == 0; }

    std::map<std::string, std::string> toMap() const;


    bool operator==(const FindingValues& other) const;
    bool operator!=(const FindingValues& other) const { return !(*this == other); }
    bool operator==(const std::map<std::string, std::string>& other) const;
    bool operator!=(const std::map<std::string, std::string>& other) const { return !(*this == other); }

private:
    // The value of a set slot is the position-th in the text.
    std::size_t beginAt(std::size_t position) const { return position == 0 ? 0 : end_[position - 1]; }
    std::size_t room() const { return owned_ || lent_ ? capacity_ - size_ : 0; }
    // memcpy, with the short texts most values are copied in place.
    static void copyText(char* to, const char* from, std::size_t n) {
        if (n > 16) {
            std::memcpy(to, from, n);
        } else if (n >= 8) {
            std::uint64_t head, tail;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + n - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + n - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
        } else if (n > 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    }
    // set where the value does not fit behind the others, or replaces one.
    void setElsewhere(Slot slot, std::string_view value);
    // Takes other's positions and counts, its text at `text` (owned or in a store).
    inline void takeLayout(const FindingValues& other, char* text, bool owned);
    // Copies the texts and their places of other, the text to text.
    void copyFrom(const FindingValues& other, char* text);
    void takeFrom(FindingValues& other) noexcept;
    void release() noexcept;
    static void giveBack(char* text, std::uint32_t capacity) noexcept;

    char* text_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    std::array<std::uint32_t, kSlotCount> end_{};       // by position
    std::array<std::uint8_t, kSlotCount> position_{};  // by slot, when set
    std::uint8_t count_ = 0;                           // values set
    bool owned_ = true;                                // false: the text lies in a store or lent room
    bool lent_ = false;                                // the text lies in room lent by its owner
    std::uint16_t set_ = 0;
};

}  // namespace ravo::host
