#pragma once

// The data-processing service's view of the plug-in property list, with the
// two settings that the step tree reads from it.

#include <cstdint>
#include <string>

#include "plugin/steps/PropertyList.h"

namespace ravo::zal2 {

using ravo::plugin::PropertyList;

class DataProcessingInfo {
public:
    // Copies the list.
    explicit DataProcessingInfo(PropertyList properties);

    const PropertyList& getProperties() const;
    PropertyList& getProperties();

    // The value of "allowMultipleData" (the first entry of that key) read
    // with parseUnsigned; 1 when the list holds no such key. A value that is
    // not a number throws boost::bad_lexical_cast.
    std::uint32_t allowMultipleData() const;

    // The first character of the value of "validReceiver" (the first entry
    // of that key) as a one-character text; "F" when the key is absent or
    // its value is empty.
    std::string validReceiver() const;

private:
    // The value of the first entry with exactly this key, or null.
    const std::string* findFirst(const std::string& key) const;

    PropertyList properties_;
};

// The expected receiver type of the receiver check: info.validReceiver().
std::string readValidReceiver(const DataProcessingInfo& info);

}  // namespace ravo::zal2
