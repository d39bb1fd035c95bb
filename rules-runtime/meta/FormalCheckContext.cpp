/*
 * Carries one field value with everything its check needs, and turns a failed check into a
 * recorded error. A report first puts the field path into the message, then hands it to the result
 * object unless reporting is suppressed, and returns a number for the kind of error. The remaining
 * functions fetch catalogue texts and fill in their placeholders.
 */
#include "rules-runtime/meta/FormalCheckContext.h"

#include "rules-runtime/meta/FormalErrorCatalog.h"
#include "rules-runtime/values/RuntimeInterfaces.h"
#include "rules-runtime/values/TextHelpers.h"

#include <utility>

namespace kavrelrules_54_0 {

// Only the value is taken over. The identifier is kept by address, so it must outlive the context
// and all copies made from it.
FormalCheckContext::FormalCheckContext(std::string wert, const IIdentifier& identifier, IErgebnis* ergebnis,
                                       bool suppressed, const DarstellungsOptionen* options,
                                       const IDefdatenSteuernummer* referenceData, ValidationLogger* logger,
                                       IDaten* daten)
    : wert_(std::move(wert)),
      identifier_(&identifier),
      ergebnis_(ergebnis),
      suppressed_(suppressed),
      options_(options),
      referenceData_(referenceData),
      logger_(logger),
      daten_(daten) {}

// Lets a check go on with a changed value while the original context stays as it is; the copy
// reports to the same result object.
FormalCheckContext FormalCheckContext::withWert(std::string wert) const {
    FormalCheckContext copy(*this);
    copy.wert_ = std::move(wert);
    return copy;
}

std::int32_t reportFormalError(const std::string& errorKey, const std::string& message,
                               const FormalCheckContext& context) {
    const std::string withPath = replaceFieldNamePlaceholder(message, context.getDaten(), context.getIdentifier());
    return submitFormalError(context.getErgebnis(), errorKey, context.getIdentifier(), withPath,
                             context.isReportSuppressed());
}

std::int32_t submitFormalError(IErgebnis* ergebnis, const std::string& errorKey, const IIdentifier& identifier,
                               const std::string& message, bool suppressed) {
    // Suppression or a missing result object drops only the entry; the return value still tells
    // the caller that the check failed.
    if (!suppressed && ergebnis != nullptr) {
        ergebnis->addFehler(FORMAL_CHECK_RULE_PATH, errorKey, identifier, message);
    }
    // Never 0: the test-id key gives 2, every other key 1.
    return errorKey == FORMAL_ERROR_KEY_TEST_ID ? 2 : 1;
}

std::string replaceFieldNamePlaceholder(const std::string& message, IDaten* daten, const IIdentifier& identifier) {
    // Returns early so that the path is formatted only for messages that use it.
    if (message.find("<fieldName>") == std::string::npos) return message;
    return replaceAllCopy(message, "<fieldName>", formatFieldPath(daten, identifier));
}

std::string formatFieldPath(IDaten* daten, const IIdentifier& identifier) {
    // Without data there is nothing to format the path with, so it becomes empty.
    return daten == nullptr ? std::string() : daten->formatPfad(&identifier);
}

std::string formalErrorText(std::int32_t id) { return defaultFehlerLookup().getFormalErrorText(id); }

std::string formalErrorTextFor(const std::string& errorKey, std::int32_t id) {
    return defaultFehlerLookup().getText(errorKey, id);
}

std::string expandFeldWertPlaceholder(const std::string& text, IDaten* daten, const IIdentifier& identifier,
                                      const std::string& value) {
    // With value "7" and path "A", "$Feld.Wert$ in $Feld$" becomes "7 in $A$": the value replaces
    // its dollar signs, while the path keeps them. Without data the path part is "$$".
    const std::string withValue = replaceAllCopy(text, "$Feld.Wert$", value);
    if (withValue.find("$Feld$") == std::string::npos) return withValue;
    return replaceAllCopy(withValue, "$Feld$", "$" + formatFieldPath(daten, identifier) + "$");
}

std::string expandFeldWertPlaceholder(const std::string& text, const FormalCheckContext& context) {
    return expandFeldWertPlaceholder(text, context.getDaten(), context.getIdentifier(), context.getWert());
}

}  // namespace kavrelrules_54_0
