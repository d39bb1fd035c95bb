// The fields the module fills in itself (the receiver's tax-office number,
// the print tax number, the fields of ESt 1 A; "filledBy" module in the
// installed field table): a declaration that holds one is refused by the
// module's processing (610301106), which logs each such field by its path.
// The command's line on that refusal names the fields and says why.
#pragma once

#include <string>
#include <vector>

namespace ravo::cli {

// The names of the fields (number or header name) that the module's log
// lines name as filled in by the module, in their order, each once.
std::vector<std::string> moduleFilledFieldsLogged(const std::vector<std::string>& logTexts);

// The command's line on the refusal of the declaration at path, read in the
// form ("full", "reduced"), that holds these fields: each by its number and
// its label, and that the module fills them in itself, so the declaration
// must leave them out; for a data block that write wrote (the grouped form,
// holding the TeleNummer field that write always adds), that it is one.
// Empty without fields.
std::string moduleFilledFieldsNote(const std::string& path, const std::string& form,
                                   const std::vector<std::string>& fields);

}  // namespace ravo::cli
