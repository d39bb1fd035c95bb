/*
 * Turns the walk over a declaration into variables in the format state's stores, from which the
 * template prints. The block and row hooks raise a first-field flag; onField reads it, writes the
 * spacing and lowers it again in the enclosing store. The value passes through the virtual
 * formatFieldValue, which picks a formatter by the field's format name and hands it the state, the
 * year and the print data. A missing store or service is logged and the work that needs it is left
 * out. The Sachbereich travels from field to field in the global store, which onFieldEnd fills and
 * a new sub-area empties.
 */
#include "comp/ravozal2/print/BasicIteratorAttendant.h"

#include <charconv>
#include <iterator>
#include <string_view>

#include "comp/ravozal2/print/FieldFormatters.h"
#include "comp/ravozal2/print/KeyTexts.h"
#include "ravo/print2/PrintNames.h"
#include "util/Convert.h"
#include "util/Logger.h"
#include "util/NumberText.h"

namespace ravo::print2 {

namespace {

using util::loglevel::kDetail;
using util::loglevel::kError;

// The names set or read at every field (or element) are made once with their keys: the stores then neither
// hash them nor make them from a literal at each call.
const VariableName& firstFieldFlag() {
    // Holds 1 until the first field has been handled, then 0. A missing variable counts as 0, so a
    // field outside such a block gets no extra space.
    static const VariableName name("setzeAbstandVorErstemFeld");
    return name;
}
const VariableName& spacingVariable() {
    static const VariableName name("layout.pdf.zeilenabstand.erstesFeldImBlock");
    return name;
}
const VariableName& yearVariable() {
    static const VariableName name("export.meta.veranlagungszeitraum");
    return name;
}
const VariableName& dusoMarkVariable() {
    static const VariableName name("k_duso_markierung");
    return name;
}
const VariableName& spacingBefore() {
    // Written by onField only while the first-field flag is 1; for later fields it is not touched.
    static const VariableName name("haru.platzDavor");
    return name;
}
// The field's variables the template prints.
struct FieldVariables {
    VariableName sachbereichKey{getPrintOutput_VAR_FIELD_SBKEY()};
    VariableName sachbereich{getPrintOutput_VAR_FIELD_SB()};
    VariableName dusoMark{getPrintOutput_VAR_FIELD_DUSOMARKIERUNG()};
    VariableName value{getPrintOutput_VAR_FIELD_VALUE()};
    VariableName kennzahl{getPrintOutput_VAR_FIELD_KZ()};
    VariableName kennzahlValue{getPrintOutput_VAR_FIELD_KZVALUE()};
};
const FieldVariables& fieldVariables() {
    // Built at the first call and not during static initialisation, because the members ask other
    // functions for their names and the order between translation units is not fixed.
    static const FieldVariables names;
    return names;
}
const VariableName& lastSachbereich() {
    // Shared by the two hooks of ErklIteratorAttendant, which must write the same global variable.
    static const VariableName name(getContext_KEY_LETZTER_SB());
    return name;
}
constexpr char kDefaultSpacing[] = "5";
constexpr char kNoLocalStore[] = "Kein lokaler Gueltigkeitsbereich fuer Variablen verfuegbar - Abbruch";

// The part of a field id after its last "/" (the whole id without one).
std::string fieldNumberOf(const std::string& id) {
    // "a/6000602" gives "6000602"; an id that ends in "/" gives an empty text.
    const auto slash = id.rfind('/');
    return slash == std::string::npos ? id : id.substr(slash + 1);
}

}  // namespace

// The result in out may be used only after true. A null state, a refused scope and a store that
// comes back null are treated alike, so callers need a single test.
bool BasicIteratorAttendant::getScopeVariables(FormatState* state, int scope,
                                               BaseIntrusivePtr<FormatStateVariables>& out) {
    if (state != nullptr && state->getVariables(scope, out) && out) return true;
    util::writeLog(kError, "Kann auf den Variablenspeicher mit Gueltigkeitsbereich " + util::toText(scope) +
                               " nicht zugreifen - wird ignoriert!");
    return false;
}

bool BasicIteratorAttendant::findDataSetService(FormatState* state, BaseIntrusivePtr<DataSetServiceRaVoDataImpl>& out) {
    const std::string& name = DataSetServiceRaVoDataImpl::getDataSetServiceName();
    BaseIntrusivePtr<BaseObject> service;
    if (state != nullptr && state->getService(name, service)) {
        // The service is found by name as a general object, so the cast decides whether it is the
        // expected type. Another type under that name leaves out null and is reported as if
        // nothing had been found.
        out = dynamicPointerCast<DataSetServiceRaVoDataImpl>(service);
        if (out) return true;
    }
    util::writeLog(kError, "Kann Service " + name + " zum Zugriff auf RaVoData nicht auffinden - wird ignoriert");
    return false;
}

std::string BasicIteratorAttendant::readVeranlagungszeitraum(FormatState* state) {
    BaseIntrusivePtr<FormatStateVariables> local;
    std::string year;
    if (!getScopeVariables(state, SCOPE_LOCAL, local) ||
        !local->getStringVariable(yearVariable(), year)) {
        // Guarantees an empty year on failure, whatever the read may have left in the string.
        year.clear();
    }
    return year;
}

void BasicIteratorAttendant::setFirstFieldFlag(FormatStateVariables& store) {
    store.setIntVariable(firstFieldFlag(), 1);
}

void BasicIteratorAttendant::onBlockBegin(FormatState* state) {
    BaseIntrusivePtr<FormatStateVariables> local;
    // Tested here and not through getScopeVariables, because this hook logs its own text for a
    // missing local store.
    if (state == nullptr || !state->getVariables(SCOPE_LOCAL, local) || !local) {
        util::writeLog(kError, kNoLocalStore);
        return;
    }
    setFirstFieldFlag(*local);
}

void BasicIteratorAttendant::onMziBegin(FormatState* state, FormatTemplateInstanceAbstract* /*instance*/, int mzi) {
    BaseIntrusivePtr<FormatStateVariables> local;
    if (!getScopeVariables(state, SCOPE_LOCAL, local)) return;
    static const VariableName row("mzibereich.aktuellerMZI");
    local->setStringVariable(row, util::toText(mzi));
    // Raised for each row, so the first field of every row gets the extra space and not just that
    // of the group.
    setFirstFieldFlag(*local);
}

void BasicIteratorAttendant::onUntersachbereichBegin(FormatState* state, FormatTemplateInstanceAbstract* /*instance*/,
                                                     int usb) {
    BaseIntrusivePtr<FormatStateVariables> local;
    if (!getScopeVariables(state, SCOPE_LOCAL, local)) return;
    static const VariableName instanceNumber("untersachbereich.aktuellerUSB");
    // Only the number is recorded; unlike a block or a row, a sub-area does not raise the
    // first-field flag.
    local->setStringVariable(instanceNumber, util::toText(usb));
}

void BasicIteratorAttendant::onVordruckBegin(FormatState* state, FormatTemplateInstanceAbstract* instance, int lfdNr) {
    BaseIntrusivePtr<FormatStateVariables> local;
    if (!getScopeVariables(state, SCOPE_LOCAL, local)) return;
    static const VariableName number("vordrucknr");
    static const VariableName formName("vordruck.name");
    local->setStringVariable(number, util::toText(lfdNr));
    const FormatTemplate* element = instance != nullptr ? instance->getTemplate() : nullptr;
    // Written even without a template, as an empty text, so the name of an earlier form cannot
    // remain in this store.
    local->setStringVariable(formName, element != nullptr ? element->getName() : std::string());
}

void BasicIteratorAttendant::onField(FormatState* state, FormatTemplateInstanceAbstract* /*instance*/,
                                     DataField* field) {
    BaseIntrusivePtr<FormatStateVariables> local;
    // The store is tested before the field, so a missing store is logged even when the field is
    // null.
    if (state == nullptr || !state->getVariables(SCOPE_LOCAL, local) || !local) {
        util::writeLog(kError, kNoLocalStore);
        return;
    }
    if (field == nullptr) return;
    const std::string& id = field->getId();
    char contextId[24];
    // 24 characters hold any 64-bit integer, which needs at most 20 with its sign, so the error
    // code of to_chars is not looked at.
    const auto idEnd = std::to_chars(std::begin(contextId), std::end(contextId), local->getContextId()).ptr;
    // compose returns a reference to the attendant's one buffer. Each line must be logged before
    // the next call, and two calls in one expression would show the same text.
    util::writeLog(kDetail, compose("Befuellung des Contexts mit Context-ID=",
                                    std::string_view(contextId, static_cast<std::size_t>(idEnd - contextId)),
                                    "mit Werten aus Feld mit Kennung = ", id));

    // Extra space before the first field of a block (or of a row of a multi-row group).
    std::int32_t first = 0;
    if (local->getIntVariable(firstFieldFlag(), first) && first == 1) {
        std::string spacing;
        // The page description may define the distance. Without a definition the default "5" is
        // used and a detail line says so, which is not treated as an error.
        if (!local->getStringVariable(spacingVariable(), spacing)) {
            spacing = kDefaultSpacing;
            util::writeLog(kDetail, std::string("Abstandswert nicht als Variable '") + spacingVariable().text() +
                                        "' in der Seitenbeschreibung definiert - ignoriere und benutze Default: " +
                                        kDefaultSpacing);
        }
        local->setStringVariable(spacingBefore(), spacing);
        BaseIntrusivePtr<FormatStateVariables> enclosing;
        // Lowered in the enclosing store and not in the field's own, because the following fields
        // have to see the change. Without this step they would count as first fields too.
        if (state->getParentVariables(SCOPE_LOCAL, enclosing) && enclosing)
            enclosing->setIntVariable(firstFieldFlag(), 0);
    }

    const FieldVariables& names = fieldVariables();
    static const std::string kNoSachbereichKey = "99";
    // The key is "99" for every field, whether or not it has a Sachbereich; only the text variable
    // below depends on that.
    local->setStringVariable(names.sachbereichKey, kNoSachbereichKey);
    if (field->hasSachbereich()) {
        local->setStringVariable(names.sachbereich, field->getSachbereich());
        util::writeLog(kDetail, compose("\t", names.sachbereich.text(), "\t:\t", field->getSachbereich()));
    } else {
        util::writeLog(kDetail, compose("Kein Sachbereich fuer Feld mit ID=", id, " gesetzt"));
    }

    std::string mark;
    // The definition is looked up only for a field that carries the mark, so templates without
    // marked fields need not define it and log nothing.
    if (field->hasDusoMarkierung() && !local->getStringVariable(dusoMarkVariable(), mark)) {
        mark.clear();
        util::writeLog(kError, "Keine Definition fuer \"" + dusoMarkVariable().text() + "\" gefunden");
    }
    // Stored for unmarked fields as well, as an empty text, so that no mark is carried over from
    // another field.
    local->setStringVariable(names.dusoMark, mark);

    std::string formatted;
    std::string kennzahlText;
    // A virtual call: a derived attendant can replace the text of single fields. Both texts come
    // from this one call, although the second is stored only if the field has a Kennzahl.
    formatFieldValue(state, BaseIntrusivePtr<DataField>(field), formatted, &kennzahlText);
    local->setStringVariable(names.value, formatted);

    if (field->hasKennzahl()) {
        local->setStringVariable(names.kennzahl, field->getKennzahl());
        util::writeLog(kDetail, compose("\t", names.kennzahl.text(), "\t:\t", field->getKennzahl()));
        local->setStringVariable(names.kennzahlValue, kennzahlText);
    } else {
        util::writeLog(kDetail, compose("Keine Kennzahl fuer Feld mit ID=", id, " gesetzt"));
    }
}

void BasicIteratorAttendant::formatFieldValue(FormatState* state, BaseIntrusivePtr<DataField> field,
                                              std::string& formatted, std::string* kennzahlWert) {
    using businesslogic::formatter::FieldContext;
    using businesslogic::formatter::FormatterRegistry;
    // A null field gives an empty value and leaves kennzahlWert as the caller passed it.
    if (!field) {
        formatted.clear();
        return;
    }
    // The formatter belongs to the registry, which lives as long as the program, so a reference is
    // enough.
    const auto& formatter = FormatterRegistry::instance().getFormatter(field->getFormatName());
    FieldContext context;
    context.dataField = field.get();
    context.formatState = state;
    // The year is read only for formatters that declare a use for it, which spares the other
    // fields a lookup. A formatter that reads the year must therefore answer true here, or it does
    // not get it from this method.
    if (formatter.usesAssessmentYear()) {
        context.setVeranlagungszeitraum(readVeranlagungszeitraum(state));
    } else {
        // Not read, but a missing store is reported as when it is.
        BaseIntrusivePtr<FormatStateVariables> local;
        (void)getScopeVariables(state, SCOPE_LOCAL, local);
    }
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    if (findDataSetService(state, service)) {
        context.printDaten = service->getPrintDaten();
    } else {
        // Not a reason to stop: the field is still formatted, and the formatters that use the
        // print data test it for null.
        util::writeLog(kError, "DataSetService nicht gefunden - wird ignoriert");
    }
    formatted = formatter.format(context, kennzahlWert);
}

std::string BasicIteratorAttendant::getRechtsformText(BaseIntrusivePtr<DataField> field) {
    const std::string value = field ? field->getValue() : std::string();
    // A null field counts as an empty value. Text that is no integer never reaches the table and
    // prints as the unknown key.
    if (!util::isIntegerText(value)) return keytexts::kSchluesselUnbekannt;
    return keytexts::rechtsformText(util::parseIntOrDefault(value, 0));
}

std::string BasicIteratorAttendant::getReligionText(FormatState* state, BaseIntrusivePtr<DataField> field,
                                                    int veranlagungsjahr) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    // The service is fetched before the key is looked at, so without it the result is empty even
    // for keys that the table alone could answer.
    if (!findDataSetService(state, service)) return std::string();
    const std::string key = field ? field->getValue() : std::string();
    const std::string number = fieldNumberOf(field ? field->getId() : std::string());
    util::writeLog(kDetail, "Veranlagerungszeitraum fuer Religion: " + util::toText(veranlagungsjahr));
    // The free text sits in another field, whose number is derived from the last part of this
    // field's id.
    const std::string companion = keytexts::freeReligionFieldNumber(number);
    util::writeLog(kDetail, "Religionskey wird ersetzt");
    // Compared as text, so only exactly "10" takes this way.
    if (key == "10") {
        util::writeLog(kDetail, "freieReligionField gelesen.");
        BaseIntrusivePtr<DataField> freeText;
        // Each condition guards the next: no search without a companion number, and no access to a
        // field that was not found. A field that is found but empty prints as empty, without the
        // fallback below.
        if (!companion.empty() && service->findDataField(companion, freeText) && freeText) return freeText->getValue();
        // The fallback follows the spelling of the year: 2011 prints "sonstige", 2012 prints
        // "Sonstige".
        return veranlagungsjahr >= 2012 ? "Sonstige" : "sonstige";
    }
    return keytexts::religionText(key, veranlagungsjahr);
}

