/*
 * Answers metadata queries in memory from two tables, one of field records and one of container
 * records, plus plain public properties. A test first fills these through addField, addContainer
 * and direct assignment, then hands the object to code that sees the interface alone. Text lookups
 * pass through a few private helpers that decide whether a path is accepted and whether an unknown
 * text raises. Most answers are references or pointers into the stored records, so a later change
 * to a record shows through an answer already given. The lookup log is mutable because the lookups
 * themselves are const.
 */
#pragma once

// A configurable stand-in for the typed validation metadata
// (rules-runtime/meta/IMetaDataValidierung.h), shared by the tests.
//
// Fields are registered by unique name with their path and maximum indices,
// containers by path; the remaining properties are set on the returned
// records. Lookups answer as the data type's validation metadata does:
// - by unique name only: getMaxIndicesByName, getInterneNr, isUniqueName,
//   isIndexField, getFormatDefinition, getMaxZeile;
// - by unique name or field path: getUniqueName, isField, getMetaFeld,
//   isExplicitlyMandatory, getRequiredErrorText;
// - getPfadName by unique name, else by container path; getMaxUSB by unique
//   name or container path (-2 otherwise);
// - the children of a container are the registered containers and fields
//   whose path continues the container's path by one component.
// Unknown texts raise std::invalid_argument with the data type's messages
// where it raises, and answer false, -2, 0, null or an empty set where it
// does. Every lookup by text is recorded in asked as "<operation>:<text>".

#include <boost/any.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/meta/MetaEntity.h"

namespace meta_test {

class FakeMetaDataValidierung : public kavrelrules_54_0::IMetaDataValidierung {
public:
    // The defaults describe a field with nothing configured. The -2 in maxUsb equals what
    // getMaxUSB gives for an unknown text, so that answer alone does not tell the two cases apart.
    struct Field {
        std::string uniqueName;
        std::string path;
        std::vector<long> maxIndices;
        int maxUsb = -2;
        int maxZeile = 0;
        int interneNr = 0;
        bool indexField = false;
        bool explicitlyMandatory = false;
        std::string requiredErrorText;
        kavrelrules_54_0::IFormatDefinition* format = nullptr;  // not owned
        const kavrelrules_54_0::IMetaFeld* metaFeld = nullptr;  // not owned; getMetaFeld answers it
    };
    // indexFields here, the indexField flag of a Field and the class's own indexFields flag are
    // set independently; none is derived from another.
    struct Container {
        std::string path;
        std::vector<long> maxIndices;
        int maxUsb = -2;
        std::vector<const kavrelrules_54_0::IMetaFeld*> indexFields;
    };

    // Registers (or replaces) a field.
    Field& addField(const std::string& uniqueName, const std::string& path, std::vector<long> maxIndices) {
        // operator[] creates the record on first use and otherwise finds the existing one.
        // Registering a name again therefore overwrites path and maxIndices but keeps the other
        // properties, and references handed out earlier stay valid because map nodes do not move.
        Field& f = fields_[uniqueName];
        f.uniqueName = uniqueName;
        f.path = path;
        f.maxIndices = std::move(maxIndices);
        // The path maps to the name, not to the record, so a copy of this object resolves paths
        // within its own fields_. If two fields share a path, the one registered last answers for
        // it.
        byPath_[path] = uniqueName;
        return f;
    }
    // Registers (or replaces) a container.
    Container& addContainer(const std::string& path, std::vector<long> maxIndices) {
        Container& c = containers_[path];
        c.path = path;
        c.maxIndices = std::move(maxIndices);
        return c;
    }
    // Access for the test itself: it is not logged, and an unregistered name raises
    // std::out_of_range from at(), not the std::invalid_argument of the interface lookups.
    // container() behaves the same.
    Field& field(const std::string& uniqueName) { return fields_.at(uniqueName); }
    Container& container(const std::string& path) { return containers_.at(path); }

    // Properties of the data type.
    std::string anwendung = "EUER";
    std::string datenart = "77";
    bool vzBasiert = true;
    // Independent of assessmentPeriod, so a test that changes the year sets both. Resetting it
    // makes getVZ raise.
    std::optional<std::string> vz = std::string("2016");
    std::optional<std::string> appVersion;
    std::string version = "1";
    char dezimaltrenner = ',';
    int assessmentPeriod = 2016;
    bool z81dv = false;
    bool indexFields = false;
    bool legalCharCheckDeactivated = false;
    std::vector<std::string> usbIndexFieldNames;
    // Not owned; null by default, and getReferenceDate passes the pointer on as it is.
    const boost::posix_time::ptime* referenceDate = nullptr;

    // Grows in call order, and nothing in this class clears it. The three child queries and
    // getMaxIndices add no entry.
    mutable std::vector<std::string> asked;

