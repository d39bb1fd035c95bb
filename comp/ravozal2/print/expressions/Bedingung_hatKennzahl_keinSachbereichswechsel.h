#pragma once

// True for a field with a Kennzahl in the Sachbereich of the field before it.

#include "comp/ravozal2/print/expressions/Basic_Bedingung.h"

namespace ravo::print2 {

class Bedingung_hatKennzahl_keinSachbereichswechsel : public Basic_Bedingung {
public:
    [[nodiscard]] bool evaluate(FormatState* state) override;
};

}  // namespace ravo::print2
