#pragma once

// The condition of an alternative layout. The engine creates the class that a
// `bedingung` element names in `auswerten`, hands it the element's other
// attributes as parameters and asks it, once for each choice, whether its
// alternative applies. The engine's own conditions (Bedingung_istWahr,
// Bedingung_variablenWert, Bedingung_istGesetzt, Bedingung_arithmetisch)
// derive from it as the module's do.

#include <map>
#include <string>

#include "ravo/print2/BaseObject.h"

namespace ravo::print2 {
class FormatState;
}

namespace ravo::print2::formatting::finder {

class FormatConditionalAssignmentPredicate : public BaseObject {
public:
    // 2: whether the alternative applies in the current element of the state.
    [[nodiscard]] virtual bool evaluate(FormatState* state) = 0;
    // 3: a parameter by name; false when the element did not give it.
    [[nodiscard]] virtual bool getParameter(const std::string& name, std::string& value) const;
    // 4: replaces all parameters.
    virtual void setParameters(const std::map<std::string, std::string>& parameters);

protected:
    [[nodiscard]] const std::map<std::string, std::string>& parameters() const { return parameters_; }

private:
    std::map<std::string, std::string> parameters_;
};

}  // namespace ravo::print2::formatting::finder
