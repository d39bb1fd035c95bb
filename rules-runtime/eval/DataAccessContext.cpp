/*
 * Keeps field values under their identifiers, each with its given text, and answers reads,
 * rejection checks and counts from indexes that grow as values arrive. storeValue first feeds
 * IndexFieldMap, which maps key texts to row numbers, and the occurrence and bound records, then
 * saves the entry. Reads pass through find, which turns a semantic index level into a row number
 * by way of that map before looking the entry up. Rejected external identifiers are only collected
 * at first; indexIdentifiers translates them, and isRejected sees them from then on.
 * computeDerivedValues belongs after the given values are stored, since it fills in index fields
 * for groups whose single repetition arrived without a key.
 */
#include "rules-runtime/eval/DataAccessContext.h"

#include "rules-runtime/data/PathText.h"
#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/formats/FormatDefinitionString.h"
#include "rules-runtime/meta/IFormatDefinition.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace kavrelrules_54_0 {

namespace {

// Getters that return a reference need an object that outlives the call; this static string stands
// in for a value that does not exist.
const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

// The path up to (not including) its last '/'; empty when it holds none.
std::string parentPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The indices without their last two, and the second-to-last index, of an
// index field occurrence.
std::vector<int> indexFieldPrefix(const RtInternalIdentifier& id) {
    // For indices {2, 5, 1} the prefix is {2}: 5 is the repetition of the group that holds the
    // index field, 1 the field's own index. The size check must come first, because end() - 2
    // would otherwise point before the start of the vector.
    const std::vector<int>& indices = id.getIndices();
    if (indices.size() < 2) {
        throw std::runtime_error("Das Indexfeld '" + id.getName() + "' hat " + std::to_string(indices.size()) +
                                 " Indizes, erwartet sind mindestens zwei");
    }
    return std::vector<int>(indices.begin(), indices.end() - 2);
}

// A negative result means that the identifier has no semantic level; callers test for that before
// using it as a position.
int wildcardLevel(const RtInternalIdentifier& id) { return positionOf(id.getIndices(), INDEX_SEMANTIC); }

// The pointer form of any_cast yields null for another type instead of throwing, so a property
// that is unset or not a std::string reads as empty text.
std::string textOf(const boost::any& value) {
    const std::string* text = boost::any_cast<std::string>(&value);
    return text == nullptr ? std::string() : *text;
}

}  // namespace

// ---------------------------------------------------------------------------
// IndexFieldMap

IndexFieldMap::IndexFieldMap(const IMetaDataValidierung* metadata) : metadata_(metadata) {}

// Brings equal numbers to one spelling so that they meet under the same key; texts of fields
// without a number format pass unchanged. With ',' as the decimal separator, "-007,50" becomes
// "-7,5" and "0,5" becomes ",5". Storing and looking up must both use this form, or a key would be
// missed.
std::string IndexFieldMap::canonicalKey(const std::string& fieldName, const std::string& text) const {
    if (text.empty()) return text;
    const IFormatDefinition* format = metadata_->getFormatDefinition(fieldName);
    if (format == nullptr || format->getTypCode() != FORMAT_TYP_ZAHL) return text;
    const bool negative = text.front() == '-';
    std::string digits = negative ? text.substr(1) : text;
    // For a text of zeros only, find_first_not_of returns npos; the minimum turns that into the
    // full length, so all digits go and "000" ends as "0" below.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    // Trailing zeros may go only behind a separator: "100" must stay "100", while "1,00" loses its
    // zeros and then the separator itself.
    if (digits.find(metadata_->getDezimaltrenner()) != std::string::npos) {
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        if (!digits.empty() && digits.back() == metadata_->getDezimaltrenner()) digits.pop_back();
    }
    // Nothing left means zero. The sign is dropped too, so "-0" and "0" share one key.
    if (digits.empty()) return "0";
    return negative ? "-" + digits : digits;
}

