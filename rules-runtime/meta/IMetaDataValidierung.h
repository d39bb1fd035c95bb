#pragma once

// The typed query object over the whole metadata of the data type. The formal
// check, the rule controller and its data-access context, the identifier
// conversion and the permitted-character test ask it for paths, unique names,
// maximum indices, format definitions and the like, instead of handling the
// metadata's boost::any values themselves.
//
// "name" is a field's unique name, "path" a field or container path. Lookups
// that must find something raise std::invalid_argument "Feld <name> in
// Regelmenge nicht definiert" or "Container <path> in Regelmenge nicht
// definiert"; the others answer false, -2, 0, null or an empty set.
//
// The order of the virtual operations is fixed: an implementation overrides
// them in the order they are declared here.

#include "rules-runtime/meta/GeneratedTables.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace boost::posix_time {
class ptime;
}

namespace kavrelrules_54_0 {

class IFormatDefinition;
class IMetaFeld;

// The permitted code points: begin and end of an array of inclusive ranges
// (first, last), ascending and not overlapping, in the record layout in which
// the generated code of a data type hands them over. Both null until set.
using LegalCodePointRanges = std::pair<const GeneratedCodePointRange*, const GeneratedCodePointRange*>;

class IMetaDataValidierung {
public:
    virtual ~IMetaDataValidierung();

    // Stores both pointers; the array is not copied and must outlive the object.
    virtual void setLegalCodePointRanges(const GeneratedCodePointRange* begin, const GeneratedCodePointRange* end) = 0;
    // Replaces the stored set of additionally permitted character sequences.
    virtual void setLegalSequences(std::set<std::string>&& sequences) = 0;
    // The stored (begin, end) pair.
    virtual LegalCodePointRanges getLegalCodePointRanges() const = 0;
    virtual const std::set<std::string>& getLegalSequences() const = 0;
    // The data type's sub-area index field names.
    virtual const std::vector<std::string>* getUsbIndexFieldNames() const = 0;
    // 1 January 00:00 of the reference year.
    virtual const boost::posix_time::ptime* getReferenceDate() const = 0;
    // The data type's "Anwendung", "Datenart", "VZbasiert", "VZ", "AppVersion"
    // and "Version"; "VZ" and "AppVersion" raise boost::bad_any_cast when the
    // data type holds none.
    virtual const std::string& getAnwendung() const = 0;
    virtual const std::string& getDatenart() const = 0;
    virtual bool isVZbasiert() const = 0;
    virtual const std::string& getVZ() const = 0;
    virtual const std::string& getAppVersion() const = 0;
    virtual const std::string& getVersion() const = 0;
    // The default decimal separator.
    virtual char getDezimaltrenner() const = 0;
    // The assessment period when isVZbasiert(), else 2000.
    virtual int getAssessmentYear() const = 0;
    // "PfadName" of the field with this unique name, else of the container
    // with this path; neither: std::invalid_argument "Container <argument> in
    // Regelmenge nicht definiert".
    virtual const std::string& getPfadName(const std::string& nameOrPath) const = 0;
    // "UniqueName" of the field with this name or path; a container path
    // answers itself (a reference to the argument); neither:
    // std::invalid_argument "Feld <argument> in Regelmenge nicht definiert".
    virtual const std::string& getUniqueName(const std::string& nameOrPath) const = 0;
    // A field has this name or path.
    virtual bool isField(const std::string& nameOrPath) const = 0;
    // A container has this path.
    virtual bool isContainer(const std::string& path) const = 0;
    // The field's "MaxIndices": one entry per repeating level plus the row level.
    virtual const std::vector<long>& getMaxIndices(const IMetaFeld* feld) const = 0;
    // getMaxIndices of the field with this unique name; none:
    // std::invalid_argument "Feld <name> in Regelmenge nicht definiert".
    virtual const std::vector<long>& getMaxIndicesByName(const std::string& name) const = 0;
    // The container's "MaxIndices"; none: std::invalid_argument "Container
    // <path> in Regelmenge nicht definiert".
    virtual const std::vector<long>& getContainerMaxIndices(const std::string& path) const = 0;
    // The field's internal number; unknown name: as getMaxIndicesByName.
    virtual int getInterneNr(const std::string& name) const = 0;
    // A field has this unique name.
    virtual bool isUniqueName(const std::string& name) const = 0;
    // The negation of the data type's "Z81DV".
    virtual bool isNotZ81DV() const = 0;
    // The container's "IndexFields"; unknown path: as getContainerMaxIndices.
    virtual const std::vector<const IMetaFeld*>* getIndexFields(const std::string& path) const = 0;
    // The field's "IndexField"; false for an unknown name.
    virtual bool isIndexField(const std::string& name) const = 0;
    // The data type's "IndexFields".
    virtual bool hasIndexFields() const = 0;
    // The field's "ExplicitlyMandatory".
    virtual bool isExplicitlyMandatory(const std::string& nameOrPath) const = 0;
    // The field with this name or path; none: std::invalid_argument "The set
    // of fields does not contain <argument>.".
    virtual const IMetaFeld* getMetaFeld(const std::string& nameOrPath) const = 0;
    // getFieldUniqueNames united with getChildContainerPaths.
    virtual std::set<std::string> getChildNames(const std::string& path) const = 0;
    // "PfadName" of every child container; empty for an unknown path.
    virtual std::set<std::string> getChildContainerPaths(const std::string& path) const = 0;
    // "UniqueName" of every field of the container; empty for an unknown path.
    virtual std::set<std::string> getFieldUniqueNames(const std::string& path) const = 0;
    // The sub-area maximum; -2 when the text is not known.
    virtual int getMaxUSB(const std::string& nameOrPath) const = 0;
    // The field's format definition; null when unknown.
    virtual IFormatDefinition* getFormatDefinition(const std::string& name) const = 0;
    // The row maximum; 0 when unknown.
    virtual int getMaxZeile(const std::string& name) const = 0;
    // The message for a missing mandatory field.
    virtual std::string getRequiredErrorText(const std::string& nameOrPath) const = 0;
    // The data type's annotation that switches off the permitted-character check is present.
    virtual bool isLegalCharCheckDeactivated() const = 0;

protected:
    IMetaDataValidierung() = default;
    IMetaDataValidierung(const IMetaDataValidierung&) = default;
    IMetaDataValidierung& operator=(const IMetaDataValidierung&) = default;
};

}  // namespace kavrelrules_54_0
