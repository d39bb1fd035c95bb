/*
 * Holds two texts and a map of field values. Reading looks the caller's identifier up in the map,
 * storing builds a ZALIdentifier from it first, and both refuse one without indices. Iterators run
 * over the map itself, so clearing the values or assigning to the object ends their use.
 */
#include "plugin/model/ZALDusoDaten.h"

#include <stdexcept>

namespace ravo::zal2 {

ZALDusoDatenIterator::~ZALDusoDatenIterator() = default;

ZALDusoDaten::ZALDusoDaten() = default;

ZALDusoDaten::ZALDusoDaten(const ZALDusoDaten& other) = default;

ZALDusoDaten& ZALDusoDaten::operator=(const ZALDusoDaten& other) {
    if (this != &other) {
        text1_ = other.text1_;
        text2_ = other.text2_;
        werte_ = other.werte_;
    }
    return *this;
}

ZALDusoDaten::~ZALDusoDaten() = default;

std::string ZALDusoDaten::getWert(const kavrelrules_54_0::IIdentifier* field) const {
    if (field == nullptr) {
        return std::string();
    }
    // Makes a read refuse the same identifiers as setWert, where the ZALIdentifier constructor
    // does the check.
    requireIndices(field->getIndices());
    const auto it = werte_.find(*field);
    return it == werte_.end() ? std::string() : std::string(it.text());
}

void ZALDusoDaten::setWert(const kavrelrules_54_0::IIdentifier& field, const std::string& value) {
    werte_.insert_or_assign(ZALIdentifier(field), value);
}

std::string ZALDusoDaten::getText1() const { return text1_; }

void ZALDusoDaten::setText1(const std::string& text) { text1_ = text; }

std::string ZALDusoDaten::getText2() const { return text2_; }

void ZALDusoDaten::setText2(const std::string& text) { text2_ = text; }

kavrelrules_54_0::IDusoDatenIterator* ZALDusoDaten::createIterator() const {
    return new ZALDusoDatenIterator(werte_.begin(), werte_.end());
}

// A field stored with an empty text still counts as a value.
bool ZALDusoDaten::isEmpty() const { return text1_.empty() && text2_.empty() && werte_.empty(); }

std::uint64_t ZALDusoDaten::countWerte() const { return werte_.size(); }

void ZALDusoDaten::clearWerte() { werte_.clear(); }

}  // namespace ravo::zal2