// Collects the paths of the index fields of the group and of the groups above it, since a value
// deep in the tree also proves a repetition of its outer groups. The result is cached per group,
// an empty set included.
const std::set<std::string>& IndexFieldMap::indexFieldsOfGroup(const std::string& group) {
    const auto cached = indexFieldsOfGroup_.find(group);
    if (cached != indexFieldsOfGroup_.end()) return cached->second;
    std::set<std::string> paths;
    for (std::string g = group; !g.empty(); g = parentPath(g)) {
        // A path component that is no container is passed over, but the walk goes on to its
        // parents.
        if (!metadata_->isContainer(g)) continue;
        const std::vector<const IMetaFeld*>* fields = metadata_->getIndexFields(g);
        if (fields == nullptr) continue;
        for (const IMetaFeld* field : *fields) {
            if (field != nullptr) paths.insert(textOf(field->getWert(MetaFeldKeys::KEY_PfadName())));
        }
    }
    return indexFieldsOfGroup_.emplace(group, std::move(paths)).first->second;
}

// The metadata is asked once per name, as this runs for each stored value.
bool IndexFieldMap::isIndexField(const std::string& name) {
    const auto known = indexFieldByName_.find(name);
    if (known != indexFieldByName_.end()) return known->second;
    return indexFieldByName_.emplace(name, metadata_->isIndexField(name)).first->second;
}

// Does two things with a stored value: if it belongs to an index field, its text becomes a key for
// its row; and, whatever the field, the repetitions of the surrounding groups with index fields
// are noted for takeDerivedIdentifiers.
void IndexFieldMap::registerValue(const RtInternalIdentifier& id, const std::string& value) {
    if (isIndexField(id.getName())) {
        const std::string group = parentPath(metadata_->getPfadName(id.getName()));
        const std::vector<int>& indices = id.getIndices();
        // An index field value "7" at {2, 5, 1} records row 5 for key "7" below prefix {2}. The
        // same key again under the same prefix replaces the earlier row.
        keyIndex_[group][indexFieldPrefix(id)][canonicalKey(id.getName(), value)] = indices[indices.size() - 2];
    }
    // Asked once and remembered; without index fields in the metadata the walk over the groups is
    // skipped for later values as well.
    if (!hasIndexFields_) hasIndexFields_ = metadata_->hasIndexFields();
    if (!*hasIndexFields_) return;
    const std::vector<int>& indices = id.getIndices();
    for (const std::string& fieldPath : indexFieldsOfGroup(parentPath(metadata_->getPfadName(id.getName())))) {
        const std::int32_t level = pathDepth(parentPath(fieldPath));
        // An identifier with too few indices to reach the group's level says nothing about its
        // repetitions.
        if (level < 0 || static_cast<std::size_t>(level) >= indices.size()) continue;
        const auto k = static_cast<std::size_t>(level);
        // With level 1 and indices {2, 5, 1}, repetition 5 is added under prefix {2}. The set
        // keeps different repetitions only, so many values of one row still count as one.
        groupRepetitions_[fieldPath][std::vector<int>(indices.begin(), indices.begin() + level)].insert(indices[k]);
    }
}

// Finds the row whose index field holds the key text, or INDEX_NOT_FOUND if the group, the prefix
// or the key has no record.
int IndexFieldMap::lookup(const std::string& group, const std::vector<int>& prefix, const std::string& keyText) const {
    const std::map<std::string, int>* keys = keysOf(group, prefix);
    if (keys == nullptr) return INDEX_NOT_FOUND;
    std::string key = keyText;
    const std::vector<const IMetaFeld*>* fields =
        metadata_->isContainer(group) ? metadata_->getIndexFields(group) : nullptr;
    // Only with exactly one index field is it clear which field's format decides the spelling of
    // the key. Otherwise the text is searched as given.
    if (fields != nullptr && fields->size() == 1 && fields->front() != nullptr) {
        const std::string path = textOf(fields->front()->getWert(MetaFeldKeys::KEY_PfadName()));
        if (metadata_->isField(path)) key = canonicalKey(metadata_->getUniqueName(path), keyText);
    }
    const auto found = keys->find(key);
    return found == keys->end() ? INDEX_NOT_FOUND : found->second;
}

// The pointer leads into the map itself and shows keys registered later; null means that nothing
// was recorded for this group and prefix.
const std::map<std::string, int>* IndexFieldMap::keysOf(const std::string& group,
                                                        const std::vector<int>& prefix) const {
    const auto byGroup = keyIndex_.find(group);
    if (byGroup == keyIndex_.end()) return nullptr;
    const auto byPrefix = byGroup->second.find(prefix);
    return byPrefix == byGroup->second.end() ? nullptr : &byPrefix->second;
}

