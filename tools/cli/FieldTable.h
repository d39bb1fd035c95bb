// The fields of the data type as the command-line host shows them in
// findings: form, form line, Kennzahl, repeat limit and the print's label.
// Generated at build time from the field table and the print's label list
// (scripts/gen_cli_field_table.py).
#pragma once

#include <span>
#include <string_view>

#include "FieldInfo.h"

namespace ravo::cli {

// Every field, ordered by name (byte order).
std::span<const FieldInfo> fieldTable();

// The field of that name, or null.
const FieldInfo* findField(std::string_view name);

}  // namespace ravo::cli
