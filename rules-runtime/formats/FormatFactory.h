#pragma once

// The factory of field formats: the class chosen by the format type code of a
// generated field record, built from the format record the field points to.

#include <cstdint>

namespace kavrelrules_54_0 {

class IFormatDefinition;
class MetaDatenartVZApp;

// A new format owned by the caller, or null for a code without a format
// (negative codes included). Code 9 takes its codes from the metadata's table
// cache and raises getTableCache's std::runtime_error when there is none. A
// known code without a format record raises std::invalid_argument.
IFormatDefinition* createFormatDefinition(std::int32_t typeCode, const void* formatRecord, MetaDatenartVZApp* metadata);

}  // namespace kavrelrules_54_0