// Only name and prefix are kept, without row or key, so a rejection at {2, 5, 1} also answers for
// the same field at {2, 8, 1}. An identifier with fewer than two indices throws here, whereas
// isRejected answers false for it.
void IndexFieldMap::recordRejected(const RtInternalIdentifier& id) {
    rejectedIndexFields_[id.getName()].insert(indexFieldPrefix(id));
}

bool IndexFieldMap::isRejected(const RtInternalIdentifier& id) const {
    const auto byName = rejectedIndexFields_.find(id.getName());
    if (byName == rejectedIndexFields_.end() || id.getIndices().size() < 2) return false;
    return byName->second.count(indexFieldPrefix(id)) != 0;
}

// Yields an identifier for an index field that was not given but can be derived: its group has
// exactly one repetition under the prefix, no key is recorded there, the format carries a static
// value and the field is not explicitly mandatory.
std::vector<RtInternalIdentifier> IndexFieldMap::takeDerivedIdentifiers() {
    std::vector<RtInternalIdentifier> derived;
    for (const auto& [fieldPath, byPrefix] : groupRepetitions_) {
        const std::string group = parentPath(fieldPath);
        for (const auto& [prefix, repetitions] : byPrefix) {
            // With two or more repetitions the one static value could not tell the rows apart.
            if (repetitions.size() != 1) continue;
            const std::map<std::string, int>* keys = keysOf(group, prefix);
            if (keys != nullptr && !keys->empty()) continue;
            if (!metadata_->isField(fieldPath)) continue;
            const std::string& name = metadata_->getUniqueName(fieldPath);
            const IFormatDefinition* format = metadata_->getFormatDefinition(name);
            if (format == nullptr || textOf(format->getWert(MetaFeldKeys::KEY_SValue())).empty()) continue;
            if (metadata_->isExplicitlyMandatory(name)) continue;
            // Prefix {2} with the single repetition 5 gives {2, 5, 1}, the same shape that
            // registerValue takes apart again when the derived value is stored.
            std::vector<int> indices = prefix;
            indices.push_back(*repetitions.begin());
            indices.push_back(1);
            derived.emplace_back(name, std::move(indices), -2);
        }
    }
    // The noted repetitions are used up by this call; a further call sees only those of values
    // registered after it.
    groupRepetitions_.clear();
    indexFieldsOfGroup_.clear();
    return derived;
}

// ---------------------------------------------------------------------------
// DataAccessContext

DataAccessContext::DataAccessContext(IMetaDataValidierung* metadata, const ValidierungsParameter* parameters,
                                     const DarstellungsOptionen* options)
    : metadata_(metadata),
      parameters_(parameters),
      options_(options),
      usbIndexMap_(metadata),
      indexFieldMap_(metadata) {}

// The external form is kept as given; it has no effect on isRejected until indexIdentifiers has
// run.
void DataAccessContext::registerExternalIdentifier(const IIdentifier& id) { rejectedExternal_.emplace(id); }

// The first identifier met with an unknown name stands for that name; later ones are ignored.
void DataAccessContext::registerUnknownField(const IIdentifier& id) {
    if (unknownFields_.count(id.getName()) == 0) unknownFields_.emplace(id.getName(), RtExternalIdentifier(id));
}

// For callers that keep their identifier: the copy is handed to the moving overload, which does
// the work.
void DataAccessContext::storeValue(const RtInternalIdentifier& id, std::string givenText, std::string value) {
    storeValue(RtInternalIdentifier(id), std::move(givenText), std::move(value));
}

void DataAccessContext::storeValue(RtInternalIdentifier&& id, std::string givenText, std::string value) {
    // Both records read the identifier, so they must come before it may be moved into values_
    // below.
    indexFieldMap_.registerValue(id, value);
    recordOccurrence(id);
    const std::uint64_t key = slots_.keyForStore(id);
    // Key 0 marks an identifier that the slots cannot take; it goes to the map values_. lookup
    // makes the same split, so the two must stay in step.
    if (key == 0) {
        values_.insert_or_assign(std::move(id), Entry(std::move(givenText), std::move(value)));
        return;
    }
    std::uint32_t& slot = slots_.slotFor(key);
    if (slot == ValueSlots::kNone) {
        // The size before the append is the index of the new entry. A value stored again under the
        // same key overwrites its entry and keeps the slot.
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back(std::move(givenText), std::move(value));
    } else {
        entries_[slot] = Entry(std::move(givenText), std::move(value));
    }
}

