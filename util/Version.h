#pragma once

// Four-part version numbers: parsing, comparing and their text forms.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ravo::util {

// A four-part version as in a Windows version resource ("2025, 43, 2, 4").
class Version {
public:
    Version();
    Version(std::int16_t major, std::int16_t minor, std::int16_t build, std::int16_t revision);
    explicit Version(const std::string& text);
    explicit Version(const char* text);
    virtual ~Version() = default;

    // Reads the numbers of a text; any non-digit separates them. True when at
    // least four numbers were read. A number above 32767 stops reading.
    bool parse(const std::string& text);

    void setMajor(std::int16_t v) { parts_[0] = v; }
    void setMinor(std::int16_t v) { parts_[1] = v; }
    void setBuild(std::int16_t v) { parts_[2] = v; }
    void setRevision(std::int16_t v) { parts_[3] = v; }

    bool isParsed() const { return parsed_; }
    const std::vector<std::int16_t>& parts() const { return parts_; }

    // -1, 0 or 1 over the first four parts.
    int compare(const Version& other) const;

    // "" when the first four parts are 0, else "a, b, c, d".
    std::string toText() const;

    bool operator==(const Version& o) const { return compare(o) == 0; }
    bool operator!=(const Version& o) const { return compare(o) != 0; }
    bool operator<(const Version& o) const { return compare(o) < 0; }
    bool operator<=(const Version& o) const { return compare(o) <= 0; }
    bool operator>(const Version& o) const { return compare(o) > 0; }
    bool operator>=(const Version& o) const { return compare(o) >= 0; }

private:
    bool parsed_ = false;
    std::vector<std::int16_t> parts_;
};

std::ostream& operator<<(std::ostream& out, const Version& v);

// The version of the host's plug-in interface that the module implements.
const char* pluginInterfaceVersion();
// New versions owned by the caller.
Version* makeFileVersion();
Version* makeProductVersion();

}  // namespace ravo::util
