#pragma once

// The one cursor over field values that the data blocks and the
// receipt-reference data hand out.

#include <stdexcept>
#include <string>

#include "plugin/model/ZALIdentifier.h"
#include "plugin/model/ZALWerteMap.h"

namespace ravo::zal2 {

// Walks field values in key order for each of the iterator interfaces given
// (each declares hasNext, next, getIdentifier and getWert). It does not own
// the values: it stays usable while their owner lives and no value is removed
// (a value added meanwhile in front of it may be shown again). The identifier
// it gives stays valid until it moves on.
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
        return std::string(current_.text());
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
