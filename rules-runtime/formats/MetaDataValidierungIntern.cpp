/*
 * Answers typed questions about a data type by looking up fields and containers in the owning
 * MetaDatenartVZApp and casting their keyed values. The ranges, the sequences and the two tables
 * of maxima are held here instead. Lookups differ in how they treat an unknown name: some raise
 * std::invalid_argument, while others answer false, an empty set or a fixed number. The free
 * functions at the end use only the interface, so they work with other implementations too.
 */
#include "rules-runtime/formats/MetaDataValidierungIntern.h"

#include <stdexcept>

#include "rules-runtime/formats/FormatDefinitionString.h"
#include "rules-runtime/formats/FormatDefinitionZahl.h"
#include "rules-runtime/formats/MetaContainer.h"
#include "rules-runtime/formats/MetaDatenartVZApp.h"
#include "rules-runtime/formats/MetaFeld.h"
#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/meta/MetaKeys.h"

namespace kavrelrules_54_0 {

namespace {

// Being noreturn, the two helpers let a caller end without a return statement, as getPfadName()
// and getUniqueName() do.
[[noreturn]] void unknownField(const std::string& name) {
    throw std::invalid_argument("Feld <" + name + "> in Regelmenge nicht definiert");
}

[[noreturn]] void unknownContainer(const std::string& path) {
    throw std::invalid_argument("Container <" + path + "> in Regelmenge nicht definiert");
}

template <typename T>
const T& valueOf(const IMetaEntity& entity, const std::string& key) {
    // T must be exactly the stored type: a value stored as long cannot be read as int, and a
    // mismatch raises boost::bad_any_cast. The result refers into the entity, so it must not be
    // used after the entity is gone or the value is replaced.
    return boost::any_cast<const T&>(entity.getWert(key));
}

const std::string& textOf(const IMetaEntity& entity, const std::string& key) {
    return valueOf<std::string>(entity, key);
}

bool flagOf(const IMetaEntity& entity, const std::string& key) {
    // Unlike valueOf<bool>, a value that is empty or of another type counts as false here instead
    // of raising an exception.
    const bool* flag = boost::any_cast<bool>(&entity.getWert(key));
    return flag != nullptr && *flag;
}

}  // namespace

MetaDataValidierungIntern::MetaDataValidierungIntern(const MetaDatenartVZApp* owner, char defaultDecimalSeparator,
                                                     const std::vector<std::string>* usbIndexFieldNames,
                                                     std::int32_t assessmentPeriod,
                                                     const boost::posix_time::ptime* referenceDate,
                                                     const NameMap* usbMaxima, const NameMap* rowMaxima)
    : owner_(owner),
      defaultDecimalSeparator_(defaultDecimalSeparator),
      usbIndexFieldNames_(usbIndexFieldNames),
      assessmentPeriod_(assessmentPeriod),
      referenceDate_(referenceDate),
      usbMaxima_(usbMaxima),
      rowMaxima_(rowMaxima) {
    // The keys of the mirrors are views of the strings inside the maps, not copies. The maps must
    // therefore outlive this object and keep their entries, and an entry added to them later is
    // not found. A null map leaves its mirror empty.
    if (usbMaxima_ != nullptr) usbMaximumOf_.insert(usbMaxima_->begin(), usbMaxima_->end());
    if (rowMaxima_ != nullptr) rowMaximumOf_.insert(rowMaxima_->begin(), rowMaxima_->end());
}

MetaDataValidierungIntern::~MetaDataValidierungIntern() = default;

void MetaDataValidierungIntern::setLegalCodePointRanges(const GeneratedCodePointRange* begin,
                                                        const GeneratedCodePointRange* end) {
    // Only the two pointers are kept, so the array must outlive this object. The lookup in
    // isInCodePointRanges() relies on its ascending order. Until this is called both pointers are
    // null, which LegalCharTester treats as no ranges.
    ranges_ = {begin, end};
}

void MetaDataValidierungIntern::setLegalSequences(std::set<std::string>&& sequences) {
    // Replaces the earlier set instead of adding to it. A LegalCharTester builds its own tree when
    // it is constructed, so an existing one does not notice the change.
    sequences_ = std::move(sequences);
}

LegalCodePointRanges MetaDataValidierungIntern::getLegalCodePointRanges() const { return ranges_; }

const std::set<std::string>& MetaDataValidierungIntern::getLegalSequences() const { return sequences_; }

const std::vector<std::string>* MetaDataValidierungIntern::getUsbIndexFieldNames() const { return usbIndexFieldNames_; }

const boost::posix_time::ptime* MetaDataValidierungIntern::getReferenceDate() const { return referenceDate_; }

const std::string& MetaDataValidierungIntern::ownerText(const std::string& key) const {
    return valueOf<std::string>(*owner_, key);
}

const std::string& MetaDataValidierungIntern::getAnwendung() const {
    return ownerText(MetaDatenartKeys::KEY_Anwendung());
}

const std::string& MetaDataValidierungIntern::getDatenart() const {
    return ownerText(MetaDatenartKeys::KEY_Datenart());
}

bool MetaDataValidierungIntern::isVZbasiert() const {
    return valueOf<bool>(*owner_, MetaDatenartKeys::KEY_VZbasiert());
}

const std::string& MetaDataValidierungIntern::getVZ() const { return ownerText(MetaDatenartKeys::KEY_VZ()); }

const std::string& MetaDataValidierungIntern::getAppVersion() const {
    return ownerText(MetaDatenartKeys::KEY_AppVersion());
}

const std::string& MetaDataValidierungIntern::getVersion() const { return ownerText(MetaDatenartKeys::KEY_Version()); }

char MetaDataValidierungIntern::getDezimaltrenner() const { return defaultDecimalSeparator_; }

// When isVZbasiert() is false the result is always 2000, whatever assessment period was passed to
// the constructor.
int MetaDataValidierungIntern::getAssessmentYear() const { return isVZbasiert() ? assessmentPeriod_ : 2000; }

const IMetaFeld& MetaDataValidierungIntern::fieldByUniqueName(const std::string& name) const {
    const MetaFeld* feld = owner_->findFieldByUniqueName(name);
    if (feld == nullptr) unknownField(name);
    return *feld;
}

const IMetaContainer& MetaDataValidierungIntern::containerByPath(const std::string& path) const {
    const MetaContainer* container = owner_->findContainerByPath(path);
    if (container == nullptr) unknownContainer(path);
    return *container;
}

const std::string& MetaDataValidierungIntern::getPfadName(const std::string& nameOrPath) const {
    // The field lookup comes first, so a text that names both a field and a container gives the
    // field's path. A text that matches neither raises the container message, even if a field was
    // meant.
    if (const MetaFeld* feld = owner_->findFieldByUniqueName(nameOrPath)) return feld->pfadName();
    if (const MetaContainer* container = owner_->findContainerByPath(nameOrPath)) {
        return textOf(*container, MetaContainerKeys::KEY_PfadName());
    }
    unknownContainer(nameOrPath);
}

const std::string& MetaDataValidierungIntern::getUniqueName(const std::string& nameOrPath) const {
    if (const MetaFeld* feld = owner_->findField(nameOrPath)) return feld->uniqueName();
    // A container path is its own unique name. The returned reference is then the caller's
    // argument and not stored metadata, so it must not outlive that string; fieldUniqueName()
    // avoids this by returning a copy.
    if (isContainer(nameOrPath)) return nameOrPath;
    unknownField(nameOrPath);
}

bool MetaDataValidierungIntern::isField(const std::string& nameOrPath) const {
    return owner_->findField(nameOrPath) != nullptr;
}

bool MetaDataValidierungIntern::isContainer(const std::string& path) const {
    return owner_->findContainerByPath(path) != nullptr;
}

const std::vector<long>& MetaDataValidierungIntern::getMaxIndices(const IMetaFeld* feld) const {
    // The field is dereferenced unchecked, so it must not be null.
    return valueOf<std::vector<long>>(*feld, MetaFeldKeys::KEY_MaxIndices());
}

const std::vector<long>& MetaDataValidierungIntern::getMaxIndicesByName(const std::string& name) const {
    const MetaFeld* feld = owner_->findFieldByUniqueName(name);
    if (feld == nullptr) unknownField(name);
    return feld->maxIndices();
}

const std::vector<long>& MetaDataValidierungIntern::getContainerMaxIndices(const std::string& path) const {
    return valueOf<std::vector<long>>(containerByPath(path), MetaContainerKeys::KEY_MaxIndices());
}

int MetaDataValidierungIntern::getInterneNr(const std::string& name) const {
    // The value has to be stored as int; an unknown name raises std::invalid_argument before the
    // cast.
    return valueOf<int>(fieldByUniqueName(name), MetaFeldKeys::KEY_Validierung());
}

bool MetaDataValidierungIntern::isUniqueName(const std::string& name) const {
    return owner_->findFieldByUniqueName(name) != nullptr;
}

bool MetaDataValidierungIntern::isNotZ81DV() const { return !valueOf<bool>(*owner_, MetaDatenartKeys::KEY_Z81DV()); }

const std::vector<const IMetaFeld*>* MetaDataValidierungIntern::getIndexFields(const std::string& path) const {
    // What is stored is a pointer to the container's own list, so the result belongs to the
    // container and must not be deleted. An unknown path raises an exception, whereas a container
    // without index fields gives an empty list.
    return valueOf<const std::vector<const IMetaFeld*>*>(containerByPath(path), MetaContainerKeys::KEY_IndexFields());
}

bool MetaDataValidierungIntern::isIndexField(const std::string& name) const {
    const MetaFeld* feld = owner_->findField(name);
    // An unknown name is simply not an index field; use getMetaFeld() where it should raise an
    // exception.
    return feld != nullptr && feld->isIndexFieldFlag();
}

bool MetaDataValidierungIntern::hasIndexFields() const {
    return valueOf<bool>(*owner_, MetaDatenartKeys::KEY_IndexFields());
}

bool MetaDataValidierungIntern::isExplicitlyMandatory(const std::string& nameOrPath) const {
    const MetaFeld* feld = owner_->findField(nameOrPath);
    return feld != nullptr && flagOf(*feld, MetaFeldKeys::KEY_ExplicitlyMandatory());
}

const IMetaFeld* MetaDataValidierungIntern::getMetaFeld(const std::string& nameOrPath) const {
    const MetaFeld* feld = owner_->findField(nameOrPath);
    if (feld == nullptr) throw std::invalid_argument("The set of fields does not contain <" + nameOrPath + ">.");
    return feld;
}

std::set<std::string> MetaDataValidierungIntern::getChildNames(const std::string& path) const {
    std::set<std::string> names = getFieldUniqueNames(path);
    // Field names and container paths end up in one sorted set, and a text occurring in both
    // appears once. An unknown path gives an empty set, because both parts do.
    names.merge(getChildContainerPaths(path));
    return names;
}

std::set<std::string> MetaDataValidierungIntern::getChildContainerPaths(const std::string& path) const {
    std::set<std::string> paths;
    const MetaContainer* container = owner_->findContainerByPath(path);
    if (container == nullptr) return paths;
    // The cast must name the exact vector type that MetaContainer::finishLists() stores. Any other
    // content gives null and hence an empty set, not an exception.
    const auto* children = boost::any_cast<std::vector<const IMetaContainer*>>(
        &container->getWert(MetaContainerKeys::KEY_ContainerListe()));
    if (children == nullptr) return paths;
    for (const IMetaContainer* child : *children) paths.insert(textOf(*child, MetaContainerKeys::KEY_PfadName()));
    return paths;
}

std::set<std::string> MetaDataValidierungIntern::getFieldUniqueNames(const std::string& path) const {
    std::set<std::string> names;
    const MetaContainer* container = owner_->findContainerByPath(path);
    if (container == nullptr) return names;
    const auto* fields =
        boost::any_cast<std::vector<const IMetaFeld*>>(&container->getWert(MetaContainerKeys::KEY_FelderListe()));
    if (fields == nullptr) return names;
    // The set orders the names alphabetically by bytes, so the order in which the fields were
    // added is lost.
    for (const IMetaFeld* feld : *fields) names.insert(textOf(*feld, MetaFeldKeys::KEY_UniqueName()));
    return names;
}

int MetaDataValidierungIntern::getMaxUSB(const std::string& nameOrPath) const {
    const auto it = usbMaximumOf_.find(nameOrPath);
    // -2 is the answer for a text without an entry, so an unknown name raises nothing here.
    // Without a table of maxima every call returns it.
    return it == usbMaximumOf_.end() ? -2 : it->second;
}

IFormatDefinition* MetaDataValidierungIntern::getFormatDefinition(const std::string& name) const {
    return owner_->findFormatDefinition(name);
}

int MetaDataValidierungIntern::getMaxZeile(const std::string& name) const {
    const auto it = rowMaximumOf_.find(name);
    // Here a missing entry gives 0, not the -2 of getMaxUSB().
    return it == rowMaximumOf_.end() ? 0 : it->second;
}

std::string MetaDataValidierungIntern::getRequiredErrorText(const std::string& nameOrPath) const {
    const IMetaFeld& feld = *getMetaFeld(nameOrPath);
    // An index field gets the general text 94 unless it is also explicitly mandatory; that case
    // and ordinary fields use the field's own message. An unknown name has already raised an
    // exception in getMetaFeld(), and a message not stored as std::string raises
    // boost::bad_any_cast.
    if (flagOf(feld, MetaFeldKeys::KEY_IndexField()) && !flagOf(feld, MetaFeldKeys::KEY_ExplicitlyMandatory())) {
        return formalErrorText(94);
    }
    return boost::any_cast<std::string>(feld.getWert(MetaFeldKeys::KEY_CustomErrorMessageForRequired()));
}

bool MetaDataValidierungIntern::isLegalCharCheckDeactivated() const {
    static const std::vector<boost::any> params{boost::any(std::string("_pelox.z81.kernel.deactivateLegalCharCheck"))};
    // Only the presence of the annotation counts, not its content: a value of "false" also
    // deactivates the check.
    return !owner_->getWertParams(MetaDatenartKeys::KEY_Annotation(), params).empty();
}

// ---------------------------------------------------------------------------

long maxIndexAtLevel(const std::string& name, std::size_t level, const IMetaDataValidierung& metadata) {
    const std::vector<long>& maxIndices = metadata.getMaxIndicesByName(name);
    // Levels count from 0. With maximum indices {1, 99}, level 1 gives 99 and level 2 raises the
    // exception.
    if (level >= maxIndices.size()) throw std::out_of_range("invalid vector subscript");
    return maxIndices[level];
}

int maxUsbOf(const std::string& nameOrPath, const IMetaDataValidierung& metadata) {
    // A leading '/' marks a path. An unknown path raises an exception in getUniqueName(), while an
    // unknown name goes straight to getMaxUSB(), which for MetaDataValidierungIntern gives -2. A
    // container path comes back unchanged and is looked up as it stands.
    if (!nameOrPath.empty() && nameOrPath.front() == '/') return metadata.getMaxUSB(metadata.getUniqueName(nameOrPath));
    return metadata.getMaxUSB(nameOrPath);
}

std::string fieldUniqueName(const std::string& path, const IMetaDataValidierung& metadata) {
    return metadata.getUniqueName(path);
}

const std::string& formatDefinitionValue(const std::string& name, const std::string& code, const std::string& column,
                                         const IMetaDataValidierung& metadata) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string empty;
    // dynamic_cast turns a null pointer into null, so a field without a format and one with
    // another kind of format both give the empty text.
    const auto* format = dynamic_cast<const FormatDefinitionString*>(metadata.getFormatDefinition(name));
    return format != nullptr ? format->getColumnValue(code, column) : empty;
}

bool hasUsbIndexFieldNames(const IMetaDataValidierung& metadata) {
    const std::vector<std::string>* names = metadata.getUsbIndexFieldNames();
    // A null pointer and an empty list mean the same to callers.
    return names != nullptr && !names->empty();
}

bool isNumberField(const std::string& name, const IMetaDataValidierung& metadata) {
    // Formats of classes derived from FormatDefinitionZahl count as number formats too.
    return dynamic_cast<const FormatDefinitionZahl*>(metadata.getFormatDefinition(name)) != nullptr;
}

}  // namespace kavrelrules_54_0
