#pragma once

// The field format: the object behind every input field that checks one value
// formally, answers the field metadata's questions about its properties under
// metadata keys ("Feldtyp", "MinLaenge", ...), converts a value between its
// stored form and its display form, and orders two values. The format type
// code of the generated field record chooses the class.
//
// The order of the virtual operations is fixed: an implementation overrides
// them in the order they are declared here. Formats do not change after
// construction; one format serves every check.

#include <boost/any.hpp>

#include <cstdint>
#include <string>

namespace kavrelrules_54_0 {

class DarstellungsInformation;
class DarstellungsOptionen;
class FormalCheckContext;
class IDefdatenSteuernummer;
class IMetaDataValidierung;

// The format type code of a generated field record. Every other code gives no
// format. The four string kinds all answer FORMAT_TYP_STRING to getTypCode;
// their "Feldtyp" tells them apart.
enum FormatTypCode : std::int32_t {
    FORMAT_TYP_ZAHL = 0,                     // number
    FORMAT_TYP_STRING = 1,                   // plain string, "String"
    FORMAT_TYP_DATUM = 2,                    // date, "Datum"
    FORMAT_TYP_DATUM_BEREICH = 3,            // date range, "DatumBereich"
    FORMAT_TYP_JA = 4,                       // yes
    FORMAT_TYP_JA_NEIN = 5,                  // yes/no
    FORMAT_TYP_VORDEFINIERT = 6,             // predefined type, "Feldtyp" the type name
    FORMAT_TYP_ENUMERATION = 7,              // closed enumeration, "Enumeration"
    FORMAT_TYP_OFFENE_ENUMERATION = 8,       // open enumeration, "NichtAbgeschlosseneEnumeration"
    FORMAT_TYP_ENUMERATION_MIT_TABELLE = 9,  // enumeration with display table, "Enumeration"
};

class IFormatDefinition {
public:
    virtual ~IFormatDefinition();

    // 0 when the value is formally correct; otherwise what reportFormalError
    // (or submitFormalError) returned for the finding: 1, or 2 for the error
    // key "testIDNummer". metadata is the data type's validation metadata.
    virtual std::int32_t validate(FormalCheckContext& context, IMetaDataValidierung* metadata) const = 0;
    // A property under a metadata key; every key the class does not answer
    // yields the empty value (this body answers the empty value for every
    // key). Never throws; the reference stays valid as long as the format.
    virtual const boost::any& getWert(const std::string& key) const;
    // A sample text of the expected form, for messages that show what a value
    // should look like; it may depend on the data type's default decimal
    // separator and the caller's display information. Empty for the formats
    // that have no sample.
    virtual std::string getMuster(const IMetaDataValidierung& metadata, const DarstellungsInformation& info) const = 0;
    // The format type code (FormatTypCode; 1 for every string kind).
    virtual std::int32_t getTypCode() const = 0;
    // forOutput true: the stored value turned into its display form under the
    // options; false: a display form turned back into the stored form. The
    // reference data serve the predefined types only. This body returns the
    // value unchanged.
    virtual std::string convertForOutput(const std::string& value, const DarstellungsOptionen* options, bool forOutput,
                                         const IDefdatenSteuernummer* referenceData) const;
    // -1 when a orders before b in this format, 0 when equal, 1 when after.
    virtual std::int32_t compare(const std::string& a, const std::string& b) const = 0;

protected:
    IFormatDefinition() = default;
    IFormatDefinition(const IFormatDefinition&) = default;
    IFormatDefinition& operator=(const IFormatDefinition&) = default;

    // The empty property value.
    const boost::any& emptyWert() const noexcept { return empty_; }

private:
    boost::any empty_;
};

}  // namespace kavrelrules_54_0
