#pragma once

// The formats of date fields (format type code 2) and date-range fields
// (code 3, two dates joined by a separator). The format text is a date
// pattern of the date parser ("dd.MM.yyyy"), adapted by the run's date
// presentation. A date that cannot be read is explained: the message names
// the wrong day, month or leap day.

#include <cstdint>
#include <string>

#include <boost/any.hpp>

#include "rules-runtime/meta/GeneratedTables.h"
#include "rules-runtime/meta/IFormatDefinition.h"

namespace kavrelrules_54_0 {

class DatumParser;

class FormatDefinitionDatum : public IFormatDefinition {
public:
    explicit FormatDefinitionDatum(const DatumFormatBeschreibung& record);
    ~FormatDefinitionDatum() override;

    std::int32_t validate(FormalCheckContext& context, IMetaDataValidierung* metadata) const override;
    // "MinLaenge", "MaxLaenge", "Feldtyp" and "Format".
    const boost::any& getWert(const std::string& key) const override;
    // The empty text.
    std::string getMuster(const IMetaDataValidierung& metadata, const DarstellungsInformation& info) const override;
    // 2.
    std::int32_t getTypCode() const override;
    // Between the stored form and the run's date presentation; an empty value
    // and a run without presentation leave the value unchanged.
    std::string convertForOutput(const std::string& value, const DarstellungsOptionen* options, bool forOutput,
                                 const IDefdatenSteuernummer* referenceData) const override;
    // By the date-times the two texts stand for (partially known dates at the
    // latest moment they can mean).
    std::int32_t compare(const std::string& a, const std::string& b) const override;
    // The format text.
    virtual const std::string& getFormat() const;

    // The partial-knowledge kind is not "Bekannt".
    bool isTeilbekannt() const noexcept { return partialKnowledge_ != 0; }

    // The form of a date format shown in messages: "dd.MM.yyyy" as TT.MM.JJJJ.
    static std::string formatDisplayText(std::string format);

protected:
    // The form of a date that failed to parse, for the choice of message.
    enum class Form { Single, RangeStart, RangeEnd };

    FormatDefinitionDatum(std::string format, bool check1900, std::int32_t partialKnowledge);

    // Reports why the date of the parser could not be read; dateText is the
    // failed text as given.
    std::int32_t explainInvalidDate(const DatumParser& parser, const std::string& dateText,
                                    const std::string& shownDate, const FormalCheckContext& context,
                                    const std::string& shownRange, Form form) const;

    boost::any typeName_;
    boost::any displayFormat_;
    boost::any length_;
    std::string format_;
    bool check1900_;
    std::int32_t partialKnowledge_;
};

class FormatDefinitionDatumBereich : public FormatDefinitionDatum {
public:
    explicit FormatDefinitionDatumBereich(const DatumBereichFormatBeschreibung& record);
    ~FormatDefinitionDatumBereich() override;

    std::int32_t validate(FormalCheckContext& context, IMetaDataValidierung* metadata) const override;
    // 3.
    std::int32_t getTypCode() const override;
    std::string convertForOutput(const std::string& value, const DarstellungsOptionen* options, bool forOutput,
                                 const IDefdatenSteuernummer* referenceData) const override;
    // By the start dates of the two ranges.
    std::int32_t compare(const std::string& a, const std::string& b) const override;

    const std::string& getTrenner() const noexcept { return separator_; }
    const std::int32_t& getJahreswechsel() const noexcept { return yearChange_; }

private:
    std::string separator_;
    std::int32_t yearChange_;
};

}  // namespace kavrelrules_54_0