void ErklIteratorAttendant::onFieldEnd(FormatState* state, FormatTemplateInstanceAbstract* /*instance*/,
                                       DataField* field) {
    // A field without a Sachbereich leaves the recorded one standing, so it does not look like a
    // change between two fields of the same Sachbereich.
    if (field == nullptr || !field->hasSachbereich()) return;
    BaseIntrusivePtr<FormatStateVariables> globals;
    if (!getScopeVariables(state, SCOPE_GLOBAL, globals)) return;
    // Kept in the global store because the value must outlast the field's local one and be there
    // when the next field is reached.
    globals->setStringVariable(lastSachbereich(), field->getSachbereich());
    util::writeLog(kDetail, compose("Setze >", lastSachbereich().text(), "< auf >", field->getSachbereich(), "<"));
}

void ErklIteratorAttendant::onUntersachbereichBegin(FormatState* state, FormatTemplateInstanceAbstract* instance,
                                                    int usb) {
    // The base step records the running number. It has its own store test, so the reset below is
    // still tried if the local store is missing.
    BasicIteratorAttendant::onUntersachbereichBegin(state, instance, usb);
    BaseIntrusivePtr<FormatStateVariables> globals;
    if (!getScopeVariables(state, SCOPE_GLOBAL, globals)) return;
    // No Sachbereich is empty: the participant's first one differs from it.
    globals->setStringVariable(lastSachbereich(), std::string());
}

}  // namespace ravo::print2
