/*
 * Holds the validator in a function-local static, so concurrent first calls still construct it
 * just once.
 */
#include "plugin/services/ValidatorInstance.h"

#include "rules-generated/KXValidator_ravo_77_2016.h"

namespace ravo::plugin {

const kavrelrules_54_0::IKXValidator& getValidatorInstance() {
    static const ravo_77_2016::KXValidator_ravo_77_2016 validator;
    return validator;
}

}  // namespace ravo::plugin
