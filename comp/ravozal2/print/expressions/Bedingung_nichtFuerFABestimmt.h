#pragma once

// True when the printout is the taxpayer's own copy of a case sent signed from a client:
// operating mode "client", a document type other than "FZD", a live print and
// the case signed. Without global variables it throws PrintException.

#include "comp/ravozal2/print/expressions/Basic_Bedingung.h"

namespace ravo::print2 {

class Bedingung_nichtFuerFABestimmt : public Basic_Bedingung {
public:
    [[nodiscard]] bool evaluate(FormatState* state) override;
};

}  // namespace ravo::print2
