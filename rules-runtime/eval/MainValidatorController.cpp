/*
 * Turns what a running rule reports into findings in the result collector. beginRule stores the
 * rule's path, kind and source of the instance, and every later report reads them, so it has to
 * come first. A report resolves the message's placeholders, places the field as an external
 * identifier and hands both to addResultByKind, which picks the collector's method and then tells
 * the logger. Failures inside a rule take the same way through reportEvaluationError, with a
 * fallback for fields that cannot be placed.
 */
#include "rules-runtime/eval/MainValidatorController.h"

#include "rules-runtime/data/ValidationLogger.h"
#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/KavrelRulesException.h"
#include "rules-runtime/eval/ValidationCommand.h"
#include "rules-runtime/formats/FormatDefinitionString.h"
#include "rules-runtime/formats/MetaFeld.h"
#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/meta/IFormatDefinition.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/values/Pattern.h"
#include "rules-runtime/values/TextHelpers.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <new>

namespace kavrelrules_54_0 {

namespace {

const char* const kPersonLabelPlaceholder = "#LfdNr.AnlageNBez";
const char* const kUsbPlaceholder = "#Usb";
const char* const kCodeFault = "Fehlerhafte Codeerzeugung: ";

// False when no character is left at from, so "#" or "#+" alone is not taken for a level number.
bool isDigits(const std::string& text, std::size_t from) {
    if (from >= text.size()) return false;
    for (std::size_t k = from; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    return true;
}

// A decimal number of the placeholder; numbers beyond 64 bits are a fault of
// the message.
std::int64_t numberOf(const std::string& text, std::size_t from, std::size_t to, const std::string& placeholder) {
    std::int64_t value = 0;
    // from_chars accepts a leading "-" but no "+", and callers skip a "+" themselves. The check of
    // end rejects a number followed by other characters.
    const auto [end, error] = std::from_chars(text.data() + from, text.data() + to, value);
    if (error != std::errc() || end != text.data() + to) {
        throw std::runtime_error(std::string(kCodeFault) + "Zahl im Platzhalter '" + placeholder + "' nicht lesbar");
    }
    return value;
}

const Regex& indexOffsetPattern() {
    static const Regex pattern(INDEX_OFFSET_PATTERN());
    return pattern;
}

// A doubled "$" encloses an empty placeholder, which resolvePlaceholder turns back into one "$":
// "a$b" becomes "a$$b" and resolves to "a$b".
std::string escapeDollars(const std::string& text) { return replaceAllCopy(text, "$", "$$"); }

}  // namespace

const std::string& MainValidatorController::evaluationErrorPrefix() {
    // The literal is split after \xBC because the "f" that follows is a hexadecimal digit and
    // would otherwise be read as part of the escape.
    static const std::string prefix =
        "Es trat ein Fehler beim Auswerten der Datenpr\xC3\xBC"
        "fung auf: ";
    return prefix;
}

// command may be null; reportRuleFormalError then writes to the collector itself.
MainValidatorController::MainValidatorController(IErgebnis* ergebnis, DataAccessContext* context,
                                                 ValidationLogger* logger, const ValidierungsParameter* parameters,
                                                 IMetaDataValidierung* metadata, ValidationCommand* command)
    : RuntimeController(ergebnis, context, logger, parameters, metadata), command_(command) {}

MainValidatorController::~MainValidatorController() = default;

// The values stay in force until the next call, so a rule started without it would report under
// the path and kind of the one before.
void MainValidatorController::beginRule(const std::string& rulePath, const int& regelart, bool instanceFromField) {
    rulePath_ = rulePath;
    regelart_ = regelart;
    instanceFromField_ = instanceFromField;
}

RtExternalIdentifier MainValidatorController::findingIdentifier(const std::string& fieldName,
                                                                const IterationState& state) const {
    RtExternalIdentifier field = context_->toExternalIdentifier(makeInternalIdentifier(fieldName, state));
    // The external identifier comes with the instance the context found for the field; a rule that
    // counts by its own state overwrites it with level 0.
    if (!instanceFromField_) field.setUsb(state.index(0));
    return field;
}

// Does the work of findingIdentifier without building new identifiers for each finding. The
// returned reference points to placed_, which the next call overwrites.
const RtExternalIdentifier& MainValidatorController::placeFinding(const std::string& fieldName,
                                                                  const IterationState& state) {
    static const std::string noText;
    static const SemanticIndexSpec noSpec;
    assignInternalIdentifier(placedInternal_, fieldName, state, noText, noSpec);
    // A level chosen by meaning is resolved through the context; any other
    // identifier keeps its indices, so only its data path and instance need
    // finding.
    if (!placedInternal_.getSpec().isNone()) {
        placed_ = findingIdentifier(fieldName, state);
        return placed_;
    }
    const int usb = context_->getUsbIndexMap().rawUsbOf(placedInternal_);
    // The path is looked up again only when the field name changes. The cache keeps a pointer to
    // the string getPfadName returns, so that string has to outlive its use here.
    if (placedPath_ == nullptr || placedName_ != fieldName) {
        // Cleared before the lookup, so that a throwing getPfadName leaves no path behind and the
        // next call asks again.
        placedPath_ = nullptr;
        placedPath_ = &context_->getMetadata()->getPfadName(fieldName);
        placedName_ = fieldName;
    }
    placed_.assign(*placedPath_, placedInternal_.getIndices(), instanceFromField_ ? usb : state.index(0));
    return placed_;
}

void MainValidatorController::reportRuleResult(const std::string& fieldName, const IterationState& state,
                                               const std::string& ruleNumber, const std::string& message) {
    // A message without placeholders is its own text: no copy of it.
    if (message.find('$') == std::string::npos) {
        addResultByKind(ruleNumber, message, placeFinding(fieldName, state));
        return;
    }
    // Resolving and placing both finish before the collector is called. A failure in either
    // therefore adds no finding, and under guardRule a std::runtime_error becomes the rule's
    // evaluation error instead.
    const std::string resolved = resolveMessage(message, state);
    addResultByKind(ruleNumber, resolved, placeFinding(fieldName, state));
}

void MainValidatorController::reportEvaluationError(const std::string& fieldName, const IterationState& state,
                                                    const std::string& ruleNumber, const std::exception& error) {
    // The exception's text is data, not a message of the rule: its "$" signs
    // are escaped, so no placeholder is resolved from it.
    const std::string message = resolveMessage(evaluationErrorPrefix() + escapeDollars(error.what()), state);
    RtExternalIdentifier field;
    // Placing the field may fail for the same reason the rule did. This runs inside guardRule's
    // handler, where a new exception would leave the rule and lose the finding.
    try {
        field = findingIdentifier(fieldName, state);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so it has to be caught first to pass on.
        throw;
    } catch (const std::exception&) {
        const std::vector<int>& indices = state.getIndices();
        // Level 0 becomes the instance and the rest the indices: a state of 2, 1, 5 gives instance
        // 2 and indices 1, 5. An empty state gives no indices and instance -2.
        field = RtExternalIdentifier(fieldName,
                                     std::vector<int>(indices.begin() + (indices.empty() ? 0 : 1), indices.end()),
                                     indices.empty() ? -2 : indices.front());
    }
    addResultByKind(ruleNumber, message, field);
}

// Shared end of rule findings and evaluation errors, so a failing hint rule reports its failure as
// a hint too.
void MainValidatorController::addResultByKind(const std::string& ruleNumber, const std::string& message,
                                              const IIdentifier& field) {
    if (regelart_ == REGELART_FEHLER) {
        if (logger_->isTraceEnabled()) logger_->trace("Fuege Fehler ein");
        ergebnis_->addFehler(rulePath_, ruleNumber, field, message);
    } else if (regelart_ == REGELART_HINWEIS) {
        if (logger_->isTraceEnabled()) logger_->trace("Fuege Hinweis ein");
        ergebnis_->addHinweis(rulePath_, ruleNumber, field, message);
    } else {
        if (logger_->isTraceEnabled()) logger_->trace("Fuege Info ein");
        ergebnis_->addInfo(rulePath_, ruleNumber, field, message);
    }
    // Comes after the collector call: if the collector throws, the rule is not logged as fired.
    logger_->ruleFired(rulePath_, field, context_->getDaten());
}

void MainValidatorController::evaluateApplikationsbedingung(TruthValue* out, const std::string& conditionName,
                                                            const RtInternalIdentifier& field) {
    // Conversion and lookup lie outside the try, so their exceptions leave as they are, without
    // the text naming the condition.
    const RtExternalIdentifier external = context_->toExternalIdentifier(field);
    IApplikationsBed* condition = context_->getApplikationsBed(conditionName);
    if (condition == nullptr) {
        throwValidatorException(
            *metadata_, "Applikationsbedingung '" + conditionName + "' f\xC3\xBCr Regel '" + rulePath_ + "' fehlt");
    }
    IdentifierPointerSet rejected;
    context_->collectRejectedFields(rejected);
    // Filled at most by the condition and dropped on return; the caller gets nothing but the truth
    // value.
    IdentifierPointerSet identifiers;
    std::string failure;
    try {
        *out = condition->evaluate(context_->getDaten(), external, identifiers, rejected, logger_->getLogger())
                   ? TRUTH_TRUE
                   : TRUTH_FALSE;
        return;
    } catch (const std::bad_alloc&) {
        // A run out of memory is no failure of the condition.
        throw;
    } catch (const std::exception& e) {
        failure = "Applikationsbedingung '" + conditionName + "' in Regel '" + rulePath_ + "' wirft Exception: '" +
                  e.what() + "'.";
    } catch (...) {
        failure =
            "Applikationsbedingung '" + conditionName + "' in Regel '" + rulePath_ + "' wirft unbekannte Exception";
    }
    if (logger_->isErrorEnabled()) logger_->error(failure);
    // Thrown after the handlers have ended, with the text they built. *out is left unchanged, and
    // since ValidatorException is a std::runtime_error, guardRule can turn it into a finding.
    throwValidatorException(*metadata_, failure);
}

void MainValidatorController::logRuleNotEvaluated(const std::string& reason) {
    logger_->ruleNotEvaluated(rulePath_, reason);
}

// Works with two identifiers of the same field: the internal one for the given text and the
// rejection, the external one for the finding.
void MainValidatorController::reportRuleFormalError(const std::string& fieldName, const IterationState& state,
                                                    std::int32_t formalErrorId) {
    const RtInternalIdentifier internal = makeInternalIdentifier(fieldName, state);
    const RtExternalIdentifier field = findingIdentifier(fieldName, state);
    // The value placeholder itself contains "<fieldName>", so it must be replaced before the field
    // name is; the other order would destroy it.
    const std::string message =
        replaceAllCopy(formalErrorText(formalErrorId), FIELD_VALUE_PLACEHOLDER(), context_->getGivenText(internal));
    const std::string key = std::to_string(formalErrorId);
    if (command_ != nullptr) {
        // The command receives the message with "<fieldName>" still in it; without a command the
        // display path is filled in here.
        command_->logFormalError(ergebnis_, field, key, message);
    } else {
        ergebnis_->addFehler(FORMAL_CHECK_RULE_PATH, key, field,
                             replaceAllCopy(message, "<fieldName>", formatFieldPath(context_->getDaten(), field)));
    }
    // Reached only once the finding has been handed over; if reporting throws, the field is not
    // marked as rejected.
    context_->rejectField(context_->resolve(internal));
}

// Called from guardRule's handler, where an iteration whose bounds caused the failure may throw
// again on firstState. The fallback still gives the finding a state.
IterationState MainValidatorController::firstStateOf(const Iteration& iteration) {
    try {
        return iteration.firstState();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return IterationState(iteration.lower());
    }
}

// ---------------------------------------------------------------------------
// Placeholders

std::string MainValidatorController::resolveMessage(const std::string& message, const IterationState& state) const {
    if (message.find('$') == std::string::npos) return message;
    std::string resolved;
    resolved.reserve(message.size());
    // Flips at each "$", so the pieces are plain text and placeholder in turn. With state 1, 2, 7
    // the message "Zeile $#0$ fehlt" splits into "Zeile ", "#0" and " fehlt" and gives "Zeile 2
    // fehlt".
    bool placeholder = false;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t dollar = message.find('$', pos);
        // After an unpaired "$" the rest of the message counts as a placeholder. In "100 $" that
        // rest is empty, so the sign itself stays.
        const std::size_t end = dollar == std::string::npos ? message.size() : dollar;
        if (placeholder) {
            // The inserted text is not searched again, so a "$" in a field's value or around a
            // display path stays as it is.
            resolved += resolvePlaceholder(message.substr(pos, end - pos), state);
        } else {
            resolved.append(message, pos, end - pos);
        }
        if (dollar == std::string::npos) break;
        pos = dollar + 1;
        placeholder = !placeholder;
    }
    return resolved;
}

// The order of the tests matters: the two fixed names also begin with "#", and an "index(" form
// may also end in the value suffix or contain the arrow. Each must be tested before the more
// general form.
std::string MainValidatorController::resolvePlaceholder(const std::string& raw, const IterationState& state) const {
    const std::string p = trimText(raw, " ");
    if (p.empty()) return "$";
    if (p == kPersonLabelPlaceholder) {
        const int number = state.index(1);
        // Labels are numbered from 1 and stored from 0, so index 1 reads the first entry.
        if (number < 1 || number > static_cast<int>(PERSON_LABELS().size())) {
            throw std::runtime_error("Keine Personenbezeichnung fuer die laufende Nummer " + std::to_string(number));
        }
        return PERSON_LABELS()[static_cast<std::size_t>(number - 1)];
    }
    if (p == kUsbPlaceholder) return context_->getUsbIndexMap().valueText(state.index(0));
    if (p.front() == '#') {
        // The digits before the sign are not read; the offset applies to the state's last index.
        // With last index 5, "#1+2" gives 7, and "#1-9" gives 0 instead of -4.
        if (RegexMatcher(indexOffsetPattern(), p).matchesWhole()) {
            const std::size_t sign = p.find_first_of("+-", 1);
            const std::int64_t offset = numberOf(p, sign + 1, p.size(), p);
            const std::int64_t last = state.lastIndex();
            const std::int64_t value = p[sign] == '+' ? last + offset : last - offset;
            return std::to_string(value < 0 ? 0 : value);
        }
        const bool signedNumber = p.size() > 1 && (p[1] == '+' || p[1] == '-');
        if (isDigits(p, signedNumber ? 2 : 1)) {
            // "#+1" is read from position 2 and "#-1" from position 1, keeping its minus. Levels
            // are shifted by one because level 0 is the instance: "#0" reads level 1, "#-1" the
            // instance, and "#-2" would be level -1 and raises.
            const std::int64_t k = numberOf(p, p[1] == '+' ? 2 : 1, p.size(), p);
            const std::int64_t level = k + 1;
            if (level < 0) {
                throw std::runtime_error("Der Platzhalter '" + p + "' verweist vor die Instanzebene");
            }
            return std::to_string(state.index(static_cast<std::size_t>(level)));
        }
        // Whatever is neither an offset nor a number after "#" is parsed as a field reference.
        const RtInternalIdentifier id = context_->resolve(resolveFieldRef(parseFieldRef(p.substr(1)), state));
        const int last = lastIndex(id);
        return last == INDEX_NOT_FOUND ? std::string("?") : std::to_string(last);
    }
    if (startsWith(p, INDEX_PREFIX())) return indexedValue(p, state);
    if (endsWith(p, VALUE_SUFFIX())) {
        const RtInternalIdentifier id =
            resolveFieldRef(parseFieldRef(p.substr(0, p.size() - VALUE_SUFFIX().size())), state);
        const std::string& given = context_->getGivenText(id);
        if (!given.empty()) return given;
        // An empty field shows its format's pattern; without a format the placeholder becomes an
        // empty text.
        const IFormatDefinition* format = metadata_->getFormatDefinition(id.getName());
        return format == nullptr ? std::string() : format->getMuster(*metadata_, parameters_->darstellungsInformation);
    }
    if (p.find(PLACEHOLDER_ARROW()) != std::string::npos) {
        return context_->getValue(resolveFieldRef(parseFieldRef(p), state));
    }
    const RtInternalIdentifier id = resolveFieldRef(parseFieldRef(p), state);
    RtExternalIdentifier external = context_->toExternalIdentifier(id);
    // Uses the instance of the resolved reference, not the state's level 0 as findingIdentifier
    // does, since a reference may resolve to an instance of its own.
    if (!instanceFromField_) external.setUsb(id.getUsb());
    return "$" + formatFieldPath(context_->getDaten(), external) + "$";
}

// Takes the value the state carries, or else looks it up, then formats it either for output or as
// a column of its code list.
std::string MainValidatorController::indexedValue(const std::string& placeholder, const IterationState& state) const {
    const std::size_t open = INDEX_PREFIX().size();
    const std::size_t close = placeholder.find(')', open);
    if (close == std::string::npos) {
        throw std::runtime_error(std::string(kCodeFault) + "Platzhalter '" + placeholder + "' ohne ')'");
    }
    const FieldRef ref = parseFieldRef(placeholder.substr(open, close - open));
    std::string value = state.value();
    if (value.empty()) {
        // The field's own levels, taken from the state's levels 1 to n, the last of them 1.
        const std::size_t levels = metadata_->getMaxIndices(metadata_->getMetaFeld(ref.name())).size();
        std::vector<int> indices;
        indices.reserve(levels);
        for (std::size_t k = 1; k <= levels; ++k) indices.push_back(state.index(k));
        if (!indices.empty()) indices.back() = 1;
        value = context_->getValue(RtInternalIdentifier(ref.name(), std::move(indices), -2));
    }
    // Returns before the form is checked, so a placeholder naming neither value suffix nor column
    // raises only when there is a value.
    if (value.empty()) return value;
    if (endsWith(placeholder, VALUE_SUFFIX())) {
        const IMetaFeld* field = metadata_->getMetaFeld(ref.name());
        if (field == nullptr) throw std::runtime_error("Das Feld '" + ref.name() + "' hat keine Metadaten");
        try {
            // A value that cannot be converted because it is formally invalid yields an empty
            // text, so the rule's own finding still appears.
            return field->convertForOutput(value, &parameters_->darstellungsInformation, true,
                                           parameters_->defdatenSteuernummer);
        } catch (const FormalUngueltigException&) {
            return std::string();
        }
    }
    const std::size_t arrow = placeholder.find(PLACEHOLDER_ARROW());
    if (arrow == std::string::npos && ref.pathText().empty()) {
        throw std::runtime_error(std::string(kCodeFault) + "Platzhalter '" + placeholder +
                                 "' nennt weder '.Wert' noch eine Spalte");
    }
    // The column after "->", inside the parentheses or after them.
    std::string column = ref.pathText();
    // An empty path means the arrow stands after the parentheses, and the check above has ensured
    // that it exists. "index(F)->2" then gives column "2".
    if (column.empty()) {
        column = placeholder.substr(arrow + PLACEHOLDER_ARROW().size());
        column = column.substr(0, column.find(')'));
    }
    // The cast gives null for a missing format as well as for one of another type; both yield an
    // empty text.
    const auto* format = dynamic_cast<const FormatDefinitionString*>(metadata_->getFormatDefinition(ref.name()));
    return format == nullptr ? std::string() : format->getColumnValue(value, column);
}

}  // namespace kavrelrules_54_0
