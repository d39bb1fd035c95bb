#pragma once

// Translation of the formal-error catalogue's placeholders into the ones the
// runtime's checks fill.

#include <string>

namespace kavrelrules_54_0 {

// The catalogue text with every catalogue placeholder replaced by its runtime
// form ("$<FeldSchluessel>$" -> "$<fieldName>$", "<MinLaenge>" -> "<minLength>",
// "<NullWert>" -> "0", ...). The text of the wrong-value error is replaced whole
// by its "$Feld$" form.
std::string translateFormalErrorPlaceholders(const std::string& text);

}  // namespace kavrelrules_54_0
