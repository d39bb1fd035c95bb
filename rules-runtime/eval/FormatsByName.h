#pragma once

// The format definitions of the fields a run reads, asked of the metadata
// once per name while the name stays among the 256 asked lately, or once per
// slot for a read that brings its field's slot: the rules read few fields
// many times, and the metadata finds a format by hashing the whole name. The answers are the metadata's, which do not change in a run.

#include "rules-runtime/eval/FieldSlots.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

class IFormatDefinition;
class IMetaDataValidierung;

class FormatsByName {
public:
    // The metadata must outlive the table.
    explicit FormatsByName(const IMetaDataValidierung* metadata) : metadata_(metadata) {}

    // The metadata's format definition of the field (null when it has none).
    const IFormatDefinition* of(const std::string& name) const;
    // The same for the field of the slot (FieldSlots.h), which has the name;
    // kNoFieldSlot finds it by the name.
    const IFormatDefinition* of(FieldSlot field, const std::string& name) const;

private:
    struct Known {
        std::string name;
        const IFormatDefinition* format = nullptr;
        bool set = false;
    };
    static constexpr unsigned kBits = 8;

    const IMetaDataValidierung* metadata_;
    mutable std::array<Known, std::size_t{1} << kBits> known_;
    // The answers by slot, asked once per slot.
    struct BySlot {
        const IFormatDefinition* format = nullptr;
        bool set = false;
    };
    mutable std::vector<BySlot> bySlot_;
};

}  // namespace kavrelrules_54_0
