#pragma once

// The iterator attendant of this data type: as the declaration attendant, but
// the legal form of the business (field 6000602 of the EÜR main form) prints
// as its text from the legal-form table instead of through the formatter.

#include <string>

#include "comp/ravozal2/print/BasicIteratorAttendant.h"

namespace ravo::euer {

class EUERGenericIteratorAttendant : public print2::ErklIteratorAttendant {
public:
    void formatFieldValue(print2::FormatState* state, print2::BaseIntrusivePtr<print2::DataField> field,
                          std::string& formatted, std::string* kennzahlWert) override;
};

}  // namespace ravo::euer