    // --- the interface
    void setLegalCodePointRanges(const kavrelrules_54_0::GeneratedCodePointRange* begin,
                                 const kavrelrules_54_0::GeneratedCodePointRange* end) override {
        // Keeps just the two pointers, so the array behind them must outlive its use through
        // getLegalCodePointRanges.
        ranges_ = {begin, end};
    }
    void setLegalSequences(std::set<std::string>&& sequences) override { sequences_ = std::move(sequences); }
    kavrelrules_54_0::LegalCodePointRanges getLegalCodePointRanges() const override { return ranges_; }
    const std::set<std::string>& getLegalSequences() const override { return sequences_; }
    // Never null: with no names configured the caller gets a pointer to an empty vector.
    const std::vector<std::string>* getUsbIndexFieldNames() const override { return &usbIndexFieldNames; }
    const boost::posix_time::ptime* getReferenceDate() const override { return referenceDate; }
    const std::string& getAnwendung() const override { return anwendung; }
    const std::string& getDatenart() const override { return datenart; }
    bool isVZbasiert() const override { return vzBasiert; }
    const std::string& getVZ() const override {
        // An unset value raises the exception of a failed any_cast rather than
        // std::invalid_argument; getAppVersion follows the same rule.
        if (!vz) throw boost::bad_any_cast();
        return *vz;
    }
    const std::string& getAppVersion() const override {
        if (!appVersion) throw boost::bad_any_cast();
        return *appVersion;
    }
    const std::string& getVersion() const override { return version; }
    char getDezimaltrenner() const override { return dezimaltrenner; }
    // assessmentPeriod counts only while vzBasiert is true; otherwise the year is fixed at 2000,
    // whatever was configured.
    int getAssessmentYear() const override { return vzBasiert ? assessmentPeriod : 2000; }

    const std::string& getPfadName(const std::string& nameOrPath) const override {
        record("getPfadName", nameOrPath);
        // The unique name is tried first, so it wins over a container path with the same text. A
        // field's own path is not accepted here and raises unless a container is registered under
        // it.
        if (const Field* f = byUniqueName(nameOrPath)) return f->path;
        const auto c = containers_.find(nameOrPath);
        if (c != containers_.end()) return c->second.path;
        throw std::invalid_argument("Container <" + nameOrPath + "> in Regelmenge nicht definiert");
    }
    const std::string& getUniqueName(const std::string& nameOrPath) const override {
        record("getUniqueName", nameOrPath);
        if (const Field* f = byNameOrPath(nameOrPath)) return f->uniqueName;
        if (containers_.count(nameOrPath) != 0) return nameOrPath;
        throw std::invalid_argument("Feld <" + nameOrPath + "> in Regelmenge nicht definiert");
    }
    bool isField(const std::string& nameOrPath) const override {
        record("isField", nameOrPath);
        return byNameOrPath(nameOrPath) != nullptr;
    }
    bool isContainer(const std::string& path) const override {
        record("isContainer", path);
        return containers_.count(path) != 0;
    }
    const std::vector<long>& getMaxIndices(const kavrelrules_54_0::IMetaFeld* feld) const override {
        for (const auto& [name, f] : fields_) {
            // Matches by address, not by content. Records without a metaFeld are skipped, so a
            // null argument cannot match one of them and reaches the check below.
            if (f.metaFeld != nullptr && f.metaFeld == feld) return f.maxIndices;
        }
        if (feld == nullptr) throw std::invalid_argument("getMaxIndices: kein Feld");
        // An unregistered field answers for itself. The cast to a reference avoids a copy, so the
        // result lives inside the field's own value; a value of another type raises
        // boost::bad_any_cast.
        return boost::any_cast<const std::vector<long>&>(feld->getWert("MaxIndices"));
    }
    const std::vector<long>& getMaxIndicesByName(const std::string& name) const override {
        record("getMaxIndicesByName", name);
        return requireUniqueName(name).maxIndices;
    }
    const std::vector<long>& getContainerMaxIndices(const std::string& path) const override {
        record("getContainerMaxIndices", path);
        return requireContainer(path).maxIndices;
    }
    int getInterneNr(const std::string& name) const override {
        record("getInterneNr", name);
        return requireUniqueName(name).interneNr;
    }
    bool isUniqueName(const std::string& name) const override {
        record("isUniqueName", name);
        return byUniqueName(name) != nullptr;
    }
    bool isNotZ81DV() const override { return !z81dv; }
    const std::vector<const kavrelrules_54_0::IMetaFeld*>* getIndexFields(const std::string& path) const override {
        record("getIndexFields", path);
        // A known container without index fields gives a pointer to an empty list, not null; an
        // unknown path raises.
        return &requireContainer(path).indexFields;
    }
    bool isIndexField(const std::string& name) const override {
        record("isIndexField", name);
        const Field* f = byUniqueName(name);
        return f != nullptr && f->indexField;
    }
    bool hasIndexFields() const override { return indexFields; }
    bool isExplicitlyMandatory(const std::string& nameOrPath) const override {
        record("isExplicitlyMandatory", nameOrPath);
        const Field* f = byNameOrPath(nameOrPath);
        return f != nullptr && f->explicitlyMandatory;
    }
    const kavrelrules_54_0::IMetaFeld* getMetaFeld(const std::string& nameOrPath) const override {
        record("getMetaFeld", nameOrPath);
        const Field* f = byNameOrPath(nameOrPath);
        if (f == nullptr) throw std::invalid_argument("The set of fields does not contain <" + nameOrPath + ">.");
        // Null for a registered field whose metaFeld was not set; an unknown text has already
        // raised above.
        return f->metaFeld;
    }
    std::set<std::string> getChildNames(const std::string& path) const override {
        // The result mixes two kinds of text: unique names for fields and full paths for
        // containers.
        std::set<std::string> names = getFieldUniqueNames(path);
        const std::set<std::string> containers = getChildContainerPaths(path);
        names.insert(containers.begin(), containers.end());
        return names;
    }
    std::set<std::string> getChildContainerPaths(const std::string& path) const override {
        std::set<std::string> out;
        // The parent must itself be registered; otherwise the answer is empty even if deeper paths
        // exist.
        if (containers_.count(path) == 0) return out;
        for (const auto& [p, c] : containers_) {
            if (isChildPath(path, p)) out.insert(p);
        }
        return out;
    }
    std::set<std::string> getFieldUniqueNames(const std::string& path) const override {
        std::set<std::string> out;
        if (containers_.count(path) == 0) return out;
        for (const auto& [name, f] : fields_) {
            // The path decides membership, but the unique name is what is returned.
            if (isChildPath(path, f.path)) out.insert(name);
        }
        return out;
    }
    int getMaxUSB(const std::string& nameOrPath) const override {
        record("getMaxUSB", nameOrPath);
        if (const Field* f = byUniqueName(nameOrPath)) return f->maxUsb;
        const auto c = containers_.find(nameOrPath);
        return c == containers_.end() ? -2 : c->second.maxUsb;
    }
    kavrelrules_54_0::IFormatDefinition* getFormatDefinition(const std::string& name) const override {
        record("getFormatDefinition", name);
        const Field* f = byUniqueName(name);
        // Null stands for both an unknown name and a field without a format.
        return f == nullptr ? nullptr : f->format;
    }
    int getMaxZeile(const std::string& name) const override {
        record("getMaxZeile", name);
        const Field* f = byUniqueName(name);
        return f == nullptr ? 0 : f->maxZeile;
    }
    std::string getRequiredErrorText(const std::string& nameOrPath) const override {
        record("getRequiredErrorText", nameOrPath);
        const Field* f = byNameOrPath(nameOrPath);
        if (f == nullptr) throw std::invalid_argument("Feld <" + nameOrPath + "> in Regelmenge nicht definiert");
        return f->requiredErrorText;
    }
    bool isLegalCharCheckDeactivated() const override { return legalCharCheckDeactivated; }

private:
    // The parentheses build a std::string first; operation and ":" are both C strings and could
    // not be added. Callers record before looking up, so a lookup that raises is logged too, for
    // example "isField:A".
    void record(const char* operation, const std::string& text) const { asked.push_back(operation + (":" + text)); }

