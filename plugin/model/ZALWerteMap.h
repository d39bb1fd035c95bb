#pragma once

// Field values keyed by field identifier, stored densely: the values of one
// name in one array, ordered by Usb and indices, each a shared index list,
// its Usb and its text in the map's text arena.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plugin/model/ZALIdentifier.h"
#include "plugin/model/ZALTextArena.h"

namespace ravo::zal2 {

// Field values by identifier, in identifier order (ZALIdentifier::operator<),
// at most one per identifier.
//
// The values of one name are kept together, ordered by Usb and indices, so
// that finding a place compares numbers rather than long path names, and a
// value that follows the last one of its name (as a declaration lists the
// rows and sub-area instances of a field) is added at the end without a
// search. The names are found by text, and the names that the map keeps by
// the identity of their shared text. A value costs its slot (index list,
// Usb, place of its text) and its bytes; no node and no text object of its
// own.
class ZALWerteMap {
    // One value; the name is its bucket's.
    struct Slot {
        ZALIdentifier::SharedIndices indices;
        char* text;  // in texts_; null for the empty text
        std::uint32_t size;
        int usb;
    };
    struct Bucket {
        ZALIdentifier::SharedName name;
        std::vector<Slot> slots;
    };
    // By name; std::string_view compares its bytes as unsigned char. The key
    // refers to the text of the bucket's shared name.
    using Names = std::map<std::string_view, Bucket>;

    static const std::vector<int>& indicesOf(const ZALIdentifier::SharedIndices& indices) {
        static const std::vector<int> none;
        return indices ? *indices : none;
    }
    static bool less(int usbA, const std::vector<int>& a, int usbB, const std::vector<int>& b) {
        if (usbA != usbB) return usbA < usbB;
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    }
    static bool less(const Slot& slot, int usb, const std::vector<int>& indices) {
        return less(slot.usb, indicesOf(slot.indices), usb, indices);
    }
    static bool equal(const Slot& slot, int usb, const std::vector<int>& indices) {
        return slot.usb == usb && indicesOf(slot.indices) == indices;
    }
    // The identifier of a kept value, without the index check.
    static ZALIdentifier kept(const ZALIdentifier::SharedName& name, const ZALIdentifier::SharedIndices& indices,
                              int usb) {
        return ZALIdentifier(ZALIdentifier::KeptTag{}, name, indices, usb);
    }

public:
    // What an iterator shows: a copy of the identifier and of the value.
    using value_type = std::pair<const ZALIdentifier, std::string>;

    class const_iterator {
    public:
        using value_type = ZALWerteMap::value_type;
        using reference = const value_type&;
        using pointer = const value_type*;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        const_iterator() = default;
        const_iterator(const const_iterator& other)
            : name_(other.name_), namesEnd_(other.namesEnd_), slot_(other.slot_) {}
        const_iterator& operator=(const const_iterator& other) {
            name_ = other.name_;
            namesEnd_ = other.namesEnd_;
            slot_ = other.slot_;
            shown_.reset();
            return *this;
        }

