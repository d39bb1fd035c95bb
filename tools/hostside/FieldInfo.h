// A field of the data type as a host names it in the module's texts: its
// form, form line, Kennzahl, repeat limit and the print's label. The command
// has the table built in (FieldTable.h); a host reads it from the installed
// table of the fields (share/euer2016/fields.tsv).
#pragma once

#include <functional>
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

// The field of that name in a table of the fields, or null where the table
// holds none.
using FieldLookup = std::function<const FieldInfo*(std::string_view name)>;

}  // namespace ravo::cli
