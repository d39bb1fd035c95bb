#pragma once

// The metadata of the data type, its containers (field groups) and its fields,
// reached through one small key/value interface. A caller asks an entity for
// the value stored under a key text (see rules-runtime/MetaKeys.h) and
// receives a type-tagged value; the key tells which type to extract.
// Extraction is by exact type, so a wrong type, or a key that holds no value,
// raises boost::bad_any_cast.
//
// The order of the virtual operations of each interface is fixed: an
// implementation overrides them in the order they are declared here.

#include "rules-runtime/meta/MetaKeyTable.h"
#include "rules-runtime/meta/MetaKeys.h"

#include <boost/any.hpp>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

class DarstellungsInformation;  // display information of a check (rules-runtime/Darstellung.h)
class IDefdatenSteuernummer;    // the host's tax-number reference data
class IXMLReader;               // reader object published under "XMLReader"
class IXMLWriter;               // writer object published under "XMLWriter"

// ---------------------------------------------------------------------------
// The common interface of every metadata entity.
class IMetaEntity {
public:
    virtual ~IMetaEntity();
    // The keys this entity accepts.
    virtual const std::set<std::string>& getSchluesselMenge() const = 0;
    // The entity's type name (a container or field: its "Name").
    virtual const std::string& getTypName() const = 0;
    // The value stored under the key; an empty value when the key is accepted
    // but holds none. A key outside the key set raises
    // SchluesselNichtDefiniertException. The reference stays valid as long as
    // the entity lives and the key is not set again.
    virtual const boost::any& getWert(const std::string& key) const = 0;

protected:
    IMetaEntity() = default;
    IMetaEntity(const IMetaEntity&) = default;
    IMetaEntity& operator=(const IMetaEntity&) = default;
};

// The metadata of the data type.
class IMetaDatenartVZApp : public IMetaEntity {
public:
    ~IMetaDatenartVZApp() override;
    // Parameterised query (by value). Keys that need no parameter answer a
    // copy of getWert(key); "Annotation" takes one std::string, the annotation key.
    virtual boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const = 0;

protected:
    IMetaDatenartVZApp() = default;
    IMetaDatenartVZApp(const IMetaDatenartVZApp&) = default;
    IMetaDatenartVZApp& operator=(const IMetaDatenartVZApp&) = default;
};

// The metadata of a container (a field group).
class IMetaContainer : public IMetaEntity {
public:
    ~IMetaContainer() override;
    // Parameterised query (by value); as IMetaDatenartVZApp::getWertParams.
    virtual boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const = 0;

protected:
    IMetaContainer() = default;
    IMetaContainer(const IMetaContainer&) = default;
    IMetaContainer& operator=(const IMetaContainer&) = default;
};

// The metadata of a field.
class IMetaFeld : public IMetaEntity {
public:
    ~IMetaFeld() override;
    // The Kennzahl of the occurrence given by the indices (and the value of
    // the field's index field, empty when it needs none); a reference to an
    // empty text when the occurrence has none.
    virtual const std::string& getKennzahl(const std::vector<long>& indices, const std::string& indexValue) const = 0;
    // Parameterised query (by value); "Validierung" runs the formal check of
    // one value, "MinLaenge"/"MaxLaenge" measure under display information,
    // "Annotation" as for every entity, any other key a copy of getWert(key).
    virtual boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const = 0;
    // The Sachbereich of the occurrence; arguments and answer as getKennzahl.
    virtual const std::string& getSachbereich(const std::vector<long>& indices,
                                              const std::string& indexValue) const = 0;
    // Checks the value and converts it between its stored form and its
    // display form under info (null: empty display information); forOutput
    // true converts stored form to display form.
    virtual std::string convertForOutput(const std::string& value, const DarstellungsInformation* info, bool forOutput,
                                         const IDefdatenSteuernummer* taxData) const = 0;

protected:
    IMetaFeld() = default;
    IMetaFeld(const IMetaFeld&) = default;
    IMetaFeld& operator=(const IMetaFeld&) = default;
};

