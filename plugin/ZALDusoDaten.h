#pragma once

// The receipt-reference (Duso) data of one data block: two texts and values
// keyed by field identifier, and the cursor over those values.

#include <cstdint>
#include <map>
#include <string>

#include "plugin/ZALIdentifier.h"
#include "rules-runtime/DusoInterfaces.h"

namespace ravo::zal2 {

// Field values by identifier, in identifier order, at most one per identifier.
using ZALWerteMap = std::map<ZALIdentifier, std::string>;

// Walks the values of a ZALDusoDaten in key order. It does not own the
// values: it stays usable while their owner lives and no value is removed.
class ZALDusoDatenIterator : public kavrelrules_54_0::IDusoDatenIterator {
public:
    ZALDusoDatenIterator(ZALWerteMap::const_iterator begin, ZALWerteMap::const_iterator end);
    ~ZALDusoDatenIterator() override;

    bool hasNext() const override;
    // At the end throws std::out_of_range, as do the two reads.
    void next() override;
    const ZALIdentifier& getIdentifier() const override;
    std::string getWert() const override;

private:
    ZALWerteMap::const_iterator current_;
    ZALWerteMap::const_iterator end_;
};

class ZALDusoDaten : public kavrelrules_54_0::IDusoDaten {
public:
    ZALDusoDaten();
    ZALDusoDaten(const ZALDusoDaten& other);
    // Copies both texts and replaces every value by those of the source.
    ZALDusoDaten& operator=(const ZALDusoDaten& other);
    ~ZALDusoDaten() override;

    // The empty text for a null identifier or one without value. An
    // identifier without indices throws std::invalid_argument, as in setWert.
    std::string getWert(const kavrelrules_54_0::IIdentifier* field) const override;
    void setWert(const kavrelrules_54_0::IIdentifier& field, const std::string& value) override;
    std::string getText1() const override;
    void setText1(const std::string& text) override;
    std::string getText2() const override;
    void setText2(const std::string& text) override;
    // A new iterator on the first value, owned by the caller.
    kavrelrules_54_0::IDusoDatenIterator* createIterator() const override;

    // Both texts empty and no value.
    bool isEmpty() const;
    std::uint64_t countWerte() const;
    // Removes all values; the texts stay.
    void clearWerte();

private:
    std::string text1_;
    std::string text2_;
    ZALWerteMap werte_;
};

}  // namespace ravo::zal2
