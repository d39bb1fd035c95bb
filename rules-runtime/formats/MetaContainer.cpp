/*
 * Holds the metadata of one container as keyed values in a MetaEntity, filled in two stages. The
 * constructor stores what the generated record and the annotations provide. The owner then links
 * the parent, children and fields, and finishLists() publishes the collected lists. Most values
 * are stored as copies, but the index field list is stored as a pointer to a member.
 */
#include "rules-runtime/formats/MetaContainer.h"

#include <algorithm>

#include "rules-runtime/meta/MetaKeys.h"
#include "rules-runtime/values/TextHelpers.h"

namespace kavrelrules_54_0 {

namespace {

using Keys = MetaContainerKeys;

// The pointer form of any_cast yields null for a value that is not a std::string, where the
// reference form would throw.
const std::string* textValue(const boost::any& value) { return boost::any_cast<std::string>(&value); }

// The key set every container shares.
const std::shared_ptr<const MetaKeyTable>& keyTable() {
    static const std::shared_ptr<const MetaKeyTable> table = MetaKeyTable::of(MetaContainerKeys::keyList());
    return table;
}

}  // namespace

std::string lastPathComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

MetaContainer::MetaContainer(const GeneratedContainerRecord* record,
                             const std::map<std::string, std::string>& annotations)
    : entity_(keyTable()) {
    // A null path becomes the empty text, because a std::string must not be built from a null
    // pointer.
    const std::string path = record->path != nullptr ? record->path : "";
    entity_.setWert(Keys::KEY_Name(), lastPathComponent(path));
    entity_.setWert(Keys::KEY_PfadName(), path);
    // A maxIndex of 0 and a maxUsb of -1 leave their keys unset. The casts to long fix the stored
    // type, which any_cast must name exactly.
    if (record->maxIndex != 0) entity_.setWert(Keys::KEY_MaxIndex(), static_cast<long>(record->maxIndex));
    if (record->maxUsb != -1) entity_.setWert(Keys::KEY_MaxUSB(), static_cast<long>(record->maxUsb));
    entity_.setWert(Keys::KEY_USBIndexFeld(), static_cast<const IMetaFeld*>(nullptr));
    // The address of the member is stored, so fields that addField() recognizes later show up
    // without publishing again. A copied container would carry a pointer into the original.
    entity_.setWert(Keys::KEY_IndexFields(), static_cast<const std::vector<const IMetaFeld*>*>(&indexFields_));
    if (record->indexFieldNames != nullptr && *record->indexFieldNames != '\0') {
        splitAtChar(record->indexFieldNames, ',', indexFieldNames_);
    }
    if (!annotations.empty()) entity_.setWert(Keys::KEY_Annotation(), annotations);
}

MetaContainer::~MetaContainer() = default;

const std::set<std::string>& MetaContainer::getSchluesselMenge() const { return entity_.getSchluesselMenge(); }

const std::string& MetaContainer::getTypName() const {
    return boost::any_cast<const std::string&>(getWert(Keys::KEY_Name()));
}

const boost::any& MetaContainer::getWert(const std::string& key) const { return entity_.getWert(key); }

boost::any MetaContainer::getWertParams(const std::string& key, const std::vector<boost::any>& params) const {
    return basisWertParams(*this, key, params);
}

void MetaContainer::setParent(const IMetaContainer* parent, std::int32_t maxIndex) {
    std::vector<long> maxIndices;
    if (parent != nullptr) {
        // The parent needs its own "MaxIndices" first, so link from the root downwards. A parent
        // with {1} and a maxIndex of 99 give {1, 99}; a later change at the parent does not reach
        // this copy.
        maxIndices = boost::any_cast<const std::vector<long>&>(parent->getWert(Keys::KEY_MaxIndices()));
    }
    maxIndices.push_back(maxIndex);
    entity_.setWert(Keys::KEY_MaxIndices(), maxIndices);
}

void MetaContainer::addChildContainer(const IMetaContainer* child) { children_.push_back(child); }

void MetaContainer::addField(const IMetaFeld* field) {
    fields_.push_back(field);
    // Without index field names in the record no field can match, so the lookups are skipped.
    if (indexFieldNames_.empty()) return;
    const auto named = [this](const std::string* text) {
        return text != nullptr &&
               std::find(indexFieldNames_.begin(), indexFieldNames_.end(), *text) != indexFieldNames_.end();
    };
    if (named(textValue(field->getWert(MetaFeldKeys::KEY_Name()))) ||
        named(textValue(field->getWert(MetaFeldKeys::KEY_PfadName())))) {
        indexFields_.push_back(field);
    }
}

void MetaContainer::finishLists() {
    // boost::any stores copies of both vectors, so children or fields added after this call stay
    // invisible to readers until it runs again.
    entity_.setWert(Keys::KEY_ContainerListe(), children_);
    entity_.setWert(Keys::KEY_FelderListe(), fields_);
}

}  // namespace kavrelrules_54_0
