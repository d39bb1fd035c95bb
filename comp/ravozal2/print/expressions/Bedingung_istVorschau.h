#pragma once

// True for a preview: operating mode "client" or "unbekannt", a document type
// other than "FZD" and a print mode other than the live print (a print mode
// not yet defined counts as a preview). Without global variables it throws
// PrintException.

#include "comp/ravozal2/print/expressions/Basic_Bedingung.h"

namespace ravo::print2 {

class Bedingung_istVorschau : public Basic_Bedingung {
public:
    [[nodiscard]] bool evaluate(FormatState* state) override;
};

}  // namespace ravo::print2
