#pragma once

// The metadata of a container: a named group of fields or of further
// containers, addressed by its path ("/EUER/AnlEÜR801"). The containers
// directly below the root are the data parts of the declaration. Built and
// linked by the data type's metadata (MetaDatenartVZApp), which owns every
// container and field; read-only afterwards.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "rules-runtime/meta/GeneratedTables.h"
#include "rules-runtime/meta/MetaEntity.h"

namespace kavrelrules_54_0 {

class MetaContainer : public IMetaContainer {
public:
    MetaContainer(const GeneratedContainerRecord* record, const std::map<std::string, std::string>& annotations);
    ~MetaContainer() override;

    MetaContainer(const MetaContainer&) = delete;
    MetaContainer& operator=(const MetaContainer&) = delete;

    const std::set<std::string>& getSchluesselMenge() const override;
    // The "Name" text.
    const std::string& getTypName() const override;
    const boost::any& getWert(const std::string& key) const override;
    // "Annotation" with one annotation key; any other key a copy of getWert(key).
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;

    // --- used only while the data type builds the graph
    // "MaxIndices" := the parent's "MaxIndices" (none without a parent) followed by maxIndex.
    void setParent(const IMetaContainer* parent, std::int32_t maxIndex);
    void addChildContainer(const IMetaContainer* child);
    // Appends the field; it is an index field when its "Name", or else its
    // "PfadName", is one of the container's index field names.
    void addField(const IMetaFeld* field);
    void setUsbIndexFieldPath(const std::string& path) { usbIndexFieldPath_ = path; }
    std::string getUsbIndexFieldPath() const { return usbIndexFieldPath_; }
    // Publishes "ContainerListe" and "FelderListe".
    void finishLists();
    void setWert(const std::string& key, const boost::any& value) { entity_.setWert(key, value); }

    // The index field names of the record, empty parts kept.
    const std::vector<std::string>& getIndexFieldNames() const noexcept { return indexFieldNames_; }

private:
    MetaEntity entity_;
    std::vector<const IMetaContainer*> children_;
    std::vector<const IMetaFeld*> fields_;
    std::vector<const IMetaFeld*> indexFields_;
    std::vector<std::string> indexFieldNames_;
    std::string usbIndexFieldPath_;
};

// The text after the last '/' of a path (the whole text without '/').
std::string lastPathComponent(const std::string& path);

}  // namespace kavrelrules_54_0
