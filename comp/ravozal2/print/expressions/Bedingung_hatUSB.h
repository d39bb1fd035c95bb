#pragma once

// True for a field of a sub-area (a participant's form), except in the document
// types "FZD", "FZDoMStB" and "KEeU". A current field that is not a data item
// throws IllegalStateException.

#include "comp/ravozal2/print/expressions/Basic_Bedingung.h"

namespace ravo::print2 {

class Bedingung_hatUSB : public Basic_Bedingung {
public:
    [[nodiscard]] bool evaluate(FormatState* state) override;
};

}  // namespace ravo::print2
