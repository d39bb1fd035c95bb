#pragma once

// The slot numbers of field names, one numbering for the whole process: a
// name gets the next number the first time it is asked for and keeps it.
// The rules' field references take the slot of their name when they are
// built, the stores of a run record the slot of every name they hold, and
// the reads of a reference then find a field's values, held rows and format
// by indexing with the slot, without hashing or comparing the name. Any
// thread may ask; a name's number never changes.

#include <cstdint>
#include <string_view>

namespace kavrelrules_54_0 {

using FieldSlot = std::uint32_t;

// No slot: the reads find the field by its name instead.
inline constexpr FieldSlot kNoFieldSlot = 0xFFFFFFFFu;

// The slot of the name, given it when new.
FieldSlot fieldSlotOf(std::string_view name);

}  // namespace kavrelrules_54_0
