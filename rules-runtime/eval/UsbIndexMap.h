#pragma once

// The instance (USB) index map of a run. The host data number the instances
// of each data part on their own (raw numbers); the rules address an instance
// by one dense number (1, 2, ... in order of first appearance) that is the
// same for all data parts that belong together. When the metadata names
// sub-area index fields (a field whose value names the instance, such as a
// participant number), instances of different data parts whose index field
// holds the same value share one dense number; otherwise the raw numbers
// themselves are numbered densely.
//
// Every map is keyed by the numbers the data hold, so the cost of the map
// grows with the instances present, never with the largest number allowed.

#include "rules-runtime/data/RuntimeIdentifiers.h"

#include <cstdint>
#include <limits>
#include <map>
#include <vector>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace kavrelrules_54_0 {

class IMetaDataValidierung;

class UsbIndexMap {
public:
    // Index-field mode when the metadata's list of sub-area index fields is not empty.
    explicit UsbIndexMap(const IMetaDataValidierung* metadata);
    // It keeps pointers into its own maps.
    UsbIndexMap(const UsbIndexMap&) = delete;
    UsbIndexMap& operator=(const UsbIndexMap&) = delete;

    // Records one given field with its value text. Plain mode: its raw
    // instance. Index-field mode: only sub-area index fields, under their
    // value (a decimal number; another text raises the conversion error
    // boost::bad_lexical_cast); a value given twice in one group sets the
    // fault flag and records nothing.
    void registerIdentifier(const RtInternalIdentifier& identifier, const std::string& valueText);
    // The dense number of the identifier's instance; usb 0, -2 and fields the
    // metadata gives no sub-area stay as they are. An instance not met before
    // gets a new number (in index-field mode it also sets the fault flag).
    int resolveUsb(const RtInternalIdentifier& identifier);
    // The raw number behind the identifier's dense usb in its group; usb 0
    // and -2 unchanged; 1 when the group or the number is unknown.
    int rawUsbOf(const RtInternalIdentifier& identifier) const;
    // The value recorded for the dense number (index-field value or raw
    // number) in decimal; "0" when there is none.
    std::string valueText(int dense) const;
    // The path is one of the metadata's sub-area index fields.
    bool isUsbIndexField(const std::string& path) const;
    // The index fields do not identify the instances.
    bool usbIndexFieldsIncorrect() const noexcept { return usbIndexFieldsIncorrect_; }
    // Each identifier with its usb resolved.
    std::set<RtInternalIdentifier> resolveAll(const std::set<RtInternalIdentifier>& identifiers);

    bool isIndexFieldMode() const noexcept { return indexFieldMode_; }
    // The number of dense numbers given out.
    std::int32_t instanceCount() const noexcept { return counter_; }

private:
    // The data part of the field (first component of its path name), in
    // index-field mode followed by "$" and its first index (0 written as 1
    // when zeroAsOne).
    std::string groupKey(const RtInternalIdentifier& identifier, bool zeroAsOne) const;
    // The value's dense number.
    int registerPair(const std::string& group, int raw, int value);
    int mapUsb(const std::string& group, int usb);

    std::map<std::string, std::map<int, int>> denseToRawByGroup_;
    std::map<std::string, std::map<int, int>> rawToDenseByGroup_;
    std::map<int, int> denseToValue_;
    // denseToValue_ by dense number, for the instance of every finding
    // (kNoValue where the map holds none).
    static constexpr int kNoValue = std::numeric_limits<int>::min();
    std::vector<int> valueByDense_;
    void noteDenseValue(int dense, int value);
    std::map<int, int> valueToDense_;
    // The group registerPair met last and its two maps.
    const std::string* pairGroup_ = nullptr;
    std::map<int, int>* pairDenseToRaw_ = nullptr;
    std::map<int, int>* pairRawToDense_ = nullptr;
    // What the metadata says of each field name met, asked once per name.
    struct NameFacts {
        int maxUsb;
        std::optional<std::string> dataPart;  // found on first use
        int dataPartNumber = -1;              // plain mode: the data part's number, given on first use
    };
    NameFacts& factsOf(const std::string& name) const;
    const std::string& dataPartOf(NameFacts& facts, const std::string& name) const;
    // Plain mode: the key of an instance of the field's data part.
    std::uint64_t plainKey(NameFacts& facts, const std::string& name, int usb);
    mutable std::unordered_map<std::string, NameFacts> factsByName_;
    // Plain mode: the dense number of every (data part, raw instance) that
    // was recorded or resolved. Such a pair never changes its number, and
    // recording or resolving it again changes nothing, so it is done once.
    std::unordered_map<std::string, int> dataPartNumbers_;
    std::unordered_map<std::uint64_t, int> plainDense_;
    int counter_ = 0;
    bool indexFieldMode_;
    bool usbIndexFieldsIncorrect_ = false;
    const IMetaDataValidierung* metadata_;
};

}  // namespace kavrelrules_54_0
