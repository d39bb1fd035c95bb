/*
 * Holds the tests that the print conditions are put together from. getDataSetService and
 * getGlobaleVariablen fetch what a condition needs from the print state; when it is missing they
 * log an error and return false, which the tests here turn into a false answer. The field tests
 * take a field that may be null and treat null as "no". requireDataItem is the strict way to get
 * the field, as it throws instead. Nothing here writes to the print state, so the order in which
 * conditions are evaluated does not matter to these tests.
 */
#include "comp/ravozal2/print/expressions/Basic_Bedingung.h"

#include "comp/ravozal2/print/PrintExceptions.h"
#include "ravo/print2/PrintNames.h"
#include "util/Convert.h"
#include "util/Logger.h"

namespace ravo::print2 {

namespace {

using util::loglevel::kDetail;
using util::loglevel::kError;

// The fallback of printModeOf when the store defines no print mode.
constexpr int kPrintModePreview = 1;

}  // namespace

bool Basic_Bedingung::getDataSetService(FormatState* state, BaseIntrusivePtr<DataSetServiceRaVoDataImpl>& out) {
    const std::string& name = DataSetServiceRaVoDataImpl::getDataSetServiceName();
    BaseIntrusivePtr<BaseObject> service;
    if (state != nullptr && state->getService(name, service)) {
        // A service registered under the name but of another type becomes null here and is
        // reported like a missing one. out may be used only after a true result.
        out = dynamicPointerCast<DataSetServiceRaVoDataImpl>(service);
        if (out) return true;
    }
    util::writeLog(kError,
                   "Kann Service " + name + " zum Zugriff auf RaVoData nicht auffinden - Bedingung wird ignoriert");
    return false;
}

bool Basic_Bedingung::getGlobaleVariablen(FormatState* state, int scope, BaseIntrusivePtr<FormatStateVariables>& out) {
    // Also checks the pointer itself, so true guarantees a store that can be dereferenced.
    if (state != nullptr && state->getVariables(scope, out) && out) return true;
    util::writeLog(kError, "Kann auf den Variablenspeciher mit Gueltigkeitsbereich " + util::toText(scope) +
                               " nicht zugreifen - Bedingung wird ignoriert!");
    return false;
}

BaseIntrusivePtr<DataField> Basic_Bedingung::currentField(const DataSetServiceRaVoDataImpl& service) {
    BaseIntrusivePtr<DataField> field;
    // Reset so that null is the one sign of "no field", whatever the failed call left in the
    // pointer.
    if (!service.getCurrentDataField(field)) field.reset();
    return field;
}

BaseIntrusivePtr<DataField> Basic_Bedingung::requireDataItem(const DataSetServiceRaVoDataImpl& service,
                                                             const char* file, int line) {
    BaseIntrusivePtr<DataField> field = currentField(service);
    // The cast yields null for a null field too, so callers get a non-null data item or the
    // exception.
    if (dynamic_cast<DataItemDataField*>(field.get()) == nullptr) {
        throw IllegalStateException("DataField scheint nicht vom Typ DataItemDataField zu sein!", file, line);
    }
    return field;
}

// Accepts null, so the result of currentField can be passed in directly.
bool Basic_Bedingung::hatKennzahl(BaseIntrusivePtr<DataField> field) {
    if (!field) {
        util::writeLog(kDetail, "keine Daten vorhanden");
        return false;
    }
    if (field->hasKennzahl()) {
        util::writeLog(kDetail, "eine kennzahl vorhanden ");
        return true;
    }
    return false;
}

bool Basic_Bedingung::hatMzi1(BaseIntrusivePtr<DataField> field) {
    if (!field) {
        util::writeLog(kDetail, "keine Daten vorhanden");
        return false;
    }
    // Asked before getMzi, so that a field without the value is not compared. A value of 2 gives
    // false, like a field that has none.
    if (!field->hasMzi()) {
        util::writeLog(kDetail, "kein Mzi");
        return false;
    }
    if (field->getMzi() == 1) {
        util::writeLog(kDetail, "Mzi ist 1");
        return true;
    }
    return false;
}

bool Basic_Bedingung::hatUsb(BaseIntrusivePtr<DataField> field, FormatState* state) {
    if (!field) {
        util::writeLog(kDetail, "keine Daten vorhanden");
        return false;
    }
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    BaseIntrusivePtr<FormatStateVariables> globals;
    if (!getDataSetService(state, service) || !getGlobaleVariablen(state, SCOPE_GLOBAL, globals)) return false;
    // These document types print no sub-areas, so the answer is false even for a field that has
    // one.
    if (isSpecialDocumentType(*globals)) return false;
    return hatUsbOhnePruefung(*field);
}

// Takes a reference, so the caller must have ruled out a null field.
bool Basic_Bedingung::hatUsbOhnePruefung(const DataField& field) {
    if (field.hasUntersachbereich()) {
        util::writeLog(kDetail, "hat USB");
        return true;
    }
    util::writeLog(kDetail, "hat kein USB");
    return false;
}

// Compares the current field's Sachbereich with the last one kept in the global store: last "12"
// and current "13" give true, "12" and "12" give false. The last value is only read here, not
// updated.
bool Basic_Bedingung::istSachbereichswechsel(FormatState* state) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    BaseIntrusivePtr<FormatStateVariables> globals;
    if (!getDataSetService(state, service) || !getGlobaleVariablen(state, SCOPE_GLOBAL, globals)) return false;
    const BaseIntrusivePtr<DataField> field = currentField(*service);
    if (!field) {
        util::writeLog(kDetail, "keine Daten vorhanden");
        return false;
    }
    if (!field->hasSachbereich()) {
        util::writeLog(kDetail, "Kein aktueller Sachbereich");
        return false;
    }
    std::string last;
    // With no earlier Sachbereich the first one counts as a change. A field without any
    // Sachbereich has already been answered with false above.
    if (!globals->getStringVariable(getContext_KEY_LETZTER_SB(), last)) {
        util::writeLog(kDetail, "Kein vorangangener Sachbereich");
        return true;
    }
    util::writeLog(kDetail, "Letzter Sachbereich ist=" + last);
    if (field->getSachbereich() == last) return false;
    util::writeLog(kDetail, "Aktueller Sachbereich ist=" + field->getSachbereich());
    return true;
}

// Callers cannot tell an undefined variable from an empty one; where that matters,
// getStringVariable has to be asked directly.
std::string Basic_Bedingung::textOf(const FormatStateVariables& store, const std::string& name) {
    std::string value;
    if (!store.getStringVariable(name, value)) value.clear();
    return value;
}

int Basic_Bedingung::printModeOf(const FormatStateVariables& store) {
    std::int32_t mode = kPrintModePreview;
    // Set again in case the failed read changed mode.
    if (!store.getIntVariable(getRAVOPRINT2_CONTEXT_PRINT_MODE(), mode)) mode = kPrintModePreview;
    return mode;
}

bool Basic_Bedingung::isSpecialDocumentType(const FormatStateVariables& store) {
    static const std::string name = "export.dokument.typ";  // made once, not at each condition
    std::string type;
    if (!store.getStringVariable(name, type)) return false;
    // The comparison is exact, so "fzd" does not match. An undefined type counts as an ordinary
    // document.
    return type == "FZD" || type == "FZDoMStB" || type == "KEeU";
}

}  // namespace ravo::print2