// Collects what the metadata says about a name once. The reference is writable on purpose:
// recordWalkBounds and recordOccurrence add pointers to the name's row and occurrence maps on
// first use and skip the search for them afterwards.
DataAccessContext::NameFacts& DataAccessContext::factsOf(const std::string& name) {
    const auto known = factsByName_.find(name);
    if (known != factsByName_.end()) return known->second;
    NameFacts facts{metadata_->isUniqueName(name), metadata_->getMaxUSB(name) != -2,
                    firstPathComponent(metadata_->getPfadName(name))};
    return factsByName_.emplace(name, std::move(facts)).first->second;
}

// Raises the limits within which walks look for values. Rejected fields come through here too,
// although no value is stored for them.
void DataAccessContext::recordWalkBounds(const RtInternalIdentifier& id, NameFacts& facts) {
    const std::vector<int>& indices = id.getIndices();
    std::size_t counted = indices.size();
    if (!indices.empty() && facts.rowField) {
        // A row field: its last index is the row.
        counted = indices.size() - 1;
        if (facts.rows == nullptr) facts.rows = &rowsByField_[id.getName()];
        std::map<std::vector<int>, int>& rows = *facts.rows;
        // For a row field at {2, 3, 7} the highest row under prefix {2, 3} becomes at least 7, and
        // only 2 and 3 count for the level sizes below. The member buffer spares an allocation
        // when the prefix is already known.
        prefixBuffer_.assign(indices.begin(), indices.end() - 1);
        auto row = rows.find(prefixBuffer_);
        if (row == rows.end()) row = rows.emplace(prefixBuffer_, indices.back()).first;
        row->second = std::max(row->second, indices.back());
        maxRow_ = std::max(maxRow_, indices.back());
    }
    // Levels seen for the first time start at size 1, the same value that getLevelSize gives for
    // unknown levels.
    if (levelSizes_.size() < counted) levelSizes_.resize(counted, 1);
    for (std::size_t k = 0; k < counted; ++k) levelSizes_[k] = std::max(levelSizes_[k], indices[k]);
    existenceIndex_.registerIdentifier(id);
    heldRows_.record(id);
}

// Records the walk bounds and, for the data part of the field, which first indices occur per usb.
// An identifier without indices adds nothing to the parts inventory.
void DataAccessContext::recordOccurrence(const RtInternalIdentifier& id) {
    NameFacts& facts = factsOf(id.getName());
    recordWalkBounds(id, facts);
    const std::vector<int>& indices = id.getIndices();
    maxUsb_ = std::max(maxUsb_, id.getUsb());
    hasUsbFields_ = hasUsbFields_ || facts.hasSubArea;
    if (!indices.empty()) {
        if (facts.occurrences == nullptr) facts.occurrences = &partsInventory_[facts.dataPart];
        // Values come in identifier order, so the same occurrence comes many times in a row.
        if (facts.occurrences != lastOccurrences_ || id.getUsb() != lastOccurrenceUsb_ ||
            indices.front() != lastOccurrenceIndex_) {
            (*facts.occurrences)[id.getUsb()].insert(indices.front());
            // instanceLookup_ is told after the insertion. A direct repetition of the last
            // occurrence skips both, which is right because the set already holds that index.
            instanceLookup_.changed();
            lastOccurrences_ = facts.occurrences;
            lastOccurrenceUsb_ = id.getUsb();
            lastOccurrenceIndex_ = indices.front();
        }
    }
}

