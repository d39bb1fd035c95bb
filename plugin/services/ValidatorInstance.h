#pragma once

// The module's one validator, shared by the services that check and by the
// registration, which reads its properties.

namespace kavrelrules_54_0 {
class IKXValidator;
}

namespace ravo::plugin {

// The module's one validator, created on first use.
const kavrelrules_54_0::IKXValidator& getValidatorInstance();

}  // namespace ravo::plugin
