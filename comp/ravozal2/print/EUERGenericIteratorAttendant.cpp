/*
 * Prints one field, recognised by the last part of its id, as the legal-form text of its value,
 * with the raw key beside the Kennzahl; other fields and null take the inherited way.
 */
#include "comp/ravozal2/print/EUERGenericIteratorAttendant.h"

#include <string_view>

namespace ravo::euer {

namespace {

constexpr char kRechtsformFeld[] = "6000602";

}  // namespace

void EUERGenericIteratorAttendant::formatFieldValue(print2::FormatState* state,
                                                    print2::BaseIntrusivePtr<print2::DataField> field,
                                                    std::string& formatted, std::string* kennzahlWert) {
    if (field) {
        const std::string_view id = field->getId();
        const auto slash = id.rfind('/');
        // "a/6000602" matches by its last part; an id without a slash is compared whole.
        const std::string_view number = slash == std::string_view::npos ? id : id.substr(slash + 1);
        if (number == kRechtsformFeld) {
            formatted = getRechtsformText(field);
            if (kennzahlWert != nullptr) *kennzahlWert = field->getValue();
            return;
        }
    }
    ErklIteratorAttendant::formatFieldValue(state, field, formatted, kennzahlWert);
}

}  // namespace ravo::euer
