/*
 * Stores metadata values in a vector whose positions come from a shared key table, and answers
 * queries by key text. Reads and writes both resolve the key through indexOf, which rejects
 * unknown keys before a slot is touched. The free functions work on the abstract interfaces
 * through getWert, so they serve an entity however it stores its values; they add the annotation
 * lookup and typed extraction.
 */
#include "rules-runtime/meta/MetaEntity.h"

#include <utility>

namespace kavrelrules_54_0 {

IMetaEntity::~IMetaEntity() = default;
IMetaDatenartVZApp::~IMetaDatenartVZApp() = default;
IMetaContainer::~IMetaContainer() = default;
IMetaFeld::~IMetaFeld() = default;

// ---------------------------------------------------------------------------

SchluesselNichtDefiniertException::SchluesselNichtDefiniertException(const std::string& key, const IMetaEntity* entity)
    : std::runtime_error("Unbekannter Schluessel '" + key + "' beim Zugriff auf die Metadatenschnittstelle."),
      key_(key),
      entity_(entity) {}

// ---------------------------------------------------------------------------

MetaEntity::MetaEntity(const char* const* keys) : MetaEntity(MetaKeyTable::of(keys)) {}

// The size is read from the member because the parameter has already been moved from; this relies
// on keys_ being declared before values_.
MetaEntity::MetaEntity(std::shared_ptr<const MetaKeyTable> keys) : keys_(std::move(keys)), values_(keys_->size()) {}

MetaEntity::~MetaEntity() = default;

const std::set<std::string>& MetaEntity::getSchluesselMenge() const { return keys_->keys(); }

const std::string& MetaEntity::getTypName() const {
    static const std::string typName("MetaEntity");
    return typName;
}

// The function-local static is built on first use, so it is also available while other static
// objects are being initialised.
const boost::any& MetaEntity::emptyWert() {
    static const boost::any empty;
    return empty;
}

std::size_t MetaEntity::indexOf(const std::string& key) const {
    const std::size_t index = keys_->indexOf(key);
    if (index == MetaKeyTable::npos) throw SchluesselNichtDefiniertException(key, this);
    return index;
}

// A reference obtained while the key had no value refers to the shared empty object, so it does
// not show a later setWert; query again after setting.
const boost::any& MetaEntity::getWert(const std::string& key) const {
    const boost::any& value = values_[indexOf(key)];
    return value.empty() ? emptyWert() : value;
}

void MetaEntity::setWert(const std::string& key, const boost::any& value) { values_[indexOf(key)] = value; }

// A rejected key throws before the assignment runs, so the caller's value is not moved from.
void MetaEntity::setWert(const std::string& key, boost::any&& value) { values_[indexOf(key)] = std::move(value); }

// ---------------------------------------------------------------------------

boost::any annotationWertParams(const IMetaEntity& entity, const std::vector<boost::any>& params) {
    if (params.size() != 1) {
        throw std::runtime_error("Anzahl der zusaetzlich zum Schluessel uebergebenen Parameter muss 1 sein");
    }
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The match is
    // exact: a const char* parameter is refused too.
    const std::string* annotationKey = boost::any_cast<std::string>(&params.front());
    if (annotationKey == nullptr) {
        throw std::runtime_error("Falscher Datentyp fuer Parameter (erwartet: std::string als Annotation key).");
    }
    using AnnotationMap = std::map<std::string, std::string>;
    // Null covers both an empty value and one of another type. An entity that does not accept the
    // annotation key throws from getWert instead.
    const AnnotationMap* annotations =
        boost::any_cast<AnnotationMap>(&entity.getWert(MetaDatenartKeys::KEY_Annotation()));
    if (annotations == nullptr) {
        return boost::any();
    }
    const auto it = annotations->find(*annotationKey);
    if (it == annotations->end()) {
        return boost::any();
    }
    return boost::any(it->second);
}

boost::any basisWertParams(const IMetaEntity& entity, const std::string& key, const std::vector<boost::any>& params) {
    if (key == MetaDatenartKeys::KEY_Annotation()) {
        return annotationWertParams(entity, params);
    }
    return entity.getWert(key);
}

// ---------------------------------------------------------------------------

namespace {

// Returns a copy, independent of the entity's lifetime. A key outside the entity's key set fails
// earlier, in getWert, with SchluesselNichtDefiniertException rather than bad_any_cast.
template <typename T>
T extract(const IMetaEntity& entity, const std::string& key) {
    return boost::any_cast<T>(entity.getWert(key));
}

}  // namespace

std::string anhaengeNamespaceOf(const IMetaDatenartVZApp& datenart) {
    return extract<std::string>(datenart, MetaDatenartKeys::KEY_AnhaengeNamespace());
}

std::string anhaengeVersionOf(const IMetaDatenartVZApp& datenart) {
    return extract<std::string>(datenart, MetaDatenartKeys::KEY_AnhaengeVersion());
}

std::string dvlNamespaceOf(const IMetaDatenartVZApp& datenart) {
    return extract<std::string>(datenart, MetaDatenartKeys::KEY_DVLNamespace());
}

std::string eXMLRootElementNameOf(const IMetaDatenartVZApp& datenart) {
    return extract<std::string>(datenart, MetaDatenartKeys::KEY_eXMLRootElementName());
}

std::string eXMLSchemaSpecificationVersionOf(const IMetaDatenartVZApp& datenart) {
    return extract<std::string>(datenart, MetaDatenartKeys::KEY_eXMLSchemaSpecificationVersion());
}

bool eXMLRootGroupLevelAsRootOf(const IMetaDatenartVZApp& datenart) {
    return extract<bool>(datenart, MetaDatenartKeys::KEY_eXMLRootGroupLevelAsRoot());
}

bool isTransientField(const IMetaFeld& feld) { return extract<bool>(feld, MetaFeldKeys::KEY_TransientField()); }

}  // namespace kavrelrules_54_0