// ---------------------------------------------------------------------------
// A key the entity does not accept.
class SchluesselNichtDefiniertException : public std::runtime_error {
public:
    // Message: "Unbekannter Schluessel '<key>' beim Zugriff auf die Metadatenschnittstelle."
    SchluesselNichtDefiniertException(const std::string& key, const IMetaEntity* entity);

    // The key that was asked for.
    const std::string& getSchluessel() const noexcept { return key_; }
    // The entity that refused it (not owned).
    const IMetaEntity* getEntity() const noexcept { return entity_; }

private:
    std::string key_;
    const IMetaEntity* entity_;
};

// ---------------------------------------------------------------------------
// The common key/value store that every concrete entity embeds and forwards
// getSchluesselMenge and getWert to.
class MetaEntity : public IMetaEntity {
public:
    // The key set is taken from a list of null-terminated texts ended by a
    // null pointer (a repeated text is kept once; a null list gives no keys).
    // The value map starts empty.
    explicit MetaEntity(const char* const* keys);
    // The same with the key set of the table (not null).
    explicit MetaEntity(std::shared_ptr<const MetaKeyTable> keys);
    ~MetaEntity() override;

    MetaEntity(const MetaEntity&) = default;
    MetaEntity& operator=(const MetaEntity&) = default;

    const std::set<std::string>& getSchluesselMenge() const override;
    // "MetaEntity".
    const std::string& getTypName() const override;
    const boost::any& getWert(const std::string& key) const override;

    // Stores a copy of the value under the key (or takes it over), replacing
    // an earlier one; a key outside the key set raises
    // SchluesselNichtDefiniertException and leaves the entity unchanged.
    void setWert(const std::string& key, const boost::any& value);
    void setWert(const std::string& key, boost::any&& value);

    // The one shared empty value answered for accepted keys without a value.
    static const boost::any& emptyWert();

private:
    std::size_t indexOf(const std::string& key) const;

    // Shared by the entities of one key list; the values by the position of
    // their key, so a reference to a value stays valid while others are set.
    std::shared_ptr<const MetaKeyTable> keys_;
    std::vector<boost::any> values_;
};

// ---------------------------------------------------------------------------
// Shared parts of getWertParams for the concrete entities.

// The "Annotation" query: params must hold exactly one std::string, the
// annotation key. Answers that annotation's text (std::string) from the
// entity's own getWert("Annotation"), or an empty value when the entity has no
// annotations or none under that key. A parameter count other than 1 raises
// std::runtime_error "Anzahl der zusaetzlich zum Schluessel uebergebenen
// Parameter muss 1 sein"; a parameter that is not a std::string raises
// std::runtime_error "Falscher Datentyp fuer Parameter (erwartet: std::string
// als Annotation key).".
boost::any annotationWertParams(const IMetaEntity& entity, const std::vector<boost::any>& params);

// The answer for keys without an entity-specific parameterised meaning:
// "Annotation" as annotationWertParams, any other key a copy of
// entity.getWert(key) (params ignored).
boost::any basisWertParams(const IMetaEntity& entity, const std::string& key, const std::vector<boost::any>& params);

// ---------------------------------------------------------------------------
// Accessors over one key. Each extracts with the key's value type, so a key
// without a value raises boost::bad_any_cast.
std::string anhaengeNamespaceOf(const IMetaDatenartVZApp& datenart);               // "AnhaengeNamespace"
std::string anhaengeVersionOf(const IMetaDatenartVZApp& datenart);                 // "AnhaengeVersion"
std::string dvlNamespaceOf(const IMetaDatenartVZApp& datenart);                    // "DVLNamespace"
std::string eXMLRootElementNameOf(const IMetaDatenartVZApp& datenart);             // "eXMLRootElementName"
std::string eXMLSchemaSpecificationVersionOf(const IMetaDatenartVZApp& datenart);  // "eXMLSchemaSpecificationVersion"
bool eXMLRootGroupLevelAsRootOf(const IMetaDatenartVZApp& datenart);               // "eXMLRootGroupLevelAsRoot"
bool isTransientField(const IMetaFeld& feld);                                      // "TransientField"

}  // namespace kavrelrules_54_0
