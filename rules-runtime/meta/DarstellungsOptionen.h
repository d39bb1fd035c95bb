#pragma once

// The parsed and checked presentation options of one run: decimal separator,
// words for true and false, date presentation, conversion of tax numbers and
// enumeration codes, read from the caller's DarstellungsInformation.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "rules-runtime/values/DarstellungsInformation.h"
#include "rules-runtime/values/DateDisplay.h"

namespace kavrelrules_54_0 {

// The parsed, checked presentation store of one run.
class DarstellungsOptionen {
public:
    // Raises UngueltigeDarstellungsInformationException on an invalid decimal
    // separator or date key.
    DarstellungsOptionen(char defaultSeparator, const DarstellungsInformation& information, int year);

    bool isKonvertiereSteuernummer() const noexcept { return konvertiereSteuernummer_; }
    bool isKonvertiereEnumerationen() const noexcept { return konvertiereEnumerationen_; }
    bool isDezimalTrennerGesetzt() const noexcept { return dezimalTrennerGesetzt_; }
    char getDezimalTrenner() const noexcept { return dezimalTrenner_; }
    char getDefaultDezimalTrenner() const noexcept { return defaultDezimalTrenner_; }
    bool isDezimalTrennerNichtPunkt() const noexcept { return dezimalTrenner_ != '.'; }
    const std::string& getWertWahr() const noexcept { return wertWahr_; }
    const std::string& getWertFalsch() const noexcept { return wertFalsch_; }
    const std::string& getWert(const std::string& key) const { return information_.getWert(key); }

    // The separator of index 0 (".", as the pattern "\.") or 1 (",").
    static std::string trennerMuster(int index);

    // Date presentation. The conversions return the value unchanged when the
    // presentation store is empty.
    std::string dateFromDisplay(const std::string& value, const std::string& format, bool complete) const;
    std::string dateToDisplay(const std::string& value, const std::string& format, bool complete) const;
    std::string rangeFromDisplay(const std::string& value, const std::string& format, const std::string& rangeSeparator,
                                 std::int32_t yearChange) const;
    std::string rangeToDisplay(const std::string& value, const std::string& format, const std::string& rangeSeparator,
                               std::int32_t yearChange) const;
    std::string displayFormat(const std::string& format) const;
    const std::string& rangeSeparatorOr(const std::string& rangeSeparator) const;
    bool isTrailingSeparatorOptional(const std::string& format) const;
    std::int32_t displayLength(const std::string& format) const;
    std::int32_t maxDisplayLength(const std::string& format) const;
    std::int32_t displayRangeLength(const std::string& format, const std::string& rangeSeparator) const;
    std::int32_t maxDisplayRangeLength(const std::string& format, const std::string& rangeSeparator) const;

private:
    DarstellungsInformation information_;
    DatumDarstellung date_;
    bool konvertiereSteuernummer_ = false;
    bool konvertiereEnumerationen_ = false;
    bool dezimalTrennerGesetzt_ = false;
    std::string wertWahr_;
    std::string wertFalsch_;
    char defaultDezimalTrenner_;
    char dezimalTrenner_;
};

}  // namespace kavrelrules_54_0
