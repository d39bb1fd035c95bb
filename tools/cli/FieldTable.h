// The fields of the data type as the command-line host shows them in
// findings: form, form line, Kennzahl, repeat limit and the print's label.
// Generated at build time from the field table and the print's label list
// (scripts/gen_cli_field_table.py).
#pragma once

#include <span>
#include <string_view>

namespace ravo::cli {

struct FieldInfo {
    const char* name;   // field number or header name, "6000401"
    const char* form;   // "EÜR", "AVEÜR", "SZE", "SE", "AVSE", "ER", "Vorsatz", "ESt 1 A"
    const char* line;   // form line ("Zeile"), or empty
    const char* kz;     // Kennzahl, or empty
    int maxRow;         // 1, or the rows the field may repeat in
    const char* label;  // the print's label, or empty
};

// Every field, ordered by name (byte order).
std::span<const FieldInfo> fieldTable();

// The field of that name, or null.
const FieldInfo* findField(std::string_view name);

}  // namespace ravo::cli