        // The entry, made when first asked for: it stays valid until the
        // iterator moves on or ends.
        reference operator*() const { return shown(); }
        pointer operator->() const { return &shown(); }
        const_iterator& operator++() {
            shown_.reset();
            if (++slot_ == name_->second.slots.size()) {
                ++name_;
                settle();
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const {
            return name_ == other.name_ && (name_ == namesEnd_ || slot_ == other.slot_);
        }

        // The identifier of the value; shares the map's name and index list.
        ZALIdentifier identifier() const {
            const Slot& s = slot();
            return kept(name_->second.name, s.indices, s.usb);
        }
        // The value's text where the map keeps it: valid while the map
        // lives and the value is neither replaced nor removed.
        std::string_view text() const {
            const Slot& s = slot();
            return std::string_view(s.text, s.size);
        }

    private:
        friend class ZALWerteMap;
        const_iterator(Names::const_iterator name, Names::const_iterator namesEnd, std::size_t slot)
            : name_(name), namesEnd_(namesEnd), slot_(slot) {}
        // On the first value from name_ on (names without values are passed).
        void settle() {
            slot_ = 0;
            while (name_ != namesEnd_ && name_->second.slots.empty()) ++name_;
        }
        const Slot& slot() const { return name_->second.slots[slot_]; }
        const value_type& shown() const {
            if (!shown_) shown_.emplace(identifier(), std::string(text()));
            return *shown_;
        }

        Names::const_iterator name_;
        Names::const_iterator namesEnd_;
        std::size_t slot_ = 0;
        mutable std::optional<value_type> shown_;
    };

    ZALWerteMap() = default;
    ZALWerteMap(const ZALWerteMap& other) { copyFrom(other); }
    ZALWerteMap(ZALWerteMap&& other) noexcept
        : names_(std::move(other.names_)), texts_(std::move(other.texts_)), size_(std::exchange(other.size_, 0)) {
        rememberNames();
        other.clear();
    }
    ZALWerteMap& operator=(const ZALWerteMap& other) {
        if (this != &other) {
            ZALWerteMap copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    ZALWerteMap& operator=(ZALWerteMap&& other) noexcept {
        if (this != &other) {
            names_ = std::move(other.names_);
            texts_ = std::move(other.texts_);
            size_ = std::exchange(other.size_, 0);
            rememberNames();
            other.clear();
        }
        return *this;
    }
    ~ZALWerteMap() = default;

    const_iterator begin() const {
        const_iterator it(names_.begin(), names_.end(), 0);
        it.settle();
        return it;
    }
    const_iterator end() const { return const_iterator(names_.end(), names_.end(), 0); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The entry of the identifier (read through the interface); end() when
    // there is none. The identifier's indices are not checked.
    const_iterator find(const kavrelrules_54_0::IIdentifier& field) const {
        const auto name = findName(field);
        if (name == names_.end()) return end();
        const std::vector<Slot>& slots = name->second.slots;
        const int usb = field.getUsb();
        const std::vector<int>& indices = field.getIndices();
        const std::size_t place = placeOf(slots, usb, indices);
        if (place == slots.size() || !equal(slots[place], usb, indices)) return end();
        return const_iterator(name, names_.end(), place);
    }

    // Stores the value unless the identifier has one: the entry of the
    // identifier, and true when stored.
    std::pair<const_iterator, bool> try_emplace(const ZALIdentifier& key, std::string_view value) {
        const auto name = namesFor(key);
        std::vector<Slot>& slots = name->second.slots;
        const std::size_t place = placeOf(slots, key.getUsb(), key.getIndices());
        if (place != slots.size() && equal(slots[place], key.getUsb(), key.getIndices())) {
            return {const_iterator(name, names_.end(), place), false};
        }
        insertAt(slots, place, key, value);
        return {const_iterator(name, names_.end(), place), true};
    }
    // As try_emplace, in the spelling of the standard maps.
    std::pair<const_iterator, bool> emplace(const ZALIdentifier& key, std::string_view value) {
        return try_emplace(key, value);
    }

    // Stores the value, replacing an earlier one.
    void insert_or_assign(const ZALIdentifier& key, std::string_view value) {
        const auto name = namesFor(key);
        std::vector<Slot>& slots = name->second.slots;
        const std::size_t place = placeOf(slots, key.getUsb(), key.getIndices());
        if (place == slots.size() || !equal(slots[place], key.getUsb(), key.getIndices())) {
            insertAt(slots, place, key, value);
            return;
        }
        Slot& slot = slots[place];
        if (value.size() <= slot.size) {
            // The new text fits where the old one stands.
            if (!value.empty()) std::copy(value.begin(), value.end(), slot.text);
            slot.size = static_cast<std::uint32_t>(value.size());
        } else {
            slot.text = texts_.add(sizeChecked(value));
            slot.size = static_cast<std::uint32_t>(value.size());
        }
    }

    // Gives back the room the arrays of values hold beyond their values (for
    // a map that is filled and now read).
    void shrink_to_fit() {
        for (auto& entry : names_) entry.second.slots.shrink_to_fit();
    }

    void clear() {
        names_.clear();
        byIdentity_.clear();
        texts_.clear();
        size_ = 0;
    }

private:
    static std::string_view sizeChecked(std::string_view value) {
        if (value.size() > UINT32_MAX) throw std::length_error("Ein Feldwert ist zu lang");
        return value;
    }

    // Where a value of the Usb and indices stands or would stand: behind the
    // last value when it follows it, else found by halving.
    static std::size_t placeOf(const std::vector<Slot>& slots, int usb, const std::vector<int>& indices) {
        if (slots.empty() || less(slots.back(), usb, indices)) return slots.size();
        const auto at = std::lower_bound(slots.begin(), slots.end(), 0,
                                         [&](const Slot& slot, int) { return less(slot, usb, indices); });
        return static_cast<std::size_t>(at - slots.begin());
    }

    void insertAt(std::vector<Slot>& slots, std::size_t place, const ZALIdentifier& key, std::string_view value) {
        char* const text = texts_.add(sizeChecked(value));
        slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(place),
                     Slot{key.getSharedIndices(), text, static_cast<std::uint32_t>(value.size()), key.getUsb()});
        ++size_;
    }

    Names::const_iterator findName(const kavrelrules_54_0::IIdentifier& field) const {
        if (typeid(field) == typeid(ZALIdentifier)) {
            const auto known = byIdentity_.find(static_cast<const ZALIdentifier&>(field).getSharedName().identity());
            if (known != byIdentity_.end()) return known->second;
        }
        return names_.find(std::string_view(field.getName()));
    }

    // The name's entry, made when the map holds no value of the name.
    Names::iterator namesFor(const ZALIdentifier& key) {
        const ZALIdentifier::SharedName& shared = key.getSharedName();
        const auto known = byIdentity_.find(shared.identity());
        if (known != byIdentity_.end()) return known->second;
        const std::string_view text = key.getName();
        auto name = names_.lower_bound(text);
        if (name == names_.end() || name->first != text) {
            // The key refers to the text of the shared name the bucket holds.
            name = names_.emplace_hint(name, text, Bucket{shared, {}});
            byIdentity_.emplace(shared.identity(), name);
        }
        return name;
    }

    // A copy of every value, its text in this map's arena.
    void copyFrom(const ZALWerteMap& other) {
        for (const auto& [text, bucket] : other.names_) {
            if (bucket.slots.empty()) continue;
            Bucket& mine = names_.emplace_hint(names_.end(), text, Bucket{bucket.name, {}})->second;
            mine.slots.reserve(bucket.slots.size());
            for (const Slot& slot : bucket.slots) {
                mine.slots.push_back(
                    Slot{slot.indices, texts_.add(std::string_view(slot.text, slot.size)), slot.size, slot.usb});
            }
        }
        size_ = other.size_;
        rememberNames();
    }

    // The identities of the names that the entries hold.
    void rememberNames() {
        byIdentity_.clear();
        for (auto name = names_.begin(); name != names_.end(); ++name) {
            byIdentity_.emplace(name->second.name.identity(), name);
        }
    }

    Names names_;
    ZALTextArena texts_;
    std::size_t size_ = 0;
    // Shared name texts that the entries hold, to the entries of their name.
    std::unordered_map<const void*, Names::iterator> byIdentity_;
};

}  // namespace ravo::zal2
