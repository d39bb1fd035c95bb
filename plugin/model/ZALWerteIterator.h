#pragma once

// Field values keyed by field identifier, and the one cursor over them that
// the data blocks and the receipt-reference data hand out.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plugin/model/ZALIdentifier.h"

namespace ravo::zal2 {

// Field values by identifier, in identifier order (ZALIdentifier::operator<),
// at most one per identifier.
//
// The values of one name are kept together, ordered by Usb and indices, so
// that finding a place compares numbers rather than long path names, and a
// value that follows the last one of its name (as a declaration lists the
// rows and sub-area instances of a field) is added at the end without a
// search. The names are found by text, and the names that the map keeps by
// the identity of their shared text.
class ZALWerteMap {
    // Orders the values of one name; also against a probe of Usb and
    // indices, so that a look-up builds no identifier.
    struct Probe {
        int usb;
        const std::vector<int>* indices;
    };
    struct ByUsbAndIndices {
        using is_transparent = void;
        static bool less(int usbA, const std::vector<int>& a, int usbB, const std::vector<int>& b) {
            if (usbA != usbB) return usbA < usbB;
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
        }
        bool operator()(const ZALIdentifier& a, const ZALIdentifier& b) const {
            return less(a.getUsb(), a.getIndices(), b.getUsb(), b.getIndices());
        }
        bool operator()(const ZALIdentifier& a, const Probe& b) const {
            return less(a.getUsb(), a.getIndices(), b.usb, *b.indices);
        }
        bool operator()(const Probe& a, const ZALIdentifier& b) const {
            return less(a.usb, *a.indices, b.getUsb(), b.getIndices());
        }
    };
    using Entries = std::map<ZALIdentifier, std::string, ByUsbAndIndices>;
    // The values of one name, and the name's text as the first of them
    // shares it: the key of the name refers to that text.
    struct Bucket {
        ZALIdentifier::SharedName name;
        Entries entries;
    };
    // By name; std::string_view compares its bytes as unsigned char.
    using Names = std::map<std::string_view, Bucket>;

public:
    using value_type = Entries::value_type;  // std::pair<const ZALIdentifier, std::string>

    class const_iterator {
    public:
        using value_type = ZALWerteMap::value_type;
        using reference = const value_type&;
        using pointer = const value_type*;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        const_iterator() = default;
        reference operator*() const { return *entry_; }
        pointer operator->() const { return &*entry_; }
        const_iterator& operator++() {
            if (++entry_ == name_->second.entries.end()) {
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
            return name_ == other.name_ && (name_ == namesEnd_ || entry_ == other.entry_);
        }

    private:
        friend class ZALWerteMap;
        const_iterator(Names::const_iterator name, Names::const_iterator namesEnd, Entries::const_iterator entry)
            : name_(name), namesEnd_(namesEnd), entry_(entry) {}
        // On the first value from name_ on (names without values are passed).
        void settle() {
            for (; name_ != namesEnd_; ++name_) {
                if (!name_->second.entries.empty()) {
                    entry_ = name_->second.entries.begin();
                    return;
                }
            }
        }

        Names::const_iterator name_;
        Names::const_iterator namesEnd_;
        Entries::const_iterator entry_;
    };

    ZALWerteMap() = default;
    ZALWerteMap(const ZALWerteMap& other) : names_(other.names_), size_(other.size_) { rememberNames(); }
    ZALWerteMap(ZALWerteMap&& other) : names_(std::move(other.names_)), size_(std::exchange(other.size_, 0)) {
        rememberNames();
        other.clear();
    }
    ZALWerteMap& operator=(const ZALWerteMap& other) {
        if (this != &other) {
            names_ = other.names_;
            size_ = other.size_;
            rememberNames();
        }
        return *this;
    }
    ZALWerteMap& operator=(ZALWerteMap&& other) {
        if (this != &other) {
            names_ = std::move(other.names_);
            size_ = std::exchange(other.size_, 0);
            rememberNames();
            other.clear();
        }
        return *this;
    }
    ~ZALWerteMap() = default;