// Translates the collected external identifiers into rejected fields and groups. They pass through
// recordWalkBounds but not recordOccurrence, so they widen the walks without counting as
// occurrences of a data part.
void DataAccessContext::indexIdentifiers() {
    for (const RtExternalIdentifier& external : rejectedExternal_) {
        RtInternalIdentifier internal = internalFromExternal(external, *metadata_);
        // The usb must be resolved before the identifier enters the sets, since it is later
        // searched there in its internal form.
        internal.setUsb(usbIndexMap_.resolveUsb(internal));
        if (metadata_->isField(internal.getName())) recordWalkBounds(internal, factsOf(internal.getName()));
        recordRejectedName(internal.getName());
        rejectedFields_.insert(internal);
        std::optional<RtInternalIdentifier> parent =
            makeParentIdentifier(internal, metadata_->getPfadName(internal.getName()));
        // Climbs to the outermost group and stops early at a group already present: its parents
        // were entered when it was.
        while (parent && rejectedGroups_.insert(*parent).second) {
            parent = makeParentIdentifier(*parent, parent->getName());
        }
        if (metadata_->isIndexField(internal.getName())) indexFieldMap_.recordRejected(internal);
    }
}

// The list is complete before the first store, so registerValue may refill the repetition records
// during the loop. The format is not null here, because takeDerivedIdentifiers skips fields
// without one.
void DataAccessContext::computeDerivedValues() {
    for (const RtInternalIdentifier& id : indexFieldMap_.takeDerivedIdentifiers()) {
        const IFormatDefinition* format = metadata_->getFormatDefinition(id.getName());
        const std::string staticValue = textOf(format->getWert(MetaFeldKeys::KEY_SValue()));
        IDefdatenSteuernummer* referenceData = parameters_ != nullptr ? parameters_->defdatenSteuernummer : nullptr;
        // The converted text becomes the given text and the raw static value the stored one; the
        // store also registers the key, so the row can then be found by it.
        storeValue(id, format->convertForOutput(staticValue, options_, true, referenceData), staticValue);
    }
}

// The name must be marked together with the set entry: isRejected does not search the set for a
// known slot whose name is unmarked.
void DataAccessContext::rejectField(const RtInternalIdentifier& id) {
    recordRejectedName(id.getName());
    rejectedFields_.insert(id);
}

void DataAccessContext::recordRejectedName(const std::string& name) {
    const FieldSlot field = fieldSlotOf(name);
    // The slot is widened before adding 1, so the sum cannot wrap in a narrower slot type.
    if (field >= rejectedNames_.size()) rejectedNames_.resize(std::size_t{field} + 1, false);
    rejectedNames_[field] = true;
}

// Expects an identifier without a semantic level and returns null if nothing is stored. It
// searches one store only, the slots or values_, depending on the key.
const DataAccessContext::Entry* DataAccessContext::lookup(const RtInternalIdentifier& id, FieldSlot field) const {
    const std::uint64_t key = slots_.keyOf(id, field);
    if (key != 0) {
        const std::uint32_t slot = slots_.find(key);
        return slot == ValueSlots::kNone ? nullptr : &entries_[slot];
    }
    if (values_.empty()) return nullptr;
    const auto it = values_.find(id);
    return it == values_.end() ? nullptr : &it->second;
}

const DataAccessContext::Entry* DataAccessContext::find(const RtInternalIdentifier& id, FieldSlot field) const {
    // The resolved identifier keeps the name, and so the slot.
    if (id.getSpec().isNone()) return lookup(id, field);
    return lookup(resolve(id), field);
}

// A value that does not exist and one stored as empty text look the same to the caller. If the
// identifier carries a text, it selects a column of the value.
const std::string& DataAccessContext::getValue(const RtInternalIdentifier& id, FieldSlot field) const {
    const Entry* entry = find(id, field);
    if (entry == nullptr) return emptyText();
    if (!id.getText().empty()) return columnValue(id, entry->second);
    return entry->second;
}

// Returns the whole given text even if the identifier names a column.
const std::string& DataAccessContext::getGivenText(const RtInternalIdentifier& id) const {
    const Entry* entry = find(id, kNoFieldSlot);
    return entry == nullptr ? emptyText() : entry->first;
}

bool DataAccessContext::isRejected(const RtInternalIdentifier& id, FieldSlot field, bool countGroups) const {
    // Cheap test before the set search: a known slot whose name was never rejected cannot be in
    // the set. Without a slot the set has to be searched.
    const bool nameRejected =
        field == kNoFieldSlot || (field < rejectedNames_.size() && rejectedNames_[field]);
    if (nameRejected && rejectedFields_.count(id) != 0) return true;
    return countGroups && rejectedGroups_.count(id) != 0;
}

