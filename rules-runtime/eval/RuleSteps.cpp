// The tests and expression nodes of the rule tables, evaluated through the
// controller's condition, read and aggregate operations.

#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/RuleInterpreterPrepared.h"

#include <stdexcept>

namespace kavrelrules_54_0 {

void prepareNodes(RuleInterpreter::Prepared& prepared, const rules::RuleSet& set) {
    prepared.literalNumbers.resize(set.nodes.size);
    for (std::size_t i = 0; i < set.nodes.size; ++i) {
        const rules::ExprNode& node = set.nodes[i];
        if (node.op == rules::ExprOp::Literal && node.text != nullptr) {
            prepared.literalNumbers[i] = ZALRationalNumber::fromLiteral(node.text);
        }
    }
}

void RuleInterpreter::Run::evaluateNodes(rules::Span, const IterationState&) {
    throw std::logic_error("Die Ausdruecke der Regeltabellen werden noch nicht ausgewertet");
}

TruthValue RuleInterpreter::Run::evaluateTest(const rules::StepTest& test, const IterationState& state) {
    evaluateNodes(test.nodes, state);
    return TRUTH_FALSE;
}

}  // namespace kavrelrules_54_0
