#pragma once

// The typed validation metadata of a data type (IMetaDataValidierung) over
// its MetaDatenartVZApp, and the free functions over that interface that the
// formal check and the rule controller share.

#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>
#include <set>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>

#include "rules-runtime/meta/IMetaDataValidierung.h"

namespace kavrelrules_54_0 {

class IMetaContainer;
class MetaDatenartVZApp;

class MetaDataValidierungIntern : public IMetaDataValidierung {
public:
    using NameMap = std::map<std::string, std::int32_t, std::less<>>;

    // Everything but the two setters' data points into the owner, which must
    // outlive this object.
    MetaDataValidierungIntern(const MetaDatenartVZApp* owner, char defaultDecimalSeparator,
                              const std::vector<std::string>* usbIndexFieldNames, std::int32_t assessmentPeriod,
                              const boost::posix_time::ptime* referenceDate, const NameMap* usbMaxima,
                              const NameMap* rowMaxima);
    ~MetaDataValidierungIntern() override;

    void setLegalCodePointRanges(const GeneratedCodePointRange* begin, const GeneratedCodePointRange* end) override;
    void setLegalSequences(std::set<std::string>&& sequences) override;
    LegalCodePointRanges getLegalCodePointRanges() const override;
    const std::set<std::string>& getLegalSequences() const override;
    const std::vector<std::string>* getUsbIndexFieldNames() const override;
    const boost::posix_time::ptime* getReferenceDate() const override;
    const std::string& getAnwendung() const override;
    const std::string& getDatenart() const override;
    bool isVZbasiert() const override;
    const std::string& getVZ() const override;
    const std::string& getAppVersion() const override;
    const std::string& getVersion() const override;
    char getDezimaltrenner() const override;
    int getAssessmentYear() const override;
    const std::string& getPfadName(const std::string& nameOrPath) const override;
    const std::string& getUniqueName(const std::string& nameOrPath) const override;
    bool isField(const std::string& nameOrPath) const override;
    bool isContainer(const std::string& path) const override;
    const std::vector<long>& getMaxIndices(const IMetaFeld* feld) const override;
    const std::vector<long>& getMaxIndicesByName(const std::string& name) const override;
    const std::vector<long>& getContainerMaxIndices(const std::string& path) const override;
    int getInterneNr(const std::string& name) const override;
    bool isUniqueName(const std::string& name) const override;
    bool isNotZ81DV() const override;
    const std::vector<const IMetaFeld*>* getIndexFields(const std::string& path) const override;
    bool isIndexField(const std::string& name) const override;
    bool hasIndexFields() const override;
    bool isExplicitlyMandatory(const std::string& nameOrPath) const override;
    const IMetaFeld* getMetaFeld(const std::string& nameOrPath) const override;
    std::set<std::string> getChildNames(const std::string& path) const override;
    std::set<std::string> getChildContainerPaths(const std::string& path) const override;
    std::set<std::string> getFieldUniqueNames(const std::string& path) const override;
    int getMaxUSB(const std::string& nameOrPath) const override;
    IFormatDefinition* getFormatDefinition(const std::string& name) const override;
    int getMaxZeile(const std::string& name) const override;
    std::string getRequiredErrorText(const std::string& nameOrPath) const override;
    bool isLegalCharCheckDeactivated() const override;

private:
    const IMetaFeld& fieldByUniqueName(const std::string& name) const;
    const IMetaContainer& containerByPath(const std::string& path) const;
    const std::string& ownerText(const std::string& key) const;

    const MetaDatenartVZApp* owner_;
    char defaultDecimalSeparator_;
    LegalCodePointRanges ranges_{nullptr, nullptr};
    std::set<std::string> sequences_;
    const std::vector<std::string>* usbIndexFieldNames_;
    std::int32_t assessmentPeriod_;
    const boost::posix_time::ptime* referenceDate_;
    const NameMap* usbMaxima_;
    const NameMap* rowMaxima_;
    // Hashed mirrors of the two maxima for their lookups (the maps are complete and fixed by then).
    std::unordered_map<std::string_view, std::int32_t> usbMaximumOf_;
    std::unordered_map<std::string_view, std::int32_t> rowMaximumOf_;
};

// ---------------------------------------------------------------------------
// Functions over the validation metadata.

// Element level of the field's maximum indices; std::out_of_range "invalid
// vector subscript" when the field has no such level. An unknown name raises
// as getMaxIndicesByName.
long maxIndexAtLevel(const std::string& name, std::size_t level, const IMetaDataValidierung& metadata);
// getMaxUSB of the text; a path is first turned into its unique name.
int maxUsbOf(const std::string& nameOrPath, const IMetaDataValidierung& metadata);
// A copy of getUniqueName(path).
std::string fieldUniqueName(const std::string& path, const IMetaDataValidierung& metadata);
// The text of an enumeration code in a column of the field's string format;
// the empty text when the field has no string format.
const std::string& formatDefinitionValue(const std::string& name, const std::string& code, const std::string& column,
                                         const IMetaDataValidierung& metadata);
// The data type names sub-area index fields.
bool hasUsbIndexFieldNames(const IMetaDataValidierung& metadata);
// The field has a number format (false for an unknown name).
bool isNumberField(const std::string& name, const IMetaDataValidierung& metadata);

}  // namespace kavrelrules_54_0
