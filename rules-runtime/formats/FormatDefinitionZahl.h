#pragma once

// The format of every numeric field: plain numbers ("Zahl") and money amounts
// with or without cents ("GeldBetragMitCent", "GeldBetragOhneCent"), built
// from the generated number-format record (format type code 0). Its check
// runs a fixed sequence of tests and reports the first that fails with the
// catalogue text chosen by the kind of number.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <boost/any.hpp>

#include "rules-runtime/meta/GeneratedTables.h"
#include "rules-runtime/meta/IFormatDefinition.h"

namespace kavrelrules_54_0 {

class RationalNumber;

class FormatDefinitionZahl : public IFormatDefinition {
public:
    // A minimum or maximum value text that is no decimal number makes the
    // constructor fail with the parse error.
    explicit FormatDefinitionZahl(const ZahlFormatBeschreibung& record);
    ~FormatDefinitionZahl() override;

    // The separator is the run's ("DezimalTrenner" when given, else the data
    // type's default); without display options the metadata's default.
    std::int32_t validate(FormalCheckContext& context, IMetaDataValidierung* metadata) const override;
    // "Feldtyp", "Nachkommastellen", "MinLaenge", "MaxLaenge".
    const boost::any& getWert(const std::string& key) const override;
    // "0", or "0", the separator and one "0" per fixed decimal place ("0,00").
    std::string getMuster(const IMetaDataValidierung& metadata, const DarstellungsInformation& info) const override;
    // 0.
    std::int32_t getTypCode() const override;
    // Swaps the data type's default separator and the configured one, only
    // when the options give "DezimalTrenner" explicitly; toward the display
    // form when forOutput is true.
    std::string convertForOutput(const std::string& value, const DarstellungsOptionen* options, bool forOutput,
                                 const IDefdatenSteuernummer* referenceData) const override;
    // By numeric value (an empty text counts as 0); a text that is no decimal
    // number raises the parse error.
    std::int32_t compare(const std::string& a, const std::string& b) const override;

    // Negative values are allowed.
    bool isNurMinusVorzeichen() const noexcept { return negativeAllowed_ != 0; }

private:
    // The message kinds of the checks.
    enum class Kind {
        UngueltigeZeichen = 1,
        ZuLang = 2,
        MitVorzeichen = 3,
        MitPlus = 4,
        IstNull = 5,
        FuehrendeNullen = 6,
        HatDezimalTrenner = 7,
        OhneDezimalTrenner = 8,
        ZuvieleVorkommastellen = 9,
        FalscheAnzahlNachkommastellen = 10,
        NullEnthaeltVorzeichen = 11,
        ZuKurz = 12,
        ZuKlein = 13,
        ZuGross = 14,
    };

    std::int32_t messageId(Kind kind) const;
    std::int32_t formRuleId() const;
    std::int32_t report(const char* key, Kind kind, char separator, const FormalCheckContext& context) const;

    boost::any typeName_;
    std::int32_t digitsBeforePoint_;
    std::int32_t decimalPlaces_;
    std::int32_t decimalPlacesMax_;
    std::int32_t checkedMinLength_;
    std::int32_t checkedMaxLength_;
    std::uint8_t negativeAllowed_;
    std::uint8_t zeroAllowed_;
    std::uint8_t leadingZerosAllowed_;
    std::uint32_t plainNumber_;
    boost::any nachkommastellen_;
    boost::any minLaenge_;
    boost::any maxLaenge_;
    std::string minValueText_;
    std::string maxValueText_;
    // Null when the text is empty (the exact values stay out of this header).
    std::unique_ptr<const RationalNumber> minValue_;
    std::unique_ptr<const RationalNumber> maxValue_;
    // The forms a value must have, where the record asks for them (checked by
    // hand, without a pattern matcher): a fixed number of decimal places, an
    // optional decimal part of at most the maximum places, a decimal part of
    // from the places to the maximum, and at most so many digits before the
    // point. A form that was not built rejects every value.
    bool fixedDecimals_ = false;
    bool optionalDecimals_ = false;
    bool decimalRange_ = false;
    bool integerPart_ = false;
    std::string zeros_;
};

}  // namespace kavrelrules_54_0
