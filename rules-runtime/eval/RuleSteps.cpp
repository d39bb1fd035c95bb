// The tests and expression nodes of the rule tables, evaluated through the
// controller's condition, read and aggregate operations. Every node writes
// its value into its slot of the run (the slots of a test start at its first
// node); a slot keeps its value object from state to state, so that a read
// assigns into it rather than making a new one. How empty, absent and
// undefined operands count is left to the controller's operations and to the
// arithmetic of the rule numbers: the interpreter only wires them together.

#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/RuleInterpreterPrepared.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/values/ZALDate.h"

#include <stdexcept>
#include <string>

namespace kavrelrules_54_0 {

namespace {

using rules::ExprNode;
using rules::ExprOp;
using rules::StepTest;
using rules::TestKind;

// Marks a table whose indices, operand types or codes do not fit together, as opposed to data that
// merely fails a rule. Because it never returns, the default branch of evaluateTest needs no value
// after it.
[[noreturn]] void tableFault(const std::string& what) { throw std::logic_error("Fehlerhafte Regeltabelle: " + what); }

// The slot as a value of type T, made from init when it holds another type.
template <class T>
T& slotAs(NodeValue& slot, const T& init) {
    // The emplace happens only when the type changes, so a slot that already holds a T keeps its
    // object and the value of the previous state. init is therefore no reset: whoever takes the
    // slot has to overwrite it completely.
    if (!std::holds_alternative<T>(slot)) slot.template emplace<T>(init);
    return std::get<T>(slot);
}

ZALRationalNumber& numberSlot(NodeValue& slot) { return slotAs<ZALRationalNumber>(slot, EMPTY_NUMBER()); }
ZALString& stringSlot(NodeValue& slot) { return slotAs<ZALString>(slot, EMPTY_STRING()); }
ZALDate& dateSlot(NodeValue& slot) { return slotAs<ZALDate>(slot, NO_DATE()); }

// The value of an operand node of the test whose nodes start at first.
template <class T>
const T& operand(const std::vector<NodeValue>& values, rules::Span nodes, std::uint32_t node, const char* what) {
    // Operand numbers count through the whole node table, while values starts at the test's first
    // node. With first 40 and count 3, node 42 is values[2] and node 43 is refused. The test is
    // against count and not against values.size(), because the vector can be longer and hold
    // leftovers of another test.
    if (node == rules::kNone || node < nodes.first || node >= nodes.first + nodes.count) {
        tableFault(std::string("ein Operand (") + what + ") liegt nicht unter den Knoten der Bedingung");
    }
    const NodeValue& value = values[node - nodes.first];
    // Also catches a slot that was never written, since std::monostate is none of the types asked
    // for.
    if (!std::holds_alternative<T>(value)) tableFault(std::string("der Operand (") + what + ") hat nicht seinen Typ");
    return std::get<T>(value);
}

}  // namespace

// Expects prepared.literalSets to be filled already, as the string sets are built from it. The
// string sets are appended, so their positions match those of literalSets only when
// literalStringSets starts out empty, which allows one call per Prepared.
void prepareNodes(RuleInterpreter::Prepared& prepared, const rules::RuleSet& set) {
    prepared.literalNumbers.resize(set.nodes.size);
    for (std::size_t i = 0; i < set.nodes.size; ++i) {
        const ExprNode& node = set.nodes[i];
        // A Literal node without text keeps an empty optional here. It raises no error during
        // preparation; evaluateNodes reports it once the node is actually reached.
        if (node.op == ExprOp::Literal && node.text != nullptr) {
            prepared.literalNumbers[i] = ZALRationalNumber::fromLiteral(node.text);
        }
    }
    prepared.literalStringSets.reserve(prepared.literalSets.size());
    for (const std::vector<std::string>& texts : prepared.literalSets) {
        RuleStringSet& members = prepared.literalStringSets.emplace_back();
        // Both flags are false so that the members are unmarked. A marked member would let
        // isNotOneOf answer 1 or 2 where a plain literal has to give 0.
        for (const std::string& text : texts) members.insert(ZALString(text, false, false));
    }
    // One entry for every test, not just for the application conditions, so that evaluateTest can
    // use the test's table index directly. The other entries stay unset references.
    prepared.conditionRefs.resize(set.tests.size);
    for (std::size_t i = 0; i < set.tests.size; ++i) {
        const StepTest& test = set.tests[i];
        if (test.kind != TestKind::ApplicationCondition || test.field == nullptr) continue;
        // The first index is left to the state and the two after it are fixed at 1: at a state of
        // instance 3 the reference denotes the field at 3, 1, 1.
        prepared.conditionRefs[i] = FieldRefBuilder()
                                        .setName(test.field)
                                        .setFlag(true)
                                        .setFirst(rules::kIndexOfState)
                                        .addIndex(1)
                                        .addIndex(1)
                                        .build();
    }
}

// Computes the nodes of one test in a single forward pass, node first + k into slot k. One pass is
// enough because an operand has to stand before the node that uses it: reads at 10 and 11 are
// finished when an Add at 12 asks for them. The controller is taken as const here, so nodes can
// use only its const operations.
void RuleInterpreter::Run::evaluateNodes(rules::Span nodes, const IterationState& state) {
    const rules::RuleSet& set = *interpreter_->set_;
    const Prepared& prepared = *interpreter_->prepared_;
    const MainValidatorController& controller = *controller_;
    std::vector<NodeValue>& values = slots_->values;
    // The slots must already be numerous enough for the largest test. Nothing in this method grows
    // the vector, which keeps the references to slots and operands valid throughout the pass.
    if (nodes.count > values.size() || nodes.first + nodes.count > set.nodes.size) {
        tableFault("die Knoten einer Bedingung liegen nicht in der Tabelle");
    }

    for (std::uint32_t k = 0; k < nodes.count; ++k) {
        const std::uint32_t index = nodes.first + k;
        const ExprNode& node = set.nodes[index];
        NodeValue& slot = values[k];
        const auto number = [&](std::uint32_t operandNode) -> const ZALRationalNumber& {
            // operand() alone would accept a later node of the same test and hand out the value
            // its slot kept from an earlier state. The check also keeps an operand apart from the
            // slot being written, so that a type change in numberSlot or dateSlot cannot destroy a
            // value still to be read.
            if (operandNode >= index) tableFault("ein Operand folgt seinem Knoten");
            return operand<ZALRationalNumber>(values, nodes, operandNode, "Zahl");
        };
        const auto date = [&](std::uint32_t operandNode) -> const ZALDate& {
            if (operandNode >= index) tableFault("ein Operand folgt seinem Knoten");
            return operand<ZALDate>(values, nodes, operandNode, "Datum");
        };
        const auto ref = [&]() -> const FieldRef& {
            // Checked when the reference is asked for and not ahead of the switch, because
            // operations such as Add or Literal use no reference and need not carry a valid one.
            if (node.ref >= prepared.refs.size()) tableFault("ein Knoten nennt keine Feldreferenz der Tabelle");
            return prepared.refs[node.ref];
        };
        const auto refList = [&]() -> const std::vector<FieldRef>& {
            if (node.list >= prepared.lists.size()) tableFault("ein Knoten nennt keine Referenzliste der Tabelle");
            return prepared.lists[node.list];
        };

        switch (node.op) {
            case ExprOp::ReadNumber: controller.readNumber(numberSlot(slot), state, ref()); break;
            case ExprOp::ReadString: controller.readString(stringSlot(slot), state, ref()); break;
            case ExprOp::ReadDate: controller.readDate(dateSlot(slot), state, ref()); break;
            case ExprOp::SumOverRepetitions: controller.sumOverRepetitions(numberSlot(slot), state, refList()); break;
            case ExprOp::Literal: {
                // literalNumbers has one entry per node of the whole table, so it is addressed by
                // index and not by the slot number k.
                const std::optional<ZALRationalNumber>& literal = prepared.literalNumbers[index];
                if (!literal) tableFault("ein Literal ohne Zahl");
                numberSlot(slot) = *literal;
                break;
            }
            case ExprOp::AssessmentYear:
                // Without metadata only the tests that reach such a node fail; all others run as
                // usual. The exception is a runtime_error because the table itself is in order.
                if (prepared.assessmentYear == nullptr) {
                    throw std::runtime_error("Der Veranlagungszeitraum (VZ) der Datenart ist nicht bekannt");
                }
                // Read anew at every use, as the metadata answers it.
                numberSlot(slot) = ZALRationalNumber::fromLiteral(prepared.assessmentYear->getVZ());
                break;
            case ExprOp::YearOf: controller.yearOf(numberSlot(slot), date(node.a)); break;
            case ExprOp::MonthOf: controller.monthOf(numberSlot(slot), date(node.a)); break;
            case ExprOp::DayOf: controller.dayOf(numberSlot(slot), date(node.a)); break;
            case ExprOp::CurrentDate: controller.currentDate(dateSlot(slot)); break;
            case ExprOp::ParticipantCount: controller.getUsbCount(numberSlot(slot)); break;
            case ExprOp::Digits: {
                // The identifier's start values are placeholders that toInternalIdentifier
                // overwrites. The reference must denote a single occurrence, otherwise that call
                // throws std::invalid_argument.
                RtInternalIdentifier id("", {}, INDEX_NO_INSTANCE);
                controller.toInternalIdentifier(id, state, ref());
                controller.readDigitsAsNumber(numberSlot(slot), id, node.from, node.to);
                break;
            }
            case ExprOp::Add: numberSlot(slot) = ZALRationalNumber::add(number(node.a), number(node.b)); break;
            case ExprOp::Subtract:
                numberSlot(slot) = ZALRationalNumber::subtract(number(node.a), number(node.b));
                break;
            case ExprOp::Multiply:
                numberSlot(slot) = ZALRationalNumber::multiply(number(node.a), number(node.b));
                break;
            case ExprOp::Divide: numberSlot(slot) = ZALRationalNumber::divide(number(node.a), number(node.b)); break;
            case ExprOp::RoundUp:
            case ExprOp::RoundDown: {
                // Has to come before the cast: -1 would turn into 4294967295 places.
                if (node.places < 0) tableFault("eine Rundung auf negative Stellen");
                const auto places = static_cast<std::uint32_t>(node.places);
                const ZALRationalNumber& value = number(node.a);
                // RoundUp goes toward plus infinity and RoundDown toward minus infinity, not away
                // from or toward zero. At one place, -1.25 becomes -1.2 with RoundUp and -1.3 with
                // RoundDown.
                if (node.op == ExprOp::RoundUp) {
                    controller.roundMode3(numberSlot(slot), value, places);
                } else {
                    controller.roundMode4(numberSlot(slot), value, places);
                }
                break;
            }
            case ExprOp::Max:
            case ExprOp::Min: {
                // exprLists holds lists of node numbers and is not the same as prepared.lists,
                // which refList() reads and which holds field references. node.list means one or
                // the other depending on the operation.
                if (node.list >= set.exprLists.size) tableFault("ein Knoten nennt keine Ausdrucksliste der Tabelle");
                RuleNumberMultiset& members = slots_->extremes;
                // The multiset is shared by all Max and Min nodes of the run, so members of an
                // earlier node or state would otherwise take part in this one. The numbers are
                // copied in, and equal numbers are all kept because each may carry different
                // marks.
                members.clear();
                for (const std::uint32_t item : set.exprListItems.slice(set.exprLists[node.list])) {
                    members.insert(number(item));
                }
                if (node.op == ExprOp::Max) {
                    controller.maxOverRepetitions(numberSlot(slot), members);
                } else {
                    controller.minOverRepetitions(numberSlot(slot), members);
                }
                break;
            }
            default: tableFault("unbekannte Operation " + std::to_string(static_cast<int>(node.op)));
        }
    }
}

// Evaluates the test's nodes first and then lets the operation of its kind decide from the slots,
// the references or the prepared text. The answer is the controller's truth value, where 2 means
// that the test does not hold.
TruthValue RuleInterpreter::Run::evaluateTest(const StepTest& test, const IterationState& state) {
    const rules::RuleSet& set = *interpreter_->set_;
    const Prepared& prepared = *interpreter_->prepared_;
    MainValidatorController& controller = *controller_;
    // The position in the table is found from the address, so test must be an element of the set's
    // own table and not a copy. The index selects the prepared text, the condition reference and
    // the remembered data part.
    const std::size_t testIndex = static_cast<std::size_t>(&test - set.tests.items);
    if (testIndex >= set.tests.size) tableFault("ein Test steht nicht in der Tabelle");

    // A test without nodes passes a count of 0 and leaves the slots alone. Otherwise the accessors
    // below would read values of the previous state or test if this call came later.
    evaluateNodes(test.nodes, state);
    const std::vector<NodeValue>& values = slots_->values;
    const auto number = [&](std::uint32_t node) -> const ZALRationalNumber& {
        return operand<ZALRationalNumber>(values, test.nodes, node, "Zahl");
    };
    const auto date = [&](std::uint32_t node) -> const ZALDate& {
        return operand<ZALDate>(values, test.nodes, node, "Datum");
    };
    const auto text = [&](std::uint32_t node) -> const ZALString& {
        return operand<ZALString>(values, test.nodes, node, "Text");
    };
    const auto refList = [&]() -> const std::vector<FieldRef>& {
        if (test.list >= prepared.lists.size()) tableFault("ein Test nennt keine Referenzliste der Tabelle");
        return prepared.lists[test.list];
    };
    const auto ref = [&]() -> const FieldRef& {
        if (test.ref >= prepared.refs.size()) tableFault("ein Test nennt keine Feldreferenz der Tabelle");
        return prepared.refs[test.ref];
    };
    const auto literalSet = [&]() -> const RuleStringSet& {
        if (test.set >= prepared.literalStringSets.size()) tableFault("ein Test nennt keine Literalmenge der Tabelle");
        return prepared.literalStringSets[test.set];
    };
    // Either the instance the walk is at or the fixed one from the table: with instanceOfState
    // set, a state at instance 3 asks for instance 3 whatever test.instance says.
    const auto instanceOf = [&]() -> std::int32_t { return test.instanceOfState ? state.index(0) : test.instance; };
    const std::string& testText = prepared.testTexts[testIndex];

    TruthValue out = TRUTH_FALSE;
    switch (test.kind) {
        case TestKind::AllPresent: return controller.allPresent(out, state, refList());
        case TestKind::AnyPresent: return controller.anyPresent(out, state, refList());
        case TestKind::NonePresent: return controller.nonePresent(out, state, refList());
        case TestKind::PartlyPresent: return controller.partlyPresent(out, state, refList());
        case TestKind::CompareNumbers:
            return controller.evalNumberComparison(out, test.op, number(test.lhs), number(test.rhs));
        case TestKind::CompareDates: return controller.evalDateComparison(out, test.op, date(test.lhs), date(test.rhs));
        case TestKind::CompareStrings:
            return controller.evalStringComparison(out, test.op, text(test.lhs), text(test.rhs));
        case TestKind::CompareLiteral: return controller.evalLiteralComparison(out, test.op, text(test.lhs), testText);
        // Set tests take the field reference and let the controller read the field, unlike the
        // comparisons above, which take values from the nodes.
        case TestKind::InSet: return controller.isOneOf(out, state, ref(), literalSet());
        case TestKind::NotInSet: return controller.isNotOneOf(out, state, ref(), literalSet());
        // test.op is not a comparison here: code 12 makes the test hold when the text does not
        // match, any other code when it does.
        case TestKind::MatchesPattern: return controller.matchesPattern(out, test.op, text(test.lhs), testText);
        case TestKind::DataPartExists: {
            std::vector<Slots::DataPartOfTest>& parts = slots_->dataParts;
            if (parts.size() <= testIndex) parts.resize(set.tests.size);
            Slots::DataPartOfTest& part = parts[testIndex];
            // Looks the part up again only when parts were added since it was last missing. The
            // start value, the largest size_t, makes the first state ask; if the part is missing
            // while 5 parts are stored, later states skip the lookup until the count is no longer
            // 5. Once found, the pointer is kept, as it stays valid for the run.
            if (part.instances == nullptr && part.partsWhenMissing != controller.dataPartCount()) {
                part.instances = controller.partOccurrences(testText);
                part.partsWhenMissing = controller.dataPartCount();
            }
            return controller.existsDataPartIn(out, part.instances, testText, test.occurrence, instanceOf());
        }
        case TestKind::DataPartMissing:
            // The empty state and the unset reference mean that the part is identified by
            // occurrence and instance alone; only the instance can follow the walk, through
            // instanceOf.
            return controller.dataPartMissing(out, testText, test.occurrence, instanceOf(), IterationState(),
                                              FieldRef());
        case TestKind::ApplicationCondition: {
            RtInternalIdentifier id("", {}, INDEX_NO_INSTANCE);
            controller.toInternalIdentifier(id, state, prepared.conditionRefs[testIndex]);
            // The answer comes back through the pointer, so out is returned separately. It was set
            // to TRUTH_FALSE above and stays so if the call writes nothing.
            controller.evaluateApplikationsbedingung(&out, testText, id);
            return out;
        }
        default: tableFault("unbekannte Testart " + std::to_string(static_cast<int>(test.kind)));
    }
}

}  // namespace kavrelrules_54_0
