#pragma once

// The receipt-reference (Duso) data of one data block: two texts and values
// keyed by field identifier, and the cursor over those values.

#include <cstdint>
#include <map>
#include <string>

#include "plugin/model/ZALIdentifier.h"
#include "plugin/model/ZALWerteIterator.h"
#include "rules-runtime/values/DusoInterfaces.h"

namespace ravo::zal2 {

// Walks the values of a ZALDusoDaten in key order. It does not own the
// values: it stays usable while their owner lives and no value is removed.
// At the end next() throws std::out_of_range, as do the two reads.
class ZALDusoDatenIterator : public ZALWerteIterator<kavrelrules_54_0::IDusoDatenIterator> {
public:
    using ZALWerteIterator::ZALWerteIterator;
    ~ZALDusoDatenIterator() override;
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
