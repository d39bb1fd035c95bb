/*
 * Gives each raw instance number of the host data a dense number and translates both ways, keeping
 * per-group maps in step with maps over the whole run. Registration of the given fields and
 * resolution during the rules draw on the same counter, so a number given by one is found by the
 * other. In plain mode a raw number is its own value; in index-field mode the value of an index
 * field ties the groups together. Fields should be registered before they are resolved, because
 * resolving an unmet instance already uses up a number.
 */
#include "rules-runtime/eval/UsbIndexMap.h"

#include "rules-runtime/data/PathText.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "util/Convert.h"

#include <algorithm>

namespace kavrelrules_54_0 {

namespace {
// Serves both as the usb of an identifier without an instance and as the metadata's answer for a
// field without a sub-area.
constexpr int kNoInstance = -2;
}

// The mode is fixed here for the life of the map. The initialiser reads the parameter, not
// metadata_, because that member is declared later and so is set later. The metadata must not be
// null and must outlive the map, which keeps asking it.
UsbIndexMap::UsbIndexMap(const IMetaDataValidierung* metadata)
    : indexFieldMode_(metadata->getUsbIndexFieldNames() != nullptr && !metadata->getUsbIndexFieldNames()->empty()),
      metadata_(metadata) {}

// The returned reference stays valid while further names are added, since an unordered_map does
// not move its elements when it grows.
UsbIndexMap::NameFacts& UsbIndexMap::factsOf(const std::string& name) const {
    const auto known = factsByName_.find(name);
    if (known != factsByName_.end()) return known->second;
    return factsByName_.emplace(name, NameFacts{metadata_->getMaxUSB(name), std::nullopt}).first->second;
}

const std::string& UsbIndexMap::dataPartOf(NameFacts& facts, const std::string& name) const {
    if (!facts.dataPart) facts.dataPart = firstPathComponent(metadata_->getPfadName(name));
    return *facts.dataPart;
}

std::uint64_t UsbIndexMap::plainKey(NameFacts& facts, const std::string& name, int usb) {
    // Numbers start at 0, so -1 can mean that none was given yet. emplace leaves a known data part
    // its number, so fields of one part share it.
    if (facts.dataPartNumber < 0) {
        const std::string& part = dataPartOf(facts, name);
        facts.dataPartNumber = dataPartNumbers_.emplace(part, static_cast<int>(dataPartNumbers_.size())).first->second;
    }
    // The data part fills the upper 32 bits and the raw number the lower: part 3 with usb 5 gives
    // 12884901893. The cast to 32 bits keeps the sign of a negative usb out of the upper half.
    return (static_cast<std::uint64_t>(facts.dataPartNumber) << 32) | static_cast<std::uint32_t>(usb);
}

std::string UsbIndexMap::groupKey(const RtInternalIdentifier& identifier, bool zeroAsOne) const {
    NameFacts& facts = factsOf(identifier.getName());
    std::string key = dataPartOf(facts, identifier.getName());
    // Only the first index counts, and a missing one counts as 0. An index of 0 ends the key with
    // "$0", or with "$1" under zeroAsOne; plain mode ignores that switch.
    if (indexFieldMode_) {
        int first = identifier.getIndices().empty() ? 0 : identifier.getIndices().front();
        if (zeroAsOne && first == 0) first = 1;
        key += "$" + std::to_string(first);
    }
    return key;
}

namespace {

// map[key] = value, without the search when the key comes after every other
// (the usual case: numbers are given in rising order).
void assignAt(std::map<int, int>& map, int key, int value) {
    if (map.empty() || map.rbegin()->first < key) {
        map.emplace_hint(map.end(), key, value);
        return;
    }
    map[key] = value;
}

}  // namespace

int UsbIndexMap::registerPair(const std::string& group, int raw, int value) {
    int dense = 0;
    // The search runs over the values of all groups: value 7 met first gets 1, and 7 in another
    // group gets 1 again.
    const auto known = valueToDense_.find(value);
    if (known != valueToDense_.end()) {
        dense = known->second;
    } else {
        dense = ++counter_;
        valueToDense_.emplace_hint(known, value, dense);
        noteDenseValue(dense, value);
    }
    // The values of a data part come one after the other: its two maps are
    // kept at hand (the groups' nodes stay where they are).
    if (pairGroup_ == nullptr || *pairGroup_ != group) {
        const auto denseToRaw = denseToRawByGroup_.try_emplace(group).first;
        pairGroup_ = &denseToRaw->first;
        pairDenseToRaw_ = &denseToRaw->second;
        pairRawToDense_ = &rawToDenseByGroup_[group];
    }
    assignAt(*pairDenseToRaw_, dense, raw);
    assignAt(*pairRawToDense_, raw, dense);
    return dense;
}

void UsbIndexMap::registerIdentifier(const RtInternalIdentifier& identifier, const std::string& valueText) {
    if (!indexFieldMode_) {
        const int usb = identifier.getUsb();
        NameFacts& facts = factsOf(identifier.getName());
        const std::uint64_t key = plainKey(facts, identifier.getName(), usb);
        if (plainDense_.count(key) != 0) return;
        // plainKey has filled facts.dataPart by now, so it must run before this dereference.
        plainDense_.emplace(key, registerPair(*facts.dataPart, usb, usb));
        return;
    }
    if (!isUsbIndexField(identifier.getName())) return;
    const std::string group = groupKey(identifier, false);
    // The text is converted before any number is recorded, so a conversion error leaves the number
    // maps unchanged.
    const int value = ravo::util::parseInt(valueText);
    const auto known = valueToDense_.find(value);
    if (known != valueToDense_.end()) {
        const auto groupEntry = denseToRawByGroup_.find(group);
        if (groupEntry != denseToRawByGroup_.end() && groupEntry->second.count(known->second) != 0) {
            usbIndexFieldsIncorrect_ = true;
            return;
        }
    }
    // Raw 1 with value 7 in one group and raw 3 with value 7 in another thus get the same dense
    // number.
    registerPair(group, identifier.getUsb(), value);
}

int UsbIndexMap::resolveUsb(const RtInternalIdentifier& identifier) {
    const int usb = identifier.getUsb();
    if (usb == 0 || usb == kNoInstance) return usb;
    NameFacts& facts = factsOf(identifier.getName());
    if (facts.maxUsb == kNoInstance) return usb;
    // Index-field mode goes past plainDense_, whose key knows the data part but not the index.
    if (indexFieldMode_) return mapUsb(groupKey(identifier, true), usb);
    const std::uint64_t key = plainKey(facts, identifier.getName(), usb);
    const auto known = plainDense_.find(key);
    if (known != plainDense_.end()) return known->second;
    const int dense = mapUsb(*facts.dataPart, usb);
    plainDense_.emplace(key, dense);
    return dense;
}

int UsbIndexMap::mapUsb(const std::string& group, int usb) {
    if (indexFieldMode_) {
        const auto groupEntry = rawToDenseByGroup_.find(group);
        if (groupEntry != rawToDenseByGroup_.end()) {
            const auto dense = groupEntry->second.find(usb);
            if (dense != groupEntry->second.end()) return dense->second;
        }
    } else {
        // Another data part may have numbered this raw number already. It keeps that number, and
        // only the maps of this group are completed.
        const auto known = valueToDense_.find(usb);
        if (known != valueToDense_.end()) {
            std::map<int, int>& rawToDense = rawToDenseByGroup_[group];
            if (rawToDense.count(usb) == 0) {
                denseToRawByGroup_[group][known->second] = usb;
                rawToDense[usb] = known->second;
            }
            return known->second;
        }
    }
    if (indexFieldMode_) usbIndexFieldsIncorrect_ = true;
    const int dense = ++counter_;
    // In index-field mode no value is known for such an instance, so valueText gives "0" for it.
    if (!indexFieldMode_) {
        noteDenseValue(dense, usb);
        valueToDense_[usb] = dense;
    }
    denseToRawByGroup_[group][dense] = usb;
    rawToDenseByGroup_[group][usb] = dense;
    return dense;
}

int UsbIndexMap::rawUsbOf(const RtInternalIdentifier& identifier) const {
    const int usb = identifier.getUsb();
    if (usb == 0 || usb == kNoInstance) return usb;
    if (indexFieldMode_) {
        const auto groupEntry = denseToRawByGroup_.find(groupKey(identifier, false));
        if (groupEntry == denseToRawByGroup_.end()) return 1;
        const auto raw = groupEntry->second.find(usb);
        return raw == groupEntry->second.end() ? 1 : raw->second;
    }
    // The vector is a quick way to the answer; a slot with kNoValue falls through to the map. The
    // group is not needed here, because in plain mode value and raw number are the same.
    if (usb > 0 && static_cast<std::size_t>(usb) < valueByDense_.size() && valueByDense_[usb] != kNoValue) {
        return valueByDense_[usb];
    }
    const auto value = denseToValue_.find(usb);
    return value == denseToValue_.end() ? 1 : value->second;
}

void UsbIndexMap::noteDenseValue(int dense, int value) {
    assignAt(denseToValue_, dense, value);
    if (dense < 0) return;
    const auto at = static_cast<std::size_t>(dense);
    // Skipped numbers are filled with kNoValue, starting with slot 0, as dense numbers begin at 1.
    if (valueByDense_.size() <= at) valueByDense_.resize(at + 1, kNoValue);
    valueByDense_[at] = value;
}

std::string UsbIndexMap::valueText(int dense) const {
    const auto value = denseToValue_.find(dense);
    return value == denseToValue_.end() ? std::string("0") : std::to_string(value->second);
}

bool UsbIndexMap::isUsbIndexField(const std::string& path) const {
    const std::vector<std::string>* names = metadata_->getUsbIndexFieldNames();
    return names != nullptr && std::find(names->begin(), names->end(), path) != names->end();
}

// Resolving can give out new numbers, in the order of the set. Identifiers that become equal merge
// in the result.
std::set<RtInternalIdentifier> UsbIndexMap::resolveAll(const std::set<RtInternalIdentifier>& identifiers) {
    std::set<RtInternalIdentifier> resolved;
    for (const RtInternalIdentifier& id : identifiers) {
        resolved.insert(RtInternalIdentifier(id.getName(), id.getIndices(), resolveUsb(id)));
    }
    return resolved;
}

}  // namespace kavrelrules_54_0