    const Field* byUniqueName(const std::string& name) const {
        const auto it = fields_.find(name);
        return it == fields_.end() ? nullptr : &it->second;
    }
    const Field* byNameOrPath(const std::string& nameOrPath) const {
        if (const Field* f = byUniqueName(nameOrPath)) return f;
        const auto it = byPath_.find(nameOrPath);
        // Second step from path to name to record; a text that is neither gives null.
        return it == byPath_.end() ? nullptr : byUniqueName(it->second);
    }
    const Field& requireUniqueName(const std::string& name) const {
        const Field* f = byUniqueName(name);
        if (f == nullptr) throw std::invalid_argument("Feld <" + name + "> in Regelmenge nicht definiert");
        return *f;
    }
    const Container& requireContainer(const std::string& path) const {
        const auto it = containers_.find(path);
        if (it == containers_.end()) {
            throw std::invalid_argument("Container <" + path + "> in Regelmenge nicht definiert");
        }
        return it->second;
    }
    // child is parent + "/" + one component.
    static bool isChildPath(const std::string& parent, const std::string& child) {
        // With parent "/A", "/A/B" passes: its size 4 exceeds 3, the prefix matches, position 2 is
        // a slash and none follows. "/AB/C" fails at position 2, "/A/B/C" on its later slash, and
        // "/A/" on size. Testing the size first also keeps the index in range.
        return child.size() > parent.size() + 1 && child.compare(0, parent.size(), parent) == 0 &&
               child[parent.size()] == '/' && child.find('/', parent.size() + 1) == std::string::npos;
    }

    std::map<std::string, Field> fields_;
    std::map<std::string, std::string> byPath_;
    std::map<std::string, Container> containers_;
    // Both null until setLegalCodePointRanges is called.
    kavrelrules_54_0::LegalCodePointRanges ranges_{nullptr, nullptr};
    std::set<std::string> sequences_;
};

}  // namespace meta_test
