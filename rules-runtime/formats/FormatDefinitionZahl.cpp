/*
 * Checks, describes and converts numeric field values against limits copied from a generated
 * record. The constructor normalises the decimal-place settings, builds the form flags and parses
 * the bounds; the const methods then only read that state. validate scans the text once, tests its
 * shape, then its sign, decimal places, integer digits, zero, leading zeros, length and bounds,
 * and returns at the first failure. Each such failure goes through report, which fills a catalogue
 * text chosen by messageId, except the fixed digit limit, which has its own text. The order
 * matters because later tests rely on a well-formed number.
 */
#include "rules-runtime/formats/FormatDefinitionZahl.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "rules-runtime/meta/DarstellungsOptionen.h"
#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "rules-runtime/values/DecimalText.h"
#include "rules-runtime/values/RationalNumber.h"
#include "rules-runtime/values/TextHelpers.h"
#include "rules-runtime/values/ZALRationalNumber.h"

namespace kavrelrules_54_0 {

namespace {

// Catalogue id of the text for too many digits. It is not in the table of messageId because plain
// numbers and money amounts share it.
constexpr std::int32_t kStelligkeitZuLang = 6;
// Counts the digits on both sides of the separator together, whatever lengths the record sets:
// "1234567890123,456" has 13 + 3 = 16 digits and is refused.
constexpr std::size_t kMaxDigits = 15;

// The separator that the forms of a value are written with: "," for the
// separator ",", "." for every other.
char formSeparator(char separator) { return separator == ',' ? ',' : '.'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// How a text is made: an optional sign, a run of digits, then optionally the
// separator and a second run of digits. whole: nothing else follows.
struct NumberShape {
    bool sign = false;
    std::size_t integerDigits = 0;
    bool separator = false;
    std::size_t decimalDigits = 0;
    bool whole = false;
};

// Reads greedily from the left and stops at the first character that does not fit, so the counts
// describe only the part read and mean something for the whole text only when whole is true.
// "-12,50" with '-' and ',' gives sign, 2 integer digits, separator, 2 decimal digits, whole;
// "1,2,3" stops at the second comma and is not whole. Empty text is whole with no digits, which is
// why callers also test integerDigits.
NumberShape shapeOf(std::string_view text, char sign, char separator) {
    NumberShape shape;
    std::size_t p = 0;
    const std::size_t n = text.size();
    if (p < n && text[p] == sign) {
        shape.sign = true;
        ++p;
    }
    const std::size_t integerStart = p;
    while (p < n && isDigit(text[p])) ++p;
    shape.integerDigits = p - integerStart;
    if (p < n && text[p] == separator) {
        shape.separator = true;
        ++p;
        const std::size_t decimalStart = p;
        while (p < n && isDigit(text[p])) ++p;
        shape.decimalDigits = p - decimalStart;
    }
    shape.whole = p == n;
    return shape;
}

// "[+][0-9]+(<separator>[0-9]+)?", the whole text.
bool isPlusNumber(std::string_view text, char separator) {
    const NumberShape shape = shapeOf(text, '+', separator);
    return shape.whole && shape.sign && shape.integerDigits > 0 && (!shape.separator || shape.decimalDigits > 0);
}

// "[-]?[0-9]+(<separator>[0-9]+)?", the whole text.
bool isNumber(const NumberShape& shape) {
    return shape.whole && shape.integerDigits > 0 && (!shape.separator || shape.decimalDigits > 0);
}

// "[-]?[0-9]+<separator>[0-9]{from,to}", or with optionalPart
// "[-]?[0-9]+(<separator>[0-9]{0,to})?", the whole text.
bool hasDecimalPlaces(const NumberShape& shape, std::size_t from, std::size_t to, bool optionalPart) {
    if (!shape.whole || shape.integerDigits == 0) return false;
    // Without a separator there are no places to count, so the text passes just when the decimal
    // part may be missing.
    if (!shape.separator) return optionalPart;
    return shape.decimalDigits >= from && shape.decimalDigits <= to;
}

// "[-]?[0-9]{1,<most>}", the whole text.
bool isIntegerPart(std::string_view text, std::size_t most) {
    // The minus sign is skipped before counting, so "-123" fits a limit of 3.
    std::size_t p = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t digits = text.size() - p;
    if (digits == 0 || digits > most) return false;
    for (; p < text.size(); ++p) {
        if (!isDigit(text[p])) return false;
    }
    return true;
}

// A null result stands for "no bound", and validate then skips that comparison.
std::unique_ptr<const RationalNumber> parsedOrNull(const std::string& text) {
    if (text.empty()) return nullptr;
    return std::make_unique<const RationalNumber>(parseDecimal(text));
}

// Constructing a std::string from a null pointer is undefined, so a missing bound becomes the
// empty text, which parsedOrNull turns into no bound.
std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Display options take precedence over the metadata; when both are null the comma is used.
char separatorOf(const FormalCheckContext& context, const IMetaDataValidierung* metadata) {
    if (const DarstellungsOptionen* options = context.getDarstellungsOptionen()) return options->getDezimalTrenner();
    return metadata != nullptr ? metadata->getDezimaltrenner() : ',';
}

}  // namespace

FormatDefinitionZahl::FormatDefinitionZahl(const ZahlFormatBeschreibung& record)
    : typeName_(std::string(record.moneyAmount == 0     ? "Zahl"
                            : record.decimalPlaces == 0 ? "GeldBetragOhneCent"
                                                        : "GeldBetragMitCent")),
      digitsBeforePoint_(record.digitsBeforePoint),
      decimalPlaces_(record.decimalPlaces),
      decimalPlacesMax_(record.decimalPlacesMax),
      checkedMinLength_(record.checkedMinLength),
      checkedMaxLength_(record.checkedMaxLength),
      negativeAllowed_(record.negativeAllowed),
      zeroAllowed_(record.zeroAllowed),
      leadingZerosAllowed_(record.leadingZerosAllowed),
      plainNumber_(record.moneyAmount == 0 ? 1u : 0u),
      nachkommastellen_(record.decimalPlaces == -1 ? 0 : record.decimalPlaces),
      minLaenge_(record.minLaenge),
      maxLaenge_(record.maxLaenge),
      minValueText_(textOf(record.minValue)),
      maxValueText_(textOf(record.maxValue)) {
    // Exactly one number of places is required when the maximum equals it or is -1 (no maximum
    // given). Places 2 with maximum -1 sets zeros_ to "00", which getMuster and the error texts
    // use.
    const std::int32_t m = decimalPlacesMax_;
    if (decimalPlaces_ > 0 && (m == decimalPlaces_ || m == -1)) {
        fixedDecimals_ = true;
        zeros_.assign(static_cast<std::size_t>(decimalPlaces_), '0');
    }
    // With a maximum, a minimum of 0 or -1 both mean an optional decimal part, and -1 is rewritten
    // to 0 so that later tests need only one case. Places -1 and maximum 3 become 0 to 3; places 1
    // and maximum 3 stay a range of 1 to 3. nachkommastellen_ was filled from the record earlier
    // and is not affected.
    if (m > 0) {
        if (decimalPlaces_ == 0 || decimalPlaces_ == -1) {
            decimalPlaces_ = 0;
            optionalDecimals_ = true;
        }
        if (decimalPlaces_ > 0) decimalRange_ = true;
    }
    // A limit of 0 leaves the flag false, so validate refuses every number that reaches that test;
    // a negative limit switches the test off there.
    integerPart_ = digitsBeforePoint_ > 0;
    minValue_ = parsedOrNull(minValueText_);
    maxValue_ = parsedOrNull(maxValueText_);
}

FormatDefinitionZahl::~FormatDefinitionZahl() = default;

// Chooses the text that describes the expected form of a plain number, from the normalised places.
// Places 0 without a maximum give 1, 0 to 2 places give 4, and exactly 2 places give 2, or 3 when
// negatives are allowed. Combinations without a usable rule, such as -1 and -1, give 5.
std::int32_t FormatDefinitionZahl::formRuleId() const {
    const std::int32_t d = decimalPlaces_;
    const std::int32_t m = decimalPlacesMax_;
    if (d == 0 && (m == 0 || m == -1)) return 1;
    if (m > 0 && m != d) return 4;
    if (d < 1 || (m != d && m != -1)) return 5;
    return negativeAllowed_ != 0 ? 3 : 2;
}

std::int32_t FormatDefinitionZahl::messageId(Kind kind) const {
    // Catalogue ids by message kind (1 to 14): plain number, money amount with
    // two decimal places, other money amount, each without and with a sign.
    // kFormRule: the id follows the plain number's form rule.
    constexpr std::int32_t kFormRule = -1;
    struct Ids {
        std::int32_t plain, plainSigned, money2, money2Signed, money, moneySigned;
    };
    // Rows are found by the numeric value of Kind minus 1, so their order must follow the enum; a
    // new kind needs its row at the matching position.
    static constexpr Ids kIds[] = {
        {kFormRule, kFormRule, 34, 35, 22, 23},  // 1 zahlHatUngueltigeZeichen
        {19, 19, 43, 43, 31, 31},                // 2 zahlZuLang
        {7, 7, 36, 36, 24, 24},                  // 3 zahlMitVorzeichen
        {7, 8, 36, 37, 24, 25},                  // 4 zahlMitPlus
        {15, 16, 15, 16, 15, 16},                // 5 zahlIstNull
        {17, 17, 41, 41, 29, 29},                // 6 zahlHatFuehrendeNullen
        {9, 9, 34, 34, 22, 23},                  // 7 zahlHatDezimalTrenner
        {kFormRule, kFormRule, 34, 35, 22, 23},  // 8 zahlOhneDezimalTrenner
        {11, 12, 39, 40, 27, 28},                // 9 zahlZuvieleVorkommastellen
        {kFormRule, kFormRule, 34, 35, 22, 23},  // 10 zahlFalscheAnzahlNachkommastellen
        {10, 10, 38, 38, 26, 26},                // 11 zahlNullEnthaeltVorzeichen
        {18, 18, 42, 42, 30, 30},                // 12 zahlZuKurz
        {20, 20, 44, 44, 32, 32},                // 13 zahlZuKlein
        {21, 21, 45, 45, 33, 33},                // 14 zahlZuGross
    };
    const Ids& ids = kIds[static_cast<int>(kind) - 1];
    const bool signedNumber = negativeAllowed_ != 0;
    // Money amounts take their id straight from the table: MitPlus with two places and negatives
    // allowed gives 37, with no places 25.
    if (plainNumber_ == 0) {
        if (decimalPlaces_ == 2) return signedNumber ? ids.money2Signed : ids.money2;
        return signedNumber ? ids.moneySigned : ids.money;
    }
    if (ids.plain == kFormRule) return formRuleId();
    // A plain number without decimal places gets its own text here instead of the table's 11 or
    // 12.
    if (kind == Kind::ZuvieleVorkommastellen && decimalPlaces_ == 0 && decimalPlacesMax_ < 1) {
        return signedNumber ? 14 : 13;
    }
    return signedNumber ? ids.plainSigned : ids.plain;
}

std::int32_t FormatDefinitionZahl::report(const char* key, Kind kind, char separator,
                                          const FormalCheckContext& context) const {
    const std::string s(1, separator);
    std::string text = formalErrorText(messageId(kind));
    text = replaceAllCopy(std::move(text), "<decimalSeparator>", s);
    text = replaceAllCopy(std::move(text), "<decimalSeparatorInvalid>", separator == ',' ? "Punkte" : "Kommata");
    text = replaceAllCopy(std::move(text), "<zeros>", zeros_);
    text = replaceAllCopy(std::move(text), "<numberOfDecimalPlaces>", std::to_string(decimalPlaces_));
    text = replaceAllCopy(std::move(text), "<maxNumberOfDecimalPlaces>", std::to_string(decimalPlacesMax_));
    text = replaceAllCopy(std::move(text), "<numberOfDigitsBeforeDecimalPoint>", std::to_string(digitsBeforePoint_));
    text = replaceAllCopy(std::move(text), "<minLength>", std::to_string(checkedMinLength_));
    text = replaceAllCopy(std::move(text), "<maxLength>", std::to_string(checkedMaxLength_));
    // The bound texts are kept with a point, so they are rewritten to the separator the user sees.
    const auto withSeparator = [&](const std::string& value) {
        return separator == '.' ? value : replaceChar(value, '.', separator);
    };
    text = replaceAllCopy(std::move(text), "<minValue>", withSeparator(minValueText_));
    text = replaceAllCopy(std::move(text), "<maxValue>", withSeparator(maxValueText_));
    return reportFormalError(key, text, context);
}

// Returns 0 for an accepted value, otherwise the result of the error report. An empty value has no
// integer digits and is therefore reported as having invalid characters.
std::int32_t FormatDefinitionZahl::validate(FormalCheckContext& context, IMetaDataValidierung* metadata) const {
    const std::string& value = context.getWert();
    const char s = separatorOf(context, metadata);
    const char form = formSeparator(s);
    // One pass over the value: the separator and the minus sign, the
    // characters that count as digits (all but those two), and whether all
    // of it is zeros, signs and separators.
    bool hasSeparator = false;
    bool hasMinus = false;
    bool zerosOnly = true;
    std::size_t digits = 0;
    for (const char c : value) {
        if (c == s) {
            hasSeparator = true;
        } else if (c == '-') {
            hasMinus = true;
        } else {
            ++digits;
        }
        zerosOnly = zerosOnly && (c == '0' || c == '-' || c == form);
    }

    // Tested before the general shape, which knows only the minus sign, so that "+5" gets the more
    // precise message; "+" or "+5x" falls through to the invalid-characters error.
    if (!value.empty() && value[0] == '+' && isPlusNumber(value, form)) {
        return report("zahlMitPlus", Kind::MitPlus, s, context);
    }
    const NumberShape shape = shapeOf(value, '-', form);
    if (!isNumber(shape)) return report("zahlHatUngueltigeZeichen", Kind::UngueltigeZeichen, s, context);
    if (digits > kMaxDigits) {
        return reportFormalError(
            "stelligkeitZuLang",
            replaceAllCopy(formalErrorText(kStelligkeitZuLang), "<maxLength>", std::to_string(kMaxDigits)), context);
    }
    // The value is a decimal number now: it is zero when all its digits are,
    // and its exact value is needed only against a minimum or maximum.
    const bool zero = zerosOnly;
    // Filled under the same condition that guards its use at the end, so the bound comparisons
    // never read an empty optional.
    std::optional<RationalNumber> exact;
    if (minValue_ || maxValue_) exact.emplace(parseDecimal(value));

    // Where both zero and negatives are allowed, "-0,00" is still refused, because zero must be
    // written without a sign.
    if (zero && zeroAllowed_ != 0 && negativeAllowed_ != 0 && hasMinus) {
        return report("zahlNullEnthaeltVorzeichen", Kind::NullEnthaeltVorzeichen, s, context);
    }
    if (negativeAllowed_ == 0 && hasMinus) {
        // For a money amount that allows neither negatives nor zero, "-0" is reported as zero; a
        // plain number gets the sign message instead.
        if (zero && zeroAllowed_ == 0 && plainNumber_ == 0) return report("zahlIstNull", Kind::IstNull, s, context);
        return report("zahlMitVorzeichen", Kind::MitVorzeichen, s, context);
    }
    if (decimalPlaces_ == 0 && decimalPlacesMax_ <= 0 && hasSeparator) {
        return report("zahlHatDezimalTrenner", Kind::HatDezimalTrenner, s, context);
    }
    if (decimalPlaces_ > 0 && !hasSeparator) {
        return report("zahlOhneDezimalTrenner", Kind::OhneDezimalTrenner, s, context);
    }
    const auto places = [](std::int32_t n) { return static_cast<std::size_t>(n); };
    // Without a maximum the number of places must match exactly: with 2, "7,50" passes and "7,5"
    // fails.
    if (decimalPlaces_ > 0 && decimalPlacesMax_ == -1 &&
        !(fixedDecimals_ && hasDecimalPlaces(shape, places(decimalPlaces_), places(decimalPlaces_), false))) {
        return report("zahlFalscheAnzahlNachkommastellen", Kind::FalscheAnzahlNachkommastellen, s, context);
    }
    // With a maximum, 0 to 2 places accept "7" and "7,5" but not "7,123", while 1 to 3 places need
    // at least "7,5".
    if (decimalPlacesMax_ > 0) {
        const bool ok =
            decimalPlaces_ == 0 ? optionalDecimals_ && hasDecimalPlaces(shape, 0, places(decimalPlacesMax_), true)
            : decimalPlaces_ > 0
                ? decimalRange_ && hasDecimalPlaces(shape, places(decimalPlaces_), places(decimalPlacesMax_), false)
                : false;
        if (!ok) return report("zahlFalscheAnzahlNachkommastellen", Kind::FalscheAnzahlNachkommastellen, s, context);
    }
    if (digitsBeforePoint_ >= 0) {
        // When the separator is absent, find returns npos and substr yields the whole value.
        const std::string_view integerPart = std::string_view(value).substr(0, value.find(s));
        if (!(integerPart_ && isIntegerPart(integerPart, places(digitsBeforePoint_)))) {
            return report("zahlZuvieleVorkommastellen", Kind::ZuvieleVorkommastellen, s, context);
        }
    }
    if (zero && zeroAllowed_ == 0) return report("zahlIstNull", Kind::IstNull, s, context);
    if (leadingZerosAllowed_ == 0) {
        const std::size_t p = !value.empty() && (value[0] == '+' || value[0] == '-') ? 1 : 0;
        // A single zero before the separator or on its own is no leading zero: "0" and "0,5" pass,
        // "007", "-05" and "00,5" fail.
        if (value.size() > p + 1 && value[p] == '0' && value[p + 1] != s) {
            return report("zahlHatFuehrendeNullen", Kind::FuehrendeNullen, s, context);
        }
    }
    // Lengths count the whole text with sign and separator, so "-1,50" has length 5. -1 means no
    // limit; other negative limits are raised to 0 because converting them to size_t would give a
    // huge number.
    if (checkedMinLength_ != -1 && value.size() < static_cast<std::size_t>(std::max(checkedMinLength_, 0))) {
        return report("zahlZuKurz", Kind::ZuKurz, s, context);
    }
    if (checkedMaxLength_ != -1 && value.size() > static_cast<std::size_t>(std::max(checkedMaxLength_, 0))) {
        return report("zahlZuLang", Kind::ZuLang, s, context);
    }
    // Both bounds are inclusive: a value equal to the minimum or maximum passes.
    if (minValue_ && exact->get() < minValue_->get()) return report("zahlZuKlein", Kind::ZuKlein, s, context);
    if (maxValue_ && exact->get() > maxValue_->get()) return report("zahlZuGross", Kind::ZuGross, s, context);
    return 0;
}

const boost::any& FormatDefinitionZahl::getWert(const std::string& key) const {
    if (key == MetaFeldKeys::KEY_Feldtyp()) return typeName_;
    if (key == MetaFeldKeys::KEY_Nachkommastellen()) return nachkommastellen_;
    if (key == MetaFeldKeys::KEY_MinLaenge()) return minLaenge_;
    if (key == MetaFeldKeys::KEY_MaxLaenge()) return maxLaenge_;
    return IFormatDefinition::getWert(key);
}

std::string FormatDefinitionZahl::getMuster(const IMetaDataValidierung& metadata,
                                            const DarstellungsInformation& info) const {
    // zeros_ is filled only for a fixed number of places, so an optional or ranged decimal part,
    // such as 1 to 3 places, also gives "0".
    if (zeros_.empty()) return "0";
    const DarstellungsOptionen options(metadata.getDezimaltrenner(), info, metadata.getAssessmentYear());
    return "0" + std::string(1, options.getDezimalTrenner()) + zeros_;
}

std::int32_t FormatDefinitionZahl::getTypCode() const { return FORMAT_TYP_ZAHL; }

// Replaces characters without checking that the value is a number; an empty value or missing
// options return the text as it is.
std::string FormatDefinitionZahl::convertForOutput(const std::string& value, const DarstellungsOptionen* options,
                                                   bool forOutput,
                                                   const IDefdatenSteuernummer* /*referenceData*/) const {
    if (value.empty() || options == nullptr || !options->isDezimalTrennerGesetzt()) return value;
    const char standard = options->getDefaultDezimalTrenner();
    const char configured = options->getDezimalTrenner();
    return forOutput ? replaceChar(value, standard, configured) : replaceChar(value, configured, standard);
}

// Comparing values rather than text puts "9" before "10".
std::int32_t FormatDefinitionZahl::compare(const std::string& a, const std::string& b) const {
    const BigRational x = parseDecimal(a).get();
    const BigRational y = parseDecimal(b).get();
    return x < y ? -1 : (y < x ? 1 : 0);
}

// The reading of a field value as a rule number needs to know whether the
// field's format is a number format, which only this library can tell.
ZALRationalNumber ZALRationalNumber::fromString(const ZALString& value, const IFormatDefinition* format) {
    // dynamic_cast yields null both for a null format and for a format of another kind, so in both
    // cases the sign rule is passed on as unknown.
    const auto* zahl = dynamic_cast<const FormatDefinitionZahl*>(format);
    return fromFieldValue(value, zahl != nullptr ? std::optional<bool>(zahl->isNurMinusVorzeichen()) : std::nullopt);
}

}  // namespace kavrelrules_54_0
