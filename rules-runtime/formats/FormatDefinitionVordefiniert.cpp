/*
 * Checks and converts values of predefined types by handing them to the verifier chosen by type
 * name, and turns the verifier's error number into a key and message. validate goes through
 * validateValue, which first brings a displayed number into its stored form if the options ask for
 * it, and then reports the finding. checkValue takes a shorter path without conversion or report.
 * The static functions work on the tables passed to them, which each object builds once in its
 * constructor.
 */
#include "rules-runtime/formats/FormatDefinitionVordefiniert.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "rules-runtime/formats/FormatDefinitionString.h"
#include "rules-runtime/meta/CodePoints.h"
#include "rules-runtime/meta/DarstellungsOptionen.h"
#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "rules-runtime/values/TextHelpers.h"
#include "rules-runtime/verify/VerifierFactory.h"

namespace kavrelrules_54_0 {

namespace {

// This error number has a key of its own whatever the type; errorKeyFor tests it before looking at
// the type name.
constexpr std::int32_t kTestIdNummer = 705;
constexpr std::int32_t kStringZuKurz = 46;
constexpr std::int32_t kStringZuLang = 47;

// A null pointer may not be passed to std::string, so it becomes the empty text.
std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// The types whose display form is converted under "KonvertiereSteuernummer",
// with the error key of a conversion that fails.
const char* conversionKeyOf(const std::string& typeName) {
    if (typeName == "Steuernummer") return "ungueltigeSteuernummer";
    if (typeName == "Bundessteuernummer") return "ungueltigeBundessteuernummer";
    if (typeName == "EinheitswertAktenzeichen") return "ungueltigesEinheitswertAktenzeichen";
    // Null says that the type has no display form to convert; converts relies on this, and callers
    // must not build a std::string from it.
    return nullptr;
}

// Conversion needs a convertible type, options that are present and the option switched on.
// validateValue and convertValue both ask here, so checking and output agree on when it applies.
bool converts(const std::string& typeName, const DarstellungsOptionen* options) {
    return conversionKeyOf(typeName) != nullptr && options != nullptr && options->isKonvertiereSteuernummer();
}

// Fills in the field name and the limit itself before submitting, and passes on the context's
// suppression flag. The placeholder must be the one used in the message of that id, or the number
// will not appear.
std::int32_t reportLength(std::int32_t id, const char* key, const char* placeholder, std::int32_t length,
                          const FormalCheckContext& context) {
    std::string message = replaceFieldNamePlaceholder(formalErrorText(id), context.getDaten(), context.getIdentifier());
    message = replaceAllCopy(std::move(message), placeholder, std::to_string(length));
    return submitFormalError(context.getErgebnis(), key, context.getIdentifier(), message,
                             context.isReportSuppressed());
}

}  // namespace

FormatDefinitionVordefiniert::FormatDefinitionVordefiniert(const VordefiniertFormatBeschreibung& record)
    : FormatDefinitionVordefiniert(record.minLength, record.maxLength, textOf(record.typeName)) {}

// The lengths and the name are held twice: plainly for the checks, and as boost::any because
// getWert returns references. An unlisted type name is not rejected here; errorKeyFor throws for
// it once a fault other than the test number is found.
FormatDefinitionVordefiniert::FormatDefinitionVordefiniert(std::int32_t minLaenge, std::int32_t maxLaenge,
                                                           const std::string& typName)
    : typeNameValue_(typName),
      min_(minLaenge),
      minValue_(minLaenge),
      max_(maxLaenge),
      maxValue_(maxLaenge),
      typeName_(typName),
      tables_(initTypeTables(typName)) {}

FormatDefinitionVordefiniert::~FormatDefinitionVordefiniert() = default;

VordefiniertTypeTables FormatDefinitionVordefiniert::initTypeTables(std::string typeName) {
    VordefiniertTypeTables tables;
    tables.typeName = std::move(typeName);
    // One key per type, whatever the verifier's number. The keys of the three convertible types
    // also stand in conversionKeyOf and must stay the same there, so that failed conversions and
    // failed checks are reported alike.
    tables.errorKeys = {
        {"EMail", "ungueltigeEmail"},
        {"BIC", "ungueltigeBIC"},
        {"IBAN", "ungueltigeIBAN"},
        {"DATUM_MMJJ", "ungueltigesDatumMMJJ"},
        {"DATUM_TTMMJJ", "ungueltigesDatumTTMMJJ"},
        {"IDNr", "ungueltigeIDNummer"},
        {"UStIdNr", "ungueltigeUStIDNr"},
        {"Steuernummer", "ungueltigeSteuernummer"},
        {"EinheitswertAktenzeichen", "ungueltigesEinheitswertAktenzeichen"},
        {"Bundesfinanzamtsnummer", "ungueltigeBundesfinanzamtsnummer"},
        {"Laenderkuerzel", "ungueltigesLaenderkuerzel"},
        {"Bundessteuernummer", "ungueltigeBundessteuernummer"},
        {"deutscheUStIdNr", "ungueltigeDeutscheUStIDNr"},
        {"WirtschaftsIdentifikationsnummer", "ungueltigeWirtschaftsIdentifikationsnummer"},
        {"StrafAktenzeichen", "ungueltigesStrafAktenzeichen"},
        {"WirtschaftsIdentifikationsnummerU", "ungueltigeWirtschaftsIdentifikationsnummerU"},
        {"IBANinternational", "ungueltigeIBANinternational"},
    };
    tables.taxNumberLikeTypes = {"Steuernummer", "EinheitswertAktenzeichen", "Bundesfinanzamtsnummer",
                                 "Bundessteuernummer", "Laenderkuerzel"};
    return tables;
}

// For "IBAN" an error number 3 gives "ungueltigeIBAN", while 705 gives the test key. The result is
// a reference into tables or to a static text, so tables must outlive its use.
const std::string& FormatDefinitionVordefiniert::errorKeyFor(const VordefiniertTypeTables& tables, std::int32_t id) {
    static const std::string testId = FORMAL_ERROR_KEY_TEST_ID;
    if (id == kTestIdNummer) return testId;
    const auto it = tables.errorKeys.find(tables.typeName);
    if (it == tables.errorKeys.end()) throw std::runtime_error("FeldtypName nicht unterstuetzt!");
    return it->second;
}

// The value is checked as given, so it must already be in its stored form. Callers cast the
// unsigned number back to its signed type.
VordefiniertCheckResult FormatDefinitionVordefiniert::runVerifier(const VordefiniertTypeTables& tables,
                                                                  const std::string& value,
                                                                  const IDefdatenSteuernummer* referenceData) {
    const IFeldtypVordefiniert& verifier = verifierForType(tables.typeName);
    return VordefiniertCheckResult::fromVerifierId(static_cast<std::uint32_t>(verifier.check(value, referenceData)));
}

// The result holds either a verifier number still to be reported or the outcome of a report
// already made here. validate tells them apart with isFromVerifier; mixing them up would report a
// finding twice or treat an outcome as an error number.
VordefiniertCheckResult FormatDefinitionVordefiniert::validateValue(const VordefiniertTypeTables& tables,
                                                                    const FormalCheckContext& context) {
    const IDefdatenSteuernummer* referenceData = context.getDefdatenSteuernummer();
    const IFeldtypVordefiniert& verifier = verifierForType(tables.typeName);
    if (!converts(tables.typeName, context.getDarstellungsOptionen())) {
        return VordefiniertCheckResult::fromVerifierId(
            static_cast<std::uint32_t>(verifier.check(context.getWert(), referenceData)));
    }
    // A value that cannot be turned into its stored form is a finding of the
    // field, also when the verifier gives up with an exception (a value
    // without the Land number, missing reference data).
    const std::string key = conversionKeyOf(tables.typeName);
    std::string converted;
    std::string failure;
    try {
        const VordefiniertConvertResult result = verifier.convert(context.getWert(), referenceData);
        if (result.isSuccess()) {
            converted = result.value;
        } else {
            failure = result.message;
        }
    } catch (const std::bad_alloc&) {
        throw;  // a run out of memory is no fault of the value
    } catch (const std::exception&) {
        // The exception's own text is dropped for the catalogue's message number 1 under the key,
        // whereas convertValue returns the exception's text to its caller.
        failure = formalErrorTextFor(key, 1);
    }
    // The failure text doubles as the flag. Once it is set, the finding is reported and the
    // verifier's check is not run, since converted would still be empty.
    if (!failure.empty()) {
        return VordefiniertCheckResult::fromFormalResult(
            static_cast<std::uint32_t>(reportFormalError(key, failure, context)));
    }
    return VordefiniertCheckResult::fromVerifierId(
        static_cast<std::uint32_t>(verifier.check(converted, referenceData)));
}

// Reports nothing: the outcome is a value paired with a message. If the verifier throws, the
// original value comes back with the exception's text, so a caller that needs only a text can
// still go on.
VordefiniertConvertResult FormatDefinitionVordefiniert::convertValue(const VordefiniertTypeTables& tables,
                                                                     const std::string& value,
                                                                     const DarstellungsOptionen* options,
                                                                     bool forOutput,
                                                                     const IDefdatenSteuernummer* referenceData) {
    // An empty value is returned with a message, while a value that needs no conversion is
    // returned with an empty one, so callers can tell the two cases apart.
    if (value.empty()) return {value, "Wert mit der Laenge 0 wird nicht konvertiert."};
    if (!converts(tables.typeName, options)) return {value, ""};
    const IFeldtypVordefiniert& verifier = verifierForType(tables.typeName);
    try {
        // forOutput leads from the stored to the displayed form, otherwise back to the stored one.
        return forOutput ? verifier.convertForOutput(value, referenceData) : verifier.convert(value, referenceData);
    } catch (const std::bad_alloc&) {
        // Must stand before the general handler, which would otherwise turn a lack of memory into
        // a mere conversion message.
        throw;
    } catch (const std::exception& e) {
        return {value, std::string(e.what())};
    }
}

std::int32_t FormatDefinitionVordefiniert::validate(FormalCheckContext& context,
                                                    IMetaDataValidierung* /*metadata*/) const {
    const VordefiniertCheckResult r = validateValue(tables_, context);
    // The finding has already been submitted by validateValue, so only its outcome is passed on.
    if (!r.isFromVerifier()) return static_cast<std::int32_t>(r.formalResult());
    const auto id = static_cast<std::int32_t>(r.verifierErrorId());
    if (id != 0) {
        const std::string& key = errorKeyFor(tables_, id);
        // A key that names no error raises an exception instead of submitting a report under a
        // meaningless key.
        if (key.empty() || key == "null") {
            throw std::runtime_error("Der vordefinierte Feldtyp '" + typeName_ + "' wird nicht unterstuetzt.");
        }
        return reportFormalError(key, formalErrorTextFor(key, id), context);
    }
    // Only for this type do the lengths decide validity, and only after the verifier has found no
    // fault; for the others they are just metadata for getWert.
    if (typeName_ == "EMail") {
        const std::size_t n = codePointLength(context.getWert());
        // The limit itself is allowed: with a minimum of 6, five characters are reported and six
        // pass. Values below 1 disable the limit and keep negative numbers out of the unsigned
        // cast.
        if (min_ >= 1 && n < static_cast<std::size_t>(min_)) {
            return reportLength(kStringZuKurz, "stringZuKurz", "<minLength>", min_, context);
        }
        if (max_ >= 1 && n > static_cast<std::size_t>(max_)) {
            return reportLength(kStringZuLang, "stringZuLang", "<maxLength>", max_, context);
        }
    }
    return 0;
}

// Answers 0 or 1 without a report, so no context is needed. The key is looked up only for its
// exceptions: a type without a usable key throws instead of returning 1.
std::int32_t FormatDefinitionVordefiniert::checkValue(const std::string& value,
                                                      const IDefdatenSteuernummer* referenceData) const {
    const VordefiniertCheckResult r = runVerifier(tables_, value, referenceData);
    if (r.verifierErrorId() == 0) return 0;
    const std::string& key = errorKeyFor(tables_, static_cast<std::int32_t>(r.verifierErrorId()));
    if (key.empty() || key == "null") {
        throw std::runtime_error("Der vordefinierte Feldtyp '" + typeName_ + "' wird nicht unterstuetzt.");
    }
    return 1;
}

// The references stay valid as long as this object; keys other than these three are left to the
// base class.
const boost::any& FormatDefinitionVordefiniert::getWert(const std::string& key) const {
    if (key == MetaFeldKeys::KEY_MinLaenge()) return minValue_;
    if (key == MetaFeldKeys::KEY_MaxLaenge()) return maxValue_;
    if (key == MetaFeldKeys::KEY_Feldtyp()) return typeNameValue_;
    return IFormatDefinition::getWert(key);
}

std::string FormatDefinitionVordefiniert::getMuster(const IMetaDataValidierung& /*metadata*/,
                                                    const DarstellungsInformation& /*info*/) const {
    return {};
}

std::int32_t FormatDefinitionVordefiniert::getTypCode() const { return FORMAT_TYP_VORDEFINIERT; }

std::string FormatDefinitionVordefiniert::convertForOutput(const std::string& value,
                                                           const DarstellungsOptionen* options, bool forOutput,
                                                           const IDefdatenSteuernummer* referenceData) const {
    // The message is discarded, so a conversion that ended in an exception looks to the caller
    // like an unchanged value.
    return convertValue(tables_, value, options, forOutput, referenceData).value;
}

std::int32_t FormatDefinitionVordefiniert::compare(const std::string& a, const std::string& b) const {
    // Neither text is converted first, so the stored and displayed forms of one number are
    // compared simply as different texts.
    return compareIgnoringCase(a, b);
}

}  // namespace kavrelrules_54_0
