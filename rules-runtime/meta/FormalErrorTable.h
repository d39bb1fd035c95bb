#pragma once

// The formal-error catalogue as constant rows, generated from the catalogue
// document by scripts/gen_formal_error_table.py (see there): the loader of
// FormalErrorCatalog.cpp builds its lookups from them without reading JSON.

#include <span>

namespace kavrelrules_54_0 {

struct FormalErrorRow {
    const char* errorKey;
    bool hasVerifierId;
    int verifierId;  // feldTypVordefiniertFehlerId
    bool hasRuntimeId;
    int runtimeId;          // runtimeFormalError
    const char* errorText;  // as the document has it, placeholders untranslated
};

// The rows of every catalogue entry with a verifier or runtime id, in the
// document's order.
std::span<const FormalErrorRow> formalErrorRows();

}  // namespace kavrelrules_54_0