RtExternalIdentifier DataAccessContext::toExternalIdentifier(const RtInternalIdentifier& id) const {
    const RtInternalIdentifier resolved = resolve(id);
    return RtExternalIdentifier(metadata_->getPfadName(id.getName()), resolved.getIndices(),
                                usbIndexMap_.rawUsbOf(resolved));
}

// Replaces the semantic level by a row number. For {2, -4, 1} the level is 1, the prefix {2}; if
// the key belongs to row 5, the result is {2, 5, 1}. A key without a row puts INDEX_NOT_FOUND in
// that place instead of throwing.
RtInternalIdentifier DataAccessContext::resolve(const RtInternalIdentifier& id) const {
    const SemanticIndexSpec& spec = id.getSpec();
    if (spec.isNone()) return id;
    const int k = wildcardLevel(id);
    std::vector<int> indices = id.getIndices();
    if (k >= 0) {
        std::string key;
        if (spec.isText()) {
            key = spec.getText();
        } else if (spec.getIdentifier() != nullptr) {
            // The key is the value of another field. Reading it may resolve a semantic level of
            // that identifier in turn, so such references must not form a circle.
            key = getValue(*spec.getIdentifier());
        }
        const std::string group = pathPrefix(metadata_->getPfadName(id.getName()), static_cast<std::uint64_t>(k));
        const std::vector<int> prefix(indices.begin(), indices.begin() + k);
        indices[static_cast<std::size_t>(k)] = indexFieldMap_.lookup(group, prefix, key);
    }
    // Without a -4 level the semantic index spec has nothing to resolve and is dropped.
    return RtInternalIdentifier(id.getName(), std::move(indices), id.getUsb(), id.getText(), SemanticIndexSpec());
}

IApplikationsBed* DataAccessContext::getApplikationsBed(const std::string& name) const {
    const auto it = applicationConditions_.find(name);
    return it == applicationConditions_.end() ? nullptr : it->second;
}

// The pointers lead to the identifiers held by this context; the caller does not own them and must
// not use them beyond its lifetime.
void DataAccessContext::collectRejectedFields(IdentifierPointerSet& out) const {
    for (const RtExternalIdentifier& id : rejectedExternal_) out.insert(&id);
}

bool DataAccessContext::existsDataPart(const std::string& name) const {
    const auto it = partsInventory_.find(name);
    return it != partsInventory_.end() && !it->second.empty();
}

// Counts different first indices: values at 1, 1 and 3 under one instance give 2.
int DataAccessContext::countOccurrences(const std::string& name, int instance) const {
    const std::map<int, std::set<int>>* instances = partOccurrences(name);
    if (instances == nullptr) return 0;
    const std::set<int>* occurrences = instanceOccurrences(*instances, instance);
    return occurrences == nullptr ? 0 : static_cast<int>(occurrences->size());
}

// Keeps the parts found last in a small ring and so saves the search by name. The method is const
// but writes to that ring; the remembered pointers rely on inventory entries staying in place.
const std::map<int, std::set<int>>* DataAccessContext::partOccurrences(const std::string& name) const {
    for (const FoundPart& part : foundParts_) {
        if (part.name != nullptr && *part.name == name) return part.occurrences;
    }
    const auto it = partsInventory_.find(name);
    // A name not yet stored is not remembered: storing may add it.
    if (it == partsInventory_.end()) return nullptr;
    foundParts_[nextFoundPart_] = FoundPart{&it->first, &it->second};
    nextFoundPart_ = (nextFoundPart_ + 1) % kFoundParts;
    return &it->second;
}

// The map is ordered by usb, so its last key is the highest. The result is 0 if none of the parts
// occurs.
int DataAccessContext::getUsbIndex(const std::vector<std::string>& names) const {
    int highest = 0;
    for (const std::string& name : names) {
        const std::map<int, std::set<int>>* instances = partOccurrences(name);
        if (instances != nullptr && !instances->empty()) highest = std::max(highest, instances->rbegin()->first);
    }
    return highest;
}

