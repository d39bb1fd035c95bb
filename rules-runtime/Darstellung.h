#pragma once

// How the caller of a check writes values in its data: decimal separator,
// words for true and false, date presentation, conversion of tax numbers and
// enumeration codes.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "rules-runtime/DateDisplay.h"

namespace kavrelrules_54_0 {

// A store of texts under a key and a qualifier.
class DarstellungsInformation {
public:
    DarstellungsInformation() = default;

    // Raises std::runtime_error for an empty key; otherwise replaces the entry.
    void setWert(const std::string& key, const std::string& qualifier, const std::string& value);
    void setWertUnqualifiziert(const std::string& key, const std::string& value);

    // The stored value, or "null" when there is no entry.
    const std::string& getWertQualifiziert(const std::string& key, const std::string& qualifier) const;
    const std::string& getWert(const std::string& key) const;

    bool isEmpty() const noexcept { return entries_.empty(); }

private:
    std::map<std::pair<std::string, std::string>, std::string> entries_;
};

class UngueltigeDarstellungsInformationException : public std::runtime_error {
public:
    explicit UngueltigeDarstellungsInformationException(const std::string& message)
        : std::runtime_error(message) {}
};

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
    std::string rangeFromDisplay(const std::string& value, const std::string& format,
                                 const std::string& rangeSeparator, std::int32_t yearChange) const;
    std::string rangeToDisplay(const std::string& value, const std::string& format,
                               const std::string& rangeSeparator, std::int32_t yearChange) const;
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
