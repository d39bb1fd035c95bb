#pragma once

// The hand-written conditions of data type 77: the rules whose condition the
// rule notation cannot state name one of these by its name (`hook NAME` in
// rules-generated/source/), and the rule interpreter calls it in the rule's
// frame at every state. Each is listed in rules-generated/source/hooks.txt,
// against which the rule compiler checks the `hook` lines; the interpreter
// refuses tables that name a condition this table does not hold.

#include "rules-runtime/eval/RuleInterpreter.h"

#include <span>

namespace ravo_77_2016 {

// The conditions by name; none is needed by the rules built so far.
std::span<const kavrelrules_54_0::RuleHookEntry> handWrittenConditions();

}  // namespace ravo_77_2016
