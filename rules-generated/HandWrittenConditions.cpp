/*
 * Supplies the rule interpreter with an empty list of hook conditions.
 */
#include "rules-generated/HandWrittenConditions.h"

namespace ravo_77_2016 {

std::span<const kavrelrules_54_0::RuleHookEntry> handWrittenConditions() { return {}; }

}  // namespace ravo_77_2016
