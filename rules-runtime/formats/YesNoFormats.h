#pragma once

// The formats of check-box fields: FormatDefinitionJa (format type code 4)
// accepts only the stored value for yes, FormatDefinitionJaNein (code 5) the
// stored values for yes and no. The display options "WertWahr" and
// "WertFalsch" replace the stored values both in the check and in the
// conversion for display.

#include <cstdint>
#include <string>

#include <boost/any.hpp>

#include "rules-runtime/meta/GeneratedTables.h"
#include "rules-runtime/meta/IFormatDefinition.h"

namespace kavrelrules_54_0 {

class FormatDefinitionJa : public IFormatDefinition {
public:
    explicit FormatDefinitionJa(const JaFormatBeschreibung& record);
    ~FormatDefinitionJa() override;

    // 0 when the value is the yes word; else "feldJaFalsch".
    std::int32_t validate(FormalCheckContext& context, IMetaDataValidierung* metadata) const override;
    // "Feldtyp" ("Ja"), "WertWahr", "MinLaenge", "MaxLaenge".
    const boost::any& getWert(const std::string& key) const override;
    std::string getMuster(const IMetaDataValidierung& metadata, const DarstellungsInformation& info) const override;
    // 4.
    std::int32_t getTypCode() const override;
    // With "WertWahr" given, every non-empty value becomes the display word
    // (forOutput) or the stored value for yes; otherwise unchanged.
    std::string convertForOutput(const std::string& value, const DarstellungsOptionen* options, bool forOutput,
                                 const IDefdatenSteuernummer* referenceData) const override;
    // Always 0.
    std::int32_t compare(const std::string& a, const std::string& b) const override;

private:
    boost::any typeName_;
    std::string wertWahr_;
    boost::any wertWahrValue_;
    boost::any length_;
};

class FormatDefinitionJaNein : public IFormatDefinition {
public:
    explicit FormatDefinitionJaNein(const JaNeinFormatBeschreibung& record);
    ~FormatDefinitionJaNein() override;

    // 0 when the value is the yes word or the no word; else "feldJaNeinFalsch".
    std::int32_t validate(FormalCheckContext& context, IMetaDataValidierung* metadata) const override;
    // "Feldtyp" ("JaNein"), "WertWahr", "WertFalsch", "MinLaenge", "MaxLaenge".
    const boost::any& getWert(const std::string& key) const override;
    std::string getMuster(const IMetaDataValidierung& metadata, const DarstellungsInformation& info) const override;
    // 5.
    std::int32_t getTypCode() const override;
    // The stored values and the display words "WertWahr" / "WertFalsch"
    // exchanged where given; other values unchanged.
    std::string convertForOutput(const std::string& value, const DarstellungsOptionen* options, bool forOutput,
                                 const IDefdatenSteuernummer* referenceData) const override;
    // The stored value for yes orders before every other value.
    std::int32_t compare(const std::string& a, const std::string& b) const override;

private:
    boost::any typeName_;
    std::string wertWahr_;
    std::string wertFalsch_;
    boost::any wertWahrValue_;
    boost::any wertFalschValue_;
    boost::any minLength_;
    boost::any maxLength_;
};

}  // namespace kavrelrules_54_0
