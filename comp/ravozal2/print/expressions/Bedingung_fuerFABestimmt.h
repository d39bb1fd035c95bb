#pragma once

// True when the printout goes to the tax office: an unknown operating mode, or
// a live print of a case not sent signed; never in server mode.

#include "comp/ravozal2/print/expressions/Basic_Bedingung.h"

namespace ravo::print2 {

class Bedingung_fuerFABestimmt : public Basic_Bedingung {
public:
    [[nodiscard]] bool evaluate(FormatState* state) override;
};

}  // namespace ravo::print2
