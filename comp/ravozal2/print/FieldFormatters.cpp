/*
 * Renders a field's raw value as the text to print and, in a second string, the text beside its
 * Kennzahl, which can differ. The registry maps a format name to a shared formatter and falls back
 * to the plain one; the caller then runs format with a context of field, state, year and print
 * data. The formatters are const and take their options from the field or from the variable stores
 * of the state. A missing field counts as an empty value, and a conversion that fails prints the
 * value as given.
 */
#include "comp/ravozal2/print/FieldFormatters.h"

#include <algorithm>
#include <array>

#include "ravo/plugin2/iface/IPrintDaten.h"
#include "ravo/print2/DataField.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/RequestObjects.h"
#include "util/Logger.h"
#include "util/NumberText.h"
#include "util/Punycode.h"
#include "util/TextUtil.h"
#include "util/Utf8.h"

namespace ravo::print2::businesslogic::formatter {

namespace {

using util::loglevel::kError;
using util::loglevel::kWarning;

// The place in a template text where fillIn puts the value.
constexpr char kWertPlatzhalter[] = "${wert}";
// What a field's format attributes are without a field (read by reference, not copied).
const std::string kEmpty;

// A text variable of the scope's store; false when the store or the variable is missing.
bool readVariable(FormatState* state, int scope, const VariableName& name, std::string& value) {
    BaseIntrusivePtr<FormatStateVariables> store;
    if (state == nullptr || !state->getVariables(scope, store) || !store) return false;
    return store->getStringVariable(name, value);
}

std::string variableOrEmpty(FormatState* state, int scope, const VariableName& name) {
    std::string value;
    if (!readVariable(state, scope, name, value)) value.clear();
    return value;
}

// The variables the formatters read, made once with their keys.
struct FormatterVariables {
    // The four k_ texts are read from the global store, jaWert and oberflaechenwertDrucken from
    // the local one, so the latter two can be set more narrowly than for the whole print.
    VariableName truePrint{"k_true_drucktext"};
    VariableName trueKennzahl{"k_true_kennzahltext"};
    VariableName falsePrint{"k_false_drucktext"};
    VariableName falseKennzahl{"k_false_kennzahltext"};
    VariableName jaWert{"jaWert"};
    VariableName surfaceValue{"oberflaechenwertDrucken"};
};
const FormatterVariables& names() {
    static const FormatterVariables variables;
    return variables;
}

// The template with every "${wert}" replaced by the value; the value itself
// when the template is empty.
std::string fillIn(const std::string& textTemplate, const std::string& value) {
    // "Nr. ${wert}" with the value 7 gives "Nr. 7". A template without the placeholder prints as
    // it is and hides the value.
    return textTemplate.empty() ? value : util::replaceAll(textTemplate, kWertPlatzhalter, value);
}

// `count` characters from the 1-based position `first`, shortened to what exists.
std::string piece(const std::string& text, std::size_t first, std::size_t count) {
    const std::size_t start = first - 1;
    // Needed because substr throws for a start beyond the end. With "010", piece 3, 2 gives "0"
    // and piece 5, 2 gives an empty text.
    if (start >= text.size()) return std::string();
    return text.substr(start, count);
}

const std::string& valueOf(const FieldContext& context) {
    // The function returns a reference, so the empty text must outlive the call. With a field, the
    // reference is to be used only while that field exists.
    static const std::string empty;
    return context.dataField != nullptr ? context.dataField->getValue() : empty;
}

const std::string& idOf(const FieldContext& context) {
    static const std::string empty;
    return context.dataField != nullptr ? context.dataField->getId() : empty;
}

void setKennzahl(std::string* kennzahlText, const std::string& text) {
    // A null pointer means that the caller does not want the second text; format is then run for
    // the printed value alone.
    if (kennzahlText != nullptr) *kennzahlText = text;
}

// The cents of a money amount given without decimal separator, completed in
// place: "5" -> "0,05", "12" -> "0,12", "123" -> "1,23". A leading sign stays
// in front ("-5" -> "-0,05"), so it is never taken for a digit; a text that
// already holds a "," stays as it is.
void completeCents(std::string& text) {
    const std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const std::size_t digits = text.size() - sign;
    // Covers an empty text, which becomes "0,00", and a lone sign: "-" becomes "-0,00".
    if (digits == 0) {
        text += "0,00";
    } else if (digits == 1) {
        text.insert(sign, "0,0");
    } else if (digits == 2) {
        text.insert(sign, "0,");
    } else if (text.find(',', sign) == std::string::npos) {
        // The last two digits become the cents, so "-1234" turns into "-12,34".
        text.insert(text.size() - 2, 1, ',');
    }
}

const std::string& numberFormatOf(const FieldContext& context) {
    return context.dataField != nullptr ? context.dataField->getZahlenformat() : kEmpty;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string DefaultFormatter::format(const FieldContext& context, std::string* kennzahlText) const {
    const std::string& value = valueOf(context);
    setKennzahl(kennzahlText, value);
    return value;
}

std::string ZahlFormatter::format(const FieldContext& context, std::string* kennzahlText) const {
    const std::string& value = valueOf(context);
    const std::string& numberFormat = numberFormatOf(context);
    if (numberFormat == "ha/a/m") {
        // At least five digits leave one for the front part after two are taken for each of the
        // others. "123" becomes "00123" and prints "0/01/23"; "1234567" prints "123/45/67".
        const std::string padded = util::padLeft(value, 5, '0');
        const std::size_t length = util::codePointCount(padded);
        const std::string m = util::lastCodePoints(padded, 2);
        const std::string a = util::lastCodePoints(util::firstCodePoints(padded, length - 2), 2);
        const std::string ha = util::firstCodePoints(padded, length - 4);
        const std::string text = ha + "/" + a + "/" + m;
        setKennzahl(kennzahlText, text);
        return text;
    }
    if (numberFormat == "JJJJ") {
        // A year must not be grouped like an amount, so it leaves before the steps below. The
        // Kennzahl text is not written on this path and stays as the caller passed it.
        return value;
    }
    // Without a field the count is -1, which skips the completion of cents.
    const int decimals = context.dataField != nullptr ? context.dataField->getNachkommastellen() : -1;
    std::string text = value;
    // Must come before completeCents, which recognises only the comma: "12.50" becomes "12,50" and
    // is then left alone.
    std::replace(text.begin(), text.end(), '.', ',');
    // Only exactly two decimal places mean an amount whose cents may lack the separator: "12345"
    // becomes "123,45".
    if (decimals == 2) completeCents(text);
    // Grouping comes last, because its separators would otherwise be replaced with the decimal
    // points or counted as digits.
    text = util::insertThousandsSeparators(text);
    setKennzahl(kennzahlText, text);
    return text;
}

std::string JaFormatter::format(const FieldContext& context, std::string* kennzahlText) const {
    const std::string& value = valueOf(context);
    // The value itself is not tested: this format uses the "true" texts for whatever it holds. A
    // missing variable reads as an empty template, so the bare value is printed.
    const std::string printTemplate = variableOrEmpty(context.formatState, SCOPE_GLOBAL, names().truePrint);
    const std::string kennzahlTemplate = variableOrEmpty(context.formatState, SCOPE_GLOBAL, names().trueKennzahl);
    setKennzahl(kennzahlText, fillIn(kennzahlTemplate, value));
    return fillIn(printTemplate, value);
}

std::string JaNeinFormatter::format(const FieldContext& context, std::string* kennzahlText) const {
    const std::string& value = valueOf(context);
    FormatState* state = context.formatState;
    std::string truePrint = variableOrEmpty(state, SCOPE_GLOBAL, names().truePrint);
    std::string falsePrint = variableOrEmpty(state, SCOPE_GLOBAL, names().falsePrint);
    const std::string trueKennzahl = variableOrEmpty(state, SCOPE_GLOBAL, names().trueKennzahl);
    const std::string falseKennzahl = variableOrEmpty(state, SCOPE_GLOBAL, names().falseKennzahl);
    const std::string jaWert = variableOrEmpty(state, SCOPE_LOCAL, names().jaWert);
    // These two values print as fixed words in place of the templates. The Kennzahl templates stay
    // in force, and the choice between yes and no is still made by the comparison with jaWert.
    if (value == "true" || value == "false") {
        truePrint = "Ja";
        falsePrint = "Nein";
    }
    // With jaWert "1", the value "1" takes the "true" texts and "2" the "false" ones. An unset
    // jaWert reads as empty, so any value with content counts as no.
    const bool yes = value == jaWert;
    setKennzahl(kennzahlText, fillIn(yes ? trueKennzahl : falseKennzahl, value));
    return fillIn(yes ? truePrint : falsePrint, value);
}

std::string DatumFormatter::format(const FieldContext& context, std::string* kennzahlText) const {
    const std::string& value = valueOf(context);
    const std::string& dateFormat = context.dataField != nullptr ? context.dataField->getDatumsformat() : kEmpty;
    const std::string& year = context.veranlagungszeitraum;
    // Only the month is given, so the assessment year completes it: "05" in 2015 gives "05.2015",
    // for both texts.
    if (dateFormat == "MM") {
        const std::string text = value + "." + year;
        setKennzahl(kennzahlText, text);
        return text;
    }
    if (dateFormat == "TTMM") {
        // A value too short for day and month prints as given.
        if (value.size() < 2) {
            setKennzahl(kennzahlText, "");
            return value;
        }
        setKennzahl(kennzahlText, "");
        // "3112" prints as "31.12." without a year; the Kennzahl text is empty.
        return piece(value, 1, 2) + "." + piece(value, 3, 2) + ".";
    }
    if (dateFormat == "TT.MM.") {
        // "31.12." in 2015 prints as "31.12.2015", while the Kennzahl text is only "3112", since
        // the year is not part of the field's value.
        setKennzahl(kennzahlText, util::keepDigits(value));
        return value + year;
    }
    if (dateFormat == "JJJJMMTT") {
        setKennzahl(kennzahlText, "");
        // A value too short for year and month prints as given.
        if (value.size() < 6) return value;
        // Turns the order round: "20150531" prints as "31.05.2015".
        return piece(value, 7, 2) + "." + piece(value, 5, 2) + "." + piece(value, 1, 4);
    }
    // Any other date format prints as given, and only the Kennzahl text loses its separators:
    // "31.12.2015" becomes "31122015".
    setKennzahl(kennzahlText, util::keepDigits(value));
    return value;
}

std::string DatumBereichFormatter::format(const FieldContext& context, std::string* kennzahlText) const {
    const std::string& value = valueOf(context);
    // The printed value is the given one on every path; all the work below is for the Kennzahl
    // text and is spared if nobody wants it.
    if (kennzahlText == nullptr) return value;
    const std::string digits = util::keepDigits(value);
    const std::string& id = idOf(context);
    // Eight characters take in the slash and seven digits, so a longer number that merely ends in
    // the same digits does not match.
    const std::string idEnd = id.size() >= 8 ? id.substr(id.size() - 8) : id;
    const bool rangeField = idEnd == "/0500703" || idEnd == "/0501903" || idEnd == "/0503903";
    // A range of 21 characters whose dates lack digits keeps its digits as they are.
    if (value.size() != 21 || !rangeField || digits.size() < 12) {
        *kennzahlText = digits;
        return value;
    }
    const std::string& year = context.veranlagungszeitraum;
    // Positions count digits only: "01.05.2014-30.06.2015" has 21 characters and the digits
    // 0105201430062015, so the years stand at 5 and 13, and day with month at 1 and 9.
    const std::string startYear = piece(digits, 5, 4);
    const std::string endYear = piece(digits, 13, 4);
    std::string start = piece(digits, 1, 4);
    std::string end = piece(digits, 9, 4);
    // Both ends before or both after the assessment year: the range does not touch it. The years
    // are compared as text, which gives the right order for four digits.
    if ((startYear < year && endYear < year) || (startYear > year && endYear > year)) {
        *kennzahlText = "keinWert";
        return value;
    }
    // The range is cut to the assessment year. For 2015 the example above starts in 2014, so its
    // start becomes 0101, its end stays 3006, and the Kennzahl text is "01013006".
    if (startYear < year) start = "0101";
    if (endYear > year) end = "3112";
    *kennzahlText = start + end;
    return value;
}

std::string VordefiniertFormatter::format(const FieldContext& context, std::string* kennzahlText) const {
    const std::string& value = valueOf(context);
    const std::string& id = idOf(context);
    const std::string& type = context.dataField != nullptr ? context.dataField->getVordefinierterTyp() : kEmpty;
    // This formatter chooses by the field's predefined type, so a field without one is logged as
    // an error and printed unchanged, with an empty Kennzahl text.
    if (type.empty()) {
        util::writeLog(kError, "Illegales Feldformat für VordefiniertFormatter: " + id);
        setKennzahl(kennzahlText, "");
        return value;
    }
    if (type == "DATUM_MMJJ" || type == "DATUM_TTMMJJ") {
        setKennzahl(kennzahlText, util::keepDigits(value));
        return value;
    }
    // Stays null without print data; both conversions below test for that before they call it.
    ITaxNumberConverter* converter =
        context.printDaten != nullptr ? context.printDaten->getSteuernummernKonverter() : nullptr;
    if (type == "Steuernummer") {
        setKennzahl(kennzahlText, value);
        std::string converted;
        // 0 means success. On failure the tax number prints unconverted and without a log line,
        // unlike the Einheitswert case, which logs an error.
        if (converter != nullptr && converter->convertTaxNumber(value, converted) == 0) return converted;
        return value;
    }
    if (type == "EinheitswertAktenzeichen") {
        // The Kennzahl text is set before the conversion and so holds the raw value whether or not
        // it succeeds.
        setKennzahl(kennzahlText, value);
        std::string converted;
        if (converter != nullptr && converter->convertToBescheidEWAz(value, converted) == 0) return converted;
        util::writeLog(kError, "VordefiniertFormatter: convertToBescheidEWAz fehlgeschlagen bei Feld " + id);
        return value;
    }
    if (type == "EMail") {
        setKennzahl(kennzahlText, value);
        std::string decoded;
        // An internationalised domain is stored in its encoded form and printed readable; the
        // Kennzahl text keeps the stored form.
        if (!util::utf8str::toUnicodeDomain(value, decoded)) {
            util::writeLog(kError, "VordefiniertFormatter: Dekodierung von E-Mail-Addresse \"" + value + "\" in Feld " +
                                       id + " fehlgeschlagen.");
            return value;
        }
        // Tested after decoding, because only then do the special characters appear. If one is not
        // permitted, the stored form is printed instead of a partly decoded one.
        if (!util::isPermittedText(decoded, true)) {
            util::writeLog(kWarning, "VordefiniertFormatter: Die E-Mail-Addresse \"" + value + "\" in Feld " + id +
                                         " wird nicht dekodiert gedruckt, weil die dekodierte Zeichenfolge Zeichen "
                                         "ausserhalb von VDM-ZulZeich beinhaltet.");
            return value;
        }
        return decoded;
    }
    // The remaining types, such as IBAN or BIC, need no conversion and print as given.
    setKennzahl(kennzahlText, value);
    return value;
}

std::string EnumerationFormatter::format(const FieldContext& context, std::string* kennzahlText) const {
    const std::string& value = valueOf(context);
    setKennzahl(kennzahlText, value);
    std::string ignored;
    // Only the presence of the variable counts, not its text, which is why the text read is
    // dropped. Without the variable or the print data the raw key is printed.
    if (context.printDaten != nullptr &&
        readVariable(context.formatState, SCOPE_LOCAL, names().surfaceValue, ignored)) {
        return context.printDaten->getOberflaechenwert(idOf(context), value);
    }
    return value;
}

// ---------------------------------------------------------------------------

const FormatterRegistry& FormatterRegistry::instance() {
    // Built at the first call and only read afterwards. Its formatters are shared by all fields,
    // so they must not keep anything from one call to the next.
    static const FormatterRegistry registry;
    return registry;
}

// The default is made in the initialiser list because the body already registers it, under
// "String" and further names.
FormatterRegistry::FormatterRegistry() : default_(new StringFormatter()) {
    add("String", default_);
    add("Zahl", BaseIntrusivePtr<Formatter>(new ZahlFormatter()));
    add("Datum", BaseIntrusivePtr<Formatter>(new DatumFormatter()));
    add("DatumBereich", BaseIntrusivePtr<Formatter>(new DatumBereichFormatter()));
    add("GeldBetragMitCent", BaseIntrusivePtr<Formatter>(new GeldMitCentFormatter()));
    add("GeldBetragOhneCent", BaseIntrusivePtr<Formatter>(new GeldOhneCentFormatter()));
    add("Ja", BaseIntrusivePtr<Formatter>(new JaFormatter()));
    add("JaNein", BaseIntrusivePtr<Formatter>(new JaNeinFormatter()));
    // One object serves all these names, because it takes the type from the field and not from the
    // name it was found under.
    const BaseIntrusivePtr<Formatter> vordefiniert(new VordefiniertFormatter());
    for (const char* name :
         {"EMail", "IDNr", "EinheitswertAktenzeichen", "IBAN", "BIC", "Steuernummer", "Bundesfinanzamtsnummer",
          "Länderkürzel", "Laenderkuerzel", "UStIdNr", "DATUM_MMJJ", "DATUM_TTMMJJ"}) {
        add(name, vordefiniert);
    }
    add("Enumeration", BaseIntrusivePtr<Formatter>(new EnumerationFormatter()));
    // Known formats that print as plain text. Registering them avoids the error line that an
    // unknown name causes, though the printed result is the same.
    for (const char* name :
         {"NichtAbgeschlosseneEnumeration", "Bundessteuernummer", "WirtschaftsIdentifikationsnummer"}) {
        add(name, default_);
    }
}

void FormatterRegistry::add(const std::string& name, const BaseIntrusivePtr<Formatter>& formatter) {
    // emplace keeps an existing entry, so a second registration of the same name has no effect.
    formatters_.emplace(name, formatter);
}

const Formatter& FormatterRegistry::getFormatter(const std::string& formatName) const {
    // The name must match exactly, including case. An unknown one is logged at each call and
    // formatted as plain text, so the caller always gets a usable formatter.
    const auto it = formatters_.find(formatName);
    if (it != formatters_.end()) return *it->second;
    util::writeLog(kError, "Unbekanntes Feldformat: " + formatName + ". Es wird das Feldformat 'String' verwendet.");
    return *default_;
}

}  // namespace ravo::print2::businesslogic::formatter