    const_iterator begin() const {
        const_iterator it(names_.begin(), names_.end(), {});
        it.settle();
        return it;
    }
    const_iterator end() const { return const_iterator(names_.end(), names_.end(), {}); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The entry of the identifier (read through the interface); end() when
    // there is none. The identifier's indices are not checked.
    const_iterator find(const kavrelrules_54_0::IIdentifier& field) const {
        const auto name = findName(field);
        if (name == names_.end()) return end();
        const Entries& entries = name->second.entries;
        const auto entry = entries.find(Probe{field.getUsb(), &field.getIndices()});
        if (entry == entries.end()) return end();
        return const_iterator(name, names_.end(), entry);
    }

    // Stores the value unless the identifier has one: the entry of the
    // identifier, and true when stored.
    std::pair<const_iterator, bool> try_emplace(ZALIdentifier key, std::string value) {
        const auto name = namesFor(key);
        Entries& entries = name->second.entries;
        const std::size_t before = entries.size();
        const auto entry = entries.emplace_hint(hintFor(entries, key), std::move(key), std::move(value));
        const bool stored = entries.size() != before;
        size_ += stored ? 1 : 0;
        return {const_iterator(name, names_.end(), entry), stored};
    }
    // As try_emplace, in the spelling of the standard maps.
    std::pair<const_iterator, bool> emplace(ZALIdentifier key, std::string value) {
        return try_emplace(std::move(key), std::move(value));
    }

    // Stores the value, replacing an earlier one.
    void insert_or_assign(ZALIdentifier key, std::string value) {
        Entries& entries = namesFor(key)->second.entries;
        const std::size_t before = entries.size();
        const auto hint = hintFor(entries, key);
        entries.insert_or_assign(hint, std::move(key), std::move(value));
        size_ += entries.size() - before;
    }

    void clear() {
        names_.clear();
        byIdentity_.clear();
        size_ = 0;
    }

private:
    // The place to try first: behind the last value when the key follows it.
    static Entries::const_iterator hintFor(const Entries& entries, const ZALIdentifier& key) {
        if (entries.empty() || ByUsbAndIndices()(std::prev(entries.end())->first, key)) return entries.end();
        return entries.lower_bound(key);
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
        // The text of the shared name, which the new entry holds.
        const std::string_view text = key.getName();
        auto name = names_.lower_bound(text);
        if (name == names_.end() || name->first != text) {
            name = names_.emplace_hint(name, text, Bucket{shared, Entries()});
            byIdentity_.emplace(shared.identity(), name);
        }
        return name;
    }

    // The identities of the names that the entries hold.
    void rememberNames() {
        byIdentity_.clear();
        for (auto name = names_.begin(); name != names_.end(); ++name) {
            byIdentity_.emplace(name->second.name.identity(), name);
        }
    }

    Names names_;
    std::size_t size_ = 0;
    // Shared name texts that the entries hold, to the entries of their name.
    std::unordered_map<const void*, Names::iterator> byIdentity_;
};

// Walks field values in key order for each of the iterator interfaces given
// (each declares hasNext, next, getIdentifier and getWert). It does not own
// the values: it stays usable while their owner lives and no value is removed.
template <class... Interfaces>
class ZALWerteIterator : public Interfaces... {
public:
    ZALWerteIterator(ZALWerteMap::const_iterator begin, ZALWerteMap::const_iterator end) : current_(begin), end_(end) {}

    bool hasNext() const override { return current_ != end_; }
    // At the end throws std::out_of_range, as do the two reads.
    void next() override {
        requireEntry();
        ++current_;
    }
    const ZALIdentifier& getIdentifier() const override {
        requireEntry();
        return current_->first;
    }
    std::string getWert() const override {
        requireEntry();
        return current_->second;
    }

private:
    void requireEntry() const {
        if (current_ == end_) {
            throw std::out_of_range("Der Iterator steht auf keinem Eintrag");
        }
    }

    ZALWerteMap::const_iterator current_;
    ZALWerteMap::const_iterator end_;
};

}  // namespace ravo::zal2
