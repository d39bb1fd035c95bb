#pragma once

// True for a field in the first row of a multi-row group that begins a new
// Sachbereich.

#include "comp/ravozal2/print/expressions/Basic_Bedingung.h"

namespace ravo::print2 {

class Bedingung_hatMZI_1_istSachbereichswechsel : public Basic_Bedingung {
public:
    [[nodiscard]] bool evaluate(FormatState* state) override;
};

}  // namespace ravo::print2
