/*
 * Looks settings up by a front-to-back scan of the owned list on each call, so a change made
 * through the mutable getProperties() shows in the next read.
 */
#include "plugin/steps/DataProcessingInfo.h"

#include <utility>

#include "util/Convert.h"

namespace ravo::zal2 {

namespace {
constexpr char kAllowMultipleData[] = "allowMultipleData";
constexpr char kValidReceiver[] = "validReceiver";
constexpr std::uint32_t kDefaultMaximum = 1;
constexpr char kDefaultReceiver[] = "F";
}  // namespace

DataProcessingInfo::DataProcessingInfo(PropertyList properties) : properties_(std::move(properties)) {}

const PropertyList& DataProcessingInfo::getProperties() const { return properties_; }

PropertyList& DataProcessingInfo::getProperties() { return properties_; }

const std::string* DataProcessingInfo::findFirst(const std::string& key) const {
    for (const auto& [k, v] : properties_) {
        if (k == key) {
            // Points into properties_, so use it before the list is changed.
            return &v;
        }
    }
    return nullptr;
}

std::uint32_t DataProcessingInfo::allowMultipleData() const {
    const std::string* value = findFirst(kAllowMultipleData);
    // Only a missing key gives 1; a key with an empty value is still parsed, unlike in
    // validReceiver().
    return value == nullptr ? kDefaultMaximum : util::parseUnsigned(*value);
}

std::string DataProcessingInfo::validReceiver() const {
    const std::string* value = findFirst(kValidReceiver);
    if (value == nullptr || value->empty()) {
        return kDefaultReceiver;
    }
    // Cuts by byte, so "FX" gives "F".
    return value->substr(0, 1);
}

std::string readValidReceiver(const DataProcessingInfo& info) { return info.validReceiver(); }

}  // namespace ravo::zal2
