#pragma once

// The store of one validation run. The formal check fills it from the
// declaration: the accepted values (as given and in the canonical form the
// rules compute with), the occurrences whose value was rejected, which data
// parts, instances, repetitions and rows exist, the key values of index
// fields and the names the metadata does not know. The controller and the
// rule operations then read from it: values by runtime identifier, presence,
// level sizes, row and instance counts, application conditions. It also
// turns internal identifiers into the external ones that findings carry, and
// resolves semantic indices (a repetition named by its index field's value).
//
// Values are found through the columns of packed keys (ValueSlots: field
// slot, instance, occurrence, row), without hashing an identifier, and the
// reads return references to the stored texts (or to a shared empty text),
// so the thousand rules of a run copy no value to read it.

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/eval/ExistenceIndex.h"
#include "rules-runtime/eval/HeldRows.h"
#include "rules-runtime/eval/InstanceLookup.h"
#include "rules-runtime/eval/UsbIndexMap.h"
#include "rules-runtime/eval/ValueSlots.h"
#include "rules-runtime/values/RuntimeInterfaces.h"

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kavrelrules_54_0 {

class DarstellungsOptionen;
class IMetaDataValidierung;

// The map from condition name to application condition (not owned).
using ApplikationsBedingungen = std::map<std::string, IApplikationsBed*>;

// The semantic index of a run: the repetition each key value of an index
// field names, and what is needed to derive index field values the
// declaration leaves out.
class IndexFieldMap {
public:
    explicit IndexFieldMap(const IMetaDataValidierung* metadata);

    // Records an index field's key under its group occurrence, and the
    // repetitions under which fields of groups with index fields occur.
    void registerValue(const RtInternalIdentifier& id, const std::string& value);
    // The repetition of the group occurrence under prefix whose index field
    // holds the key; -5 when none.
    int lookup(const std::string& group, const std::vector<int>& prefix, const std::string& keyText) const;
    // The keys recorded for the group under the prefix (empty when none).
    const std::map<std::string, int>* keysOf(const std::string& group, const std::vector<int>& prefix) const;
    void recordRejected(const RtInternalIdentifier& id);
    bool isRejected(const RtInternalIdentifier& id) const;
    // The index field occurrences to derive from their static value, then
    // the bookkeeping they came from is dropped.
    std::vector<RtInternalIdentifier> takeDerivedIdentifiers();
    // A key in the canonical form of the index field's format: for a number
    // format leading zeros and trailing decimal zeros removed ("007" -> "7",
    // "7,50" -> "7,5", "000" -> "0"); other formats unchanged.
    std::string canonicalKey(const std::string& fieldName, const std::string& text) const;

private:
    const std::set<std::string>& indexFieldsOfGroup(const std::string& group);
    bool isIndexField(const std::string& name);

    const IMetaDataValidierung* metadata_;
    // The metadata's answer per field name, asked once per name.
    std::unordered_map<std::string, bool> indexFieldByName_;
    // The metadata's "IndexFields", asked at the first value.
    std::optional<bool> hasIndexFields_;
    std::map<std::string, std::map<std::vector<int>, std::map<std::string, int>>> keyIndex_;
    // index field path -> prefix -> repetitions of its group.
    std::map<std::string, std::map<std::vector<int>, std::set<int>>> groupRepetitions_;
    std::map<std::string, std::set<std::string>> indexFieldsOfGroup_;
    std::map<std::string, std::set<std::vector<int>>> rejectedIndexFields_;
};

class DataAccessContext {
public:
    // The pointers are borrowed and must outlive the context.
    DataAccessContext(IMetaDataValidierung* metadata, const ValidierungsParameter* parameters,
                      const DarstellungsOptionen* options);
    DataAccessContext(const DataAccessContext&) = delete;
    DataAccessContext& operator=(const DataAccessContext&) = delete;

    // --- filling (the formal check, in this order)
    void setApplikationsBedingungen(const ApplikationsBedingungen& conditions) { applicationConditions_ = conditions; }
    void setDaten(IDaten* daten) noexcept { daten_ = daten; }
    IDaten* getDaten() const noexcept { return daten_; }
    // A field occurrence whose value the formal check rejected, as the data gave it.
    void registerExternalIdentifier(const IIdentifier& id);
    // A name the metadata does not know; the first occurrence of each name is kept.
    void registerUnknownField(const IIdentifier& id);
    // Stores the pair, replacing an earlier one, and records the occurrence.
    void storeValue(const RtInternalIdentifier& id, std::string givenText, std::string value);
    void storeValue(RtInternalIdentifier&& id, std::string givenText, std::string value);
    // Turns the rejected occurrences into internal identifiers, with their
    // enclosing group occurrences; after all fields are read. A rejected
    // occurrence counts for the bounds of the walks (row count, level sizes,
    // existence index, held rows) exactly as a stored one, so that every walk
    // over its row meets it and sees it as given but rejected.
    void indexIdentifiers();
    // Stores the values of index fields that are derived from their static value; last.
    void computeDerivedValues();
    const std::map<std::string, RtExternalIdentifier>& getUnknownFields() const noexcept { return unknownFields_; }
    // A field a rule found formally wrong while the rules run: it counts as
    // rejected from now on (a stored field, so its row is held already).
    void rejectField(const RtInternalIdentifier& id);

    // --- reading
    // The canonical value after semantic-index resolution; for an identifier
    // with a column path (its text), the value's text in that column of the
    // field's code list (the shared empty text for a field without one); the
    // shared empty text when the occurrence is not stored.
    const std::string& getValue(const RtInternalIdentifier& id) const { return getValue(id, kNoFieldSlot); }
    // The same for an identifier whose name has the slot (FieldSlots.h);
    // kNoFieldSlot finds the field by its name. So for the forms below.
    const std::string& getValue(const RtInternalIdentifier& id, FieldSlot field) const;
    // The given text; the shared empty text when not stored.
    const std::string& getGivenText(const RtInternalIdentifier& id) const;
    // The resolved occurrence is stored.
    bool hasValue(const RtInternalIdentifier& id) const { return find(id, kNoFieldSlot) != nullptr; }
    bool hasValue(const RtInternalIdentifier& id, FieldSlot field) const { return find(id, field) != nullptr; }
    // In the rejected occurrences; else, when countGroups, in the group
    // occurrences that enclose a rejected one.
    bool isRejected(const RtInternalIdentifier& id, bool countGroups) const {
        return isRejected(id, kNoFieldSlot, countGroups);
    }
    bool isRejected(const RtInternalIdentifier& id, FieldSlot field, bool countGroups) const;
    // Name := the metadata's path name of the field, indices of the resolved
    // identifier, instance := the raw instance behind its dense number.
    RtExternalIdentifier toExternalIdentifier(const RtInternalIdentifier& id) const;
    // The identifier itself without a semantic index; else the identifier with
    // its -4 level replaced by the repetition the key names (-5 when none)
    // and no semantic index.
    RtInternalIdentifier resolve(const RtInternalIdentifier& id) const;
    IApplikationsBed* getApplikationsBed(const std::string& name) const;
    // Inserts a pointer to every rejected occurrence as the data gave it.
    void collectRejectedFields(IdentifierPointerSet& out) const;
    // Some occurrence of the data part (its name, e.g. "AVEUER") was stored.
    bool existsDataPart(const std::string& name) const;
    // The occurrences (first indices) stored for the data part in the instance.
    int countOccurrences(const std::string& name, int instance) const;
    // The data part's instances with their occurrences; null when none stored.
    const std::map<int, std::set<int>>* partOccurrences(const std::string& name) const;
    // The count of data parts with a map in partOccurrences; it only grows.
    std::size_t dataPartCount() const { return partsInventory_.size(); }
    // The occurrences of the instance in a map of partOccurrences; null when it has none.
    const std::set<int>* instanceOccurrences(const std::map<int, std::set<int>>& instances, int instance) const {
        return instanceLookup_.find(instances, instance);
    }
    // The highest instance stored for any of the data parts; 0 when none.
    int getUsbIndex(const std::vector<std::string>& names) const;
    // The number of sub-area instances (0 when no stored field has any).
    int getUsbCount() const;
    // The highest index stored at level k of the indices; 1 when none.
    int getLevelSize(std::size_t k) const;
    // The same over the full vector: level 0 the highest instance, else getLevelSize(k - 1).
    int getLevelSizeWithUsb(std::size_t k) const;
    // The highest row stored or rejected for any row field.
    int getRowCount() const noexcept { return maxRow_; }
    // The rows of the field that hold a stored or rejected value in the
    // instance under the first index.
    const RowMask& heldRows(const std::string& name, int instance, int first) const {
        return heldRows_.rowsOf(name, instance, first);
    }
    // The same for the field of the slot, which has the name.
    const RowMask& heldRows(FieldSlot field, const std::string& name, int instance, int first) const {
        return heldRows_.rowsOf(field, name, instance, first);
    }
    const HeldRows& getHeldRows() const noexcept { return heldRows_; }
    ExistenceIndex& getExistenceIndex() noexcept { return existenceIndex_; }
    // The repetition of the top-level group "/" + name whose index field holds the key; -5 when none.
    int semanticIndexOf(const std::string& groupName, const std::string& keyText) const;
    // The identifier of the index field of the group at the -4 level k.
    RtInternalIdentifier indexFieldIdentifier(const RtInternalIdentifier& id) const;
    // The union of the keys recorded for each group under its prefix at the indices.
    std::set<std::string> keyTextsOf(const std::vector<std::string>& groups, const std::vector<int>& indices) const;
    // The index field occurrence's value was rejected.
    bool isIndexFieldRejected(const RtInternalIdentifier& id) const;

    UsbIndexMap& getUsbIndexMap() noexcept { return usbIndexMap_; }
    const UsbIndexMap& getUsbIndexMap() const noexcept { return usbIndexMap_; }
    IMetaDataValidierung* getMetadata() const noexcept { return metadata_; }
    const ValidierungsParameter* getParameters() const noexcept { return parameters_; }
    const DarstellungsOptionen* getOptions() const noexcept { return options_; }
    const ApplikationsBedingungen& getApplikationsBedingungen() const noexcept { return applicationConditions_; }
    // The number of stored occurrences.
    std::size_t valueCount() const noexcept { return entries_.size() + values_.size(); }

private:
    using Entry = std::pair<std::string, std::string>;

    // What the metadata says of a stored field, asked once per name.
    struct NameFacts {
        bool rowField;    // a field of this unique name: its last index is the row
        bool hasSubArea;  // the metadata gives it a sub-area maximum
        std::string dataPart;
        // The field's rows and its data part's occurrences, found at the first use.
        std::map<std::vector<int>, int>* rows = nullptr;
        std::map<int, std::set<int>>* occurrences = nullptr;
    };

    const Entry* find(const RtInternalIdentifier& id, FieldSlot field) const;
    // The entry of an identifier without a semantic index.
    const Entry* lookup(const RtInternalIdentifier& id, FieldSlot field) const;
    void recordRejectedName(const std::string& name);
    void recordOccurrence(const RtInternalIdentifier& id);
    // What bounds the walks: rows, row count, level sizes, existence index, held rows.
    void recordWalkBounds(const RtInternalIdentifier& id, NameFacts& facts);
    NameFacts& factsOf(const std::string& name);
    const std::string& columnValue(const RtInternalIdentifier& id, const std::string& value) const;

    std::map<std::string, std::map<std::vector<int>, int>> rowsByField_;
    // The hash of an identifier is costly; a hasher that is not noexcept makes
    // the standard library keep each entry's hash instead of recomputing it
    // for every entry it passes in a bucket.
    struct StoredHash {
        std::size_t operator()(const RtInternalIdentifier& id) const { return RtInternalIdentifierHash()(id); }
    };
    // The values of the identifiers that pack (ValueSlots), in the order
    // stored, and of the others by identifier.
    ValueSlots slots_;
    std::deque<Entry> entries_;
    std::unordered_map<RtInternalIdentifier, Entry, StoredHash> values_;
    std::set<RtInternalIdentifier> rejectedFields_;
    // By slot (FieldSlots.h): some identifier of the name is among the rejected fields.
    std::vector<bool> rejectedNames_;
    std::set<RtExternalIdentifier> rejectedExternal_;
    std::map<std::string, RtExternalIdentifier> unknownFields_;
    int maxRow_ = 0;
    std::map<std::string, std::map<int, std::set<int>>> partsInventory_;
    // The data parts found last (their names and occurrences in
    // partsInventory_, whose nodes stay where they are): the rules ask for a
    // few parts once per instance in turn.
    struct FoundPart {
        const std::string* name = nullptr;
        const std::map<int, std::set<int>>* occurrences = nullptr;
    };
    static constexpr std::size_t kFoundParts = 4;
    mutable std::array<FoundPart, kFoundParts> foundParts_{};
    mutable std::size_t nextFoundPart_ = 0;
    InstanceLookup instanceLookup_;
    IDaten* daten_ = nullptr;
    ApplikationsBedingungen applicationConditions_;
    IMetaDataValidierung* metadata_;
    const ValidierungsParameter* parameters_;
    const DarstellungsOptionen* options_;
    UsbIndexMap usbIndexMap_;
    int maxUsb_ = 0;
    bool hasUsbFields_ = false;
    IndexFieldMap indexFieldMap_;
    std::set<RtInternalIdentifier> rejectedGroups_;
    std::vector<int> levelSizes_{1};
    ExistenceIndex existenceIndex_;
    HeldRows heldRows_;
    std::unordered_map<std::string, NameFacts> factsByName_;
    std::vector<int> prefixBuffer_;
    // The occurrence recorded last in the inventory of the data parts: the
    // data part's occurrences, the instance and the first index.
    const std::map<int, std::set<int>>* lastOccurrences_ = nullptr;
    int lastOccurrenceUsb_ = 0;
    int lastOccurrenceIndex_ = 0;
};

}  // namespace kavrelrules_54_0
