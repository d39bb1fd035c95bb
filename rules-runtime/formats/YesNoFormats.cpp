/*
 * Accepts or rejects a check-box value by exact comparison with a yes word, or with a yes and a no
 * word, and converts between stored and display words. The constructors copy the words out of the
 * generated record and also wrap them in boost::any, so that getWert can return references to
 * members. Each validate asks wordOf for the word in force and, on a mismatch, puts the same word
 * into the error text, so the message names what would have passed. The lengths and compare use
 * the stored words, whatever the display options say.
 */
#include "rules-runtime/formats/YesNoFormats.h"

#include "rules-runtime/meta/DarstellungsOptionen.h"
#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "rules-runtime/values/TextHelpers.h"

namespace kavrelrules_54_0 {

namespace {

constexpr std::int32_t kFeldJaNeinFalsch = 49;
constexpr std::int32_t kFeldJaFalsch = 50;

// Building a std::string from a null pointer is undefined, so a null record text becomes the empty
// string here.
std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// The text "null" marks an option as absent. An empty option counts as given and would replace the
// stored word.
bool given(const std::string& option) { return option != "null"; }

// The word for yes (or no) of a check: the display option when given, else the stored value.
const std::string& wordOf(const DarstellungsOptionen* options, bool yes, const std::string& stored) {
    // The result is a reference, so the stored word passed in must outlive it; the callers pass
    // members.
    if (options == nullptr) return stored;
    const std::string& option = yes ? options->getWertWahr() : options->getWertFalsch();
    return given(option) ? option : stored;
}

}  // namespace

// wertWahrValue_ and length_ read wertWahr_, so it must stay declared before them in the class.
// The length counts bytes, not characters.
FormatDefinitionJa::FormatDefinitionJa(const JaFormatBeschreibung& record)
    : typeName_(std::string("Ja")),
      wertWahr_(textOf(record.wertWahr)),
      wertWahrValue_(wertWahr_),
      length_(static_cast<int>(wertWahr_.size())) {}

FormatDefinitionJa::~FormatDefinitionJa() = default;

std::int32_t FormatDefinitionJa::validate(FormalCheckContext& context, IMetaDataValidierung* /*metadata*/) const {
    // With stored "X" and display word "Ja", "Ja" passes and "X" is rejected.
    const std::string& yes = wordOf(context.getDarstellungsOptionen(), true, wertWahr_);
    if (context.getWert() == yes) return 0;
    return reportFormalError("feldJaFalsch", replaceAllCopy(formalErrorText(kFeldJaFalsch), "<trueValue>", yes),
                             context);
}

const boost::any& FormatDefinitionJa::getWert(const std::string& key) const {
    if (key == MetaFeldKeys::KEY_Feldtyp()) return typeName_;
    if (key == MetaFeldKeys::KEY_WertWahr()) return wertWahrValue_;
    // One member serves both limits because only a single word is valid.
    if (key == MetaFeldKeys::KEY_MinLaenge() || key == MetaFeldKeys::KEY_MaxLaenge()) return length_;
    return IFormatDefinition::getWert(key);
}

std::string FormatDefinitionJa::getMuster(const IMetaDataValidierung& /*metadata*/,
                                          const DarstellungsInformation& /*info*/) const {
    return {};
}

std::int32_t FormatDefinitionJa::getTypCode() const { return FORMAT_TYP_JA; }

std::string FormatDefinitionJa::convertForOutput(const std::string& value, const DarstellungsOptionen* options,
                                                 bool forOutput, const IDefdatenSteuernummer* /*referenceData*/) const {
    // An empty value returns first, so an unfilled field does not turn into a yes.
    if (value.empty() || options == nullptr || !given(options->getWertWahr())) return value;
    return forOutput ? options->getWertWahr() : wertWahr_;
}

std::int32_t FormatDefinitionJa::compare(const std::string& /*a*/, const std::string& /*b*/) const { return 0; }

// ---------------------------------------------------------------------------

FormatDefinitionJaNein::FormatDefinitionJaNein(const JaNeinFormatBeschreibung& record)
    : typeName_(std::string("JaNein")),
      wertWahr_(textOf(record.wertWahr)),
      wertFalsch_(textOf(record.wertFalsch)),
      wertWahrValue_(wertWahr_),
      wertFalschValue_(wertFalsch_) {
    const int yes = static_cast<int>(wertWahr_.size());
    const int no = static_cast<int>(wertFalsch_.size());
    // For "Ja" and "Nein" this gives 2 and 4; the order of the two words does not matter.
    minLength_ = yes < no ? yes : no;
    maxLength_ = yes < no ? no : yes;
}

FormatDefinitionJaNein::~FormatDefinitionJaNein() = default;

std::int32_t FormatDefinitionJaNein::validate(FormalCheckContext& context, IMetaDataValidierung* /*metadata*/) const {
    const DarstellungsOptionen* options = context.getDarstellungsOptionen();
    // Each word is resolved on its own, so a display word for yes can stand beside the stored word
    // for no.
    const std::string& yes = wordOf(options, true, wertWahr_);
    const std::string& no = wordOf(options, false, wertFalsch_);
    if (context.getWert() == yes || context.getWert() == no) return 0;
    std::string text = replaceAllCopy(formalErrorText(kFeldJaNeinFalsch), "<trueValue>", yes);
    text = replaceAllCopy(std::move(text), "<falseValue>", no);
    return reportFormalError("feldJaNeinFalsch", text, context);
}

const boost::any& FormatDefinitionJaNein::getWert(const std::string& key) const {
    if (key == MetaFeldKeys::KEY_Feldtyp()) return typeName_;
    if (key == MetaFeldKeys::KEY_WertWahr()) return wertWahrValue_;
    if (key == MetaFeldKeys::KEY_WertFalsch()) return wertFalschValue_;
    if (key == MetaFeldKeys::KEY_MinLaenge()) return minLength_;
    if (key == MetaFeldKeys::KEY_MaxLaenge()) return maxLength_;
    return IFormatDefinition::getWert(key);
}

std::string FormatDefinitionJaNein::getMuster(const IMetaDataValidierung& /*metadata*/,
                                              const DarstellungsInformation& /*info*/) const {
    return {};
}

std::int32_t FormatDefinitionJaNein::getTypCode() const { return FORMAT_TYP_JA_NEIN; }

std::string FormatDefinitionJaNein::convertForOutput(const std::string& value, const DarstellungsOptionen* options,
                                                     bool forOutput,
                                                     const IDefdatenSteuernummer* /*referenceData*/) const {
    if (value.empty() || options == nullptr) return value;
    const std::string& wahr = options->getWertWahr();
    const std::string& falsch = options->getWertFalsch();
    std::string result = value;
    if (forOutput) {
        // Both tests read value, not result, so swapped words work: with stored "1"/"0" and
        // display "0"/"1", "1" becomes "0" and the second test does not turn it back.
        if (given(wahr) && value == wertWahr_) result = wahr;
        if (given(falsch) && value == wertFalsch_) result = falsch;
        return result;
    }
    // The value equals the whole word and is not empty here, so the replacement exchanges the full
    // text and never searches for an empty one.
    if (given(wahr) && value == wahr) result = replaceAllCopy(std::move(result), wahr, wertWahr_);
    if (given(falsch) && value == falsch) result = replaceAllCopy(std::move(result), falsch, wertFalsch_);
    return result;
}

std::int32_t FormatDefinitionJaNein::compare(const std::string& a, const std::string& b) const {
    // A yes in a against another value in b gives 0 - 1 = -1, the reverse gives 1. Two yes values,
    // or two others, give 0.
    return static_cast<std::int32_t>(b == wertWahr_) - static_cast<std::int32_t>(a == wertWahr_);
}

}  // namespace kavrelrules_54_0
