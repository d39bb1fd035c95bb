#pragma once

// The format definitions of the fields a run reads, asked of the metadata
// once per name while the name stays among the 256 asked lately: the rules
// read few fields many times, and the metadata finds a format by hashing the
// whole name. The answers are the metadata's, which do not change in a run.

#include <array>
#include <cstddef>
#include <string>

namespace kavrelrules_54_0 {

class IFormatDefinition;
class IMetaDataValidierung;

class FormatsByName {
public:
    // The metadata must outlive the table.
    explicit FormatsByName(const IMetaDataValidierung* metadata) : metadata_(metadata) {}

    // The metadata's format definition of the field (null when it has none).
    const IFormatDefinition* of(const std::string& name) const;

private:
    struct Known {
        std::string name;
        const IFormatDefinition* format = nullptr;
        bool set = false;
    };
    static constexpr unsigned kBits = 8;

    const IMetaDataValidierung* metadata_;
    mutable std::array<Known, std::size_t{1} << kBits> known_;
};

}  // namespace kavrelrules_54_0