// Without a field that has a sub area the count is 0, whatever usb the identifiers carry. In index
// field mode the instances are counted; otherwise the highest usb seen serves as the count.
int DataAccessContext::getUsbCount() const {
    if (!hasUsbFields_) return 0;
    if (usbIndexMap_.isIndexFieldMode()) return usbIndexMap_.instanceCount();
    return maxUsb_;
}

int DataAccessContext::getLevelSize(std::size_t k) const { return k < levelSizes_.size() ? levelSizes_[k] : 1; }

// Level 0 is the usb here and the index levels move up by one: k = 1 reads the size of index level
// 0.
int DataAccessContext::getLevelSizeWithUsb(std::size_t k) const { return k == 0 ? maxUsb_ : getLevelSize(k - 1); }

// Serves outermost groups only, hence the leading slash and the empty prefix.
int DataAccessContext::semanticIndexOf(const std::string& groupName, const std::string& keyText) const {
    return indexFieldMap_.lookup("/" + groupName, std::vector<int>(), keyText);
}

// Builds the identifier of the index field that decides the semantic level, still carrying the
// spec so that it resolves to the same row.
RtInternalIdentifier DataAccessContext::indexFieldIdentifier(const RtInternalIdentifier& id) const {
    const int k = wildcardLevel(id);
    if (k < 0) {
        throw std::runtime_error("Der Bezeichner '" + id.getName() + "' hat keine semantische Indexebene");
    }
    const std::string group = pathPrefix(metadata_->getPfadName(id.getName()), static_cast<std::uint64_t>(k));
    const std::vector<const IMetaFeld*>* fields = metadata_->getIndexFields(group);
    if (fields == nullptr || fields->empty() || fields->front() == nullptr) {
        throw std::runtime_error("Die Gruppe '" + group + "' hat kein Indexfeld");
    }
    const std::string name = textOf(fields->front()->getWert(MetaFeldKeys::KEY_UniqueName()));
    std::vector<int> indices = id.getIndices();
    // Cuts or extends to the group's level plus one index for the field: with k = 1, {2, -4, 3, 1}
    // becomes {2, -4, 1}, and so does {2, -4}.
    indices.resize(static_cast<std::size_t>(k) + 2, 0);
    indices[static_cast<std::size_t>(k) + 1] = 1;
    return RtInternalIdentifier(name, std::move(indices), -2, std::string(), id.getSpec());
}

std::set<std::string> DataAccessContext::keyTextsOf(const std::vector<std::string>& groups,
                                                    const std::vector<int>& indices) const {
    std::set<std::string> keys;
    for (const std::string& group : groups) {
        const std::vector<long>& maxIndices = metadata_->getContainerMaxIndices(group);
        std::vector<int> prefix;
        // The last level is the group's own repetition and stays out of the prefix. The given
        // indices are read one place further on, so entry 0 is not used: maximum indices {1, 99,
        // 50} with indices {0, 1, 4} give {1, 4}. A level that can occur only once needs no given
        // index.
        for (std::size_t k = 0; k + 1 < maxIndices.size(); ++k) {
            if (maxIndices[k] == 1) {
                prefix.push_back(1);
            } else if (k + 1 < indices.size()) {
                prefix.push_back(indices[k + 1]);
            } else {
                throw std::runtime_error("Zu wenige Indizes fuer die Schluessel der Gruppe '" + group + "'");
            }
        }
        const std::map<std::string, int>* recorded = indexFieldMap_.keysOf(group, prefix);
        // A group without recorded keys adds nothing; keys found in several groups appear once in
        // the result.
        if (recorded == nullptr) continue;
        for (const auto& entry : *recorded) keys.insert(entry.first);
    }
    return keys;
}

bool DataAccessContext::isIndexFieldRejected(const RtInternalIdentifier& id) const {
    return indexFieldMap_.isRejected(id);
}

// Only a string format can split a value into columns; for a field with another format, or none,
// the result is empty rather than the whole value.
const std::string& DataAccessContext::columnValue(const RtInternalIdentifier& id, const std::string& value) const {
    const auto* format = dynamic_cast<const FormatDefinitionString*>(metadata_->getFormatDefinition(id.getName()));
    return format == nullptr ? emptyText() : format->getColumnValue(value, id.getText());
}

}  // namespace kavrelrules_54_0
