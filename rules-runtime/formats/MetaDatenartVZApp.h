#pragma once

// The metadata of the data type, built from the constant tables of its
// generated code (descriptor, container records, field-table chunks): the
// object graph of containers and fields, the indices by path, name and unique
// name, the data-type keys, and the typed validation metadata that the formal
// check and the rule controller query. Built once, read-only afterwards;
// every lookup goes through an ordered index and never scans the table.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/any.hpp>
#include <boost/date_time/posix_time/ptime.hpp>

#include "rules-runtime/meta/GeneratedTables.h"
#include "rules-runtime/meta/MetaEntity.h"

namespace kavrelrules_54_0 {

class IFormatDefinition;
class IMetaDataValidierung;
class ITableCache;
class MetaContainer;
class MetaDataValidierungIntern;
class MetaFeld;

// The reader and writer objects a data type may publish under "XMLReader" and
// "XMLWriter"; the metadata owns them.
class IXMLReader {
public:
    virtual ~IXMLReader();
};
class IXMLWriter {
public:
    virtual ~IXMLWriter();
};

class MetaDatenartVZApp : public IMetaDatenartVZApp, public MetaDatenartKeys {
public:
    // A null chunk list gives a data type without fields, a null container
    // list one without containers (and without fields). Every path must
    // begin with '/', name a data part first and, for a field, a container.
    // The table cache is not owned and may be null. The tables must outlive
    // the object: it indexes their texts and keeps pointers into them. A
    // reference year outside 1400..9999 fails with the calendar's
    // std::out_of_range.
    MetaDatenartVZApp(const GeneratedDataTypeDescriptor* descriptor, GeneratedFieldChunkList chunkList,
                      const GeneratedContainerRecord* containers, ITableCache* tableCache);
    ~MetaDatenartVZApp() override;

    MetaDatenartVZApp(const MetaDatenartVZApp&) = delete;
    MetaDatenartVZApp& operator=(const MetaDatenartVZApp&) = delete;

    const std::set<std::string>& getSchluesselMenge() const override;
    // "<Anwendung>_<Datenart>_<VZ or AppVersion>_<runtime version>".
    const std::string& getTypName() const override;
    // "MetaContainer", "MetaFeld" and "MetaFeldEindeutig" need a parameter
    // and raise std::runtime_error here.
    const boost::any& getWert(const std::string& key) const override;
    // "MetaFeld" (a path, or a unique name), "MetaContainer" (a path),
    // "MetaFeldEindeutig" (a unique name): the entity or a null pointer.
    // "Annotation" and "ALL_AnnotatedEntities" with an annotation key. Any
    // other key: a copy of getWert(key).
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;

    // std::runtime_error when the generated code provided no cache.
    ITableCache* getTableCache() const;
    // Store the object (owned from now on; an earlier one is deleted).
    void setXMLReader(const IXMLReader* reader);
    void setXMLWriter(const IXMLWriter* writer);
    IMetaDataValidierung* getMetaDataValidierung() const;

    // Typed lookups; null when not found. A text beginning with '/' is a
    // path, any other a unique name.
    const MetaFeld* findFieldByPath(std::string_view path) const;
    const MetaFeld* findFieldByName(std::string_view uniqueName) const;
    const MetaFeld* findField(std::string_view pathOrName) const;
    // By unique name, through the unique-name paths where the data type has them.
    const MetaFeld* findFieldByUniqueName(std::string_view uniqueName) const;
    const MetaContainer* findContainerByPath(std::string_view path) const;
    IFormatDefinition* findFormatDefinition(std::string_view uniqueName) const;

    // The text between the leading '/' and the next '/' ("/EUER/x" and "/EUER" give "EUER").
    static std::string firstPathComponent(const std::string& path);
    // The path up to, not including, its last '/' (the whole path without one).
    static std::string containerPathOf(const std::string& path);
    // The entries of an annotation list (null gives none); a repeated key keeps its last value.
    static std::map<std::string, std::string> annotationListToMap(const GeneratedAnnotationEntry* list);

private:
    template <typename T>
    using Index = std::map<std::string, T, std::less<>>;
    // A hashed index whose keys are the texts of the constant tables, which
    // live as long as the program: no text is copied to build it.
    template <typename T>
    using Lookup = std::unordered_map<std::string_view, T>;

    void registerAnnotations(const std::map<std::string, std::string>& annotations, const std::string& path);
    static const std::string& textParameter(const std::vector<boost::any>& params, const char* expected);

    std::string typeName_;
    MetaEntity entity_;
    // Every container and every field, owned; the indices point to them.
    std::vector<std::unique_ptr<MetaContainer>> containers_;
    std::vector<std::unique_ptr<MetaFeld>> fields_;
    std::vector<const IMetaContainer*> dataParts_;
    Index<MetaContainer*> dataPartIndex_;
    bool indexFieldFlag_ = false;
    std::vector<std::string> usbIndexFieldNames_;
    Lookup<IFormatDefinition*> formatLookup_;
    Lookup<MetaContainer*> containerLookup_;
    Lookup<MetaFeld*> pathLookup_;
    Lookup<MetaFeld*> nameLookup_;
    Lookup<std::string_view> uniqueNamePathLookup_;
    std::unique_ptr<MetaDataValidierungIntern> validierung_;
    boost::posix_time::ptime referenceDate_;
    Index<std::int32_t> usbMaxima_;
    Index<std::int32_t> rowMaxima_;
    ITableCache* tableCache_;
    Index<std::map<std::string, std::string>> annotationIndex_;
    std::unique_ptr<const IXMLReader> xmlReader_;
    std::unique_ptr<const IXMLWriter> xmlWriter_;
};

}  // namespace kavrelrules_54_0
