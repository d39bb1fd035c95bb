#pragma once

// How the caller of a check writes values in its data: a store of texts under
// a key and a qualifier (decimal separator, words for true and false, date
// presentation, conversions), and the error raised for an invalid entry.

#include <map>
#include <stdexcept>
#include <string>
#include <utility>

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
    explicit UngueltigeDarstellungsInformationException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kavrelrules_54_0
