// The base fixation's evaluation: signature state, test mark, operating mode,
// program version, hash code, transmission time, field and debug variables
// and the print mode.

#include "comp/ravozal2/print/fixations/BaseFixation2.h"

#include "comp/ravozal2/print/fixations/FixationSupport.h"
#include "ravo/plugin2/iface/IPrintDaten.h"
#include "ravo/print2/DataField.h"
#include "ravo/print2/PrintException.h"
#include "ravo/print2/PrintNames.h"
#include "util/Convert.h"
#include "util/Logger.h"
#include "util/RavoDate.h"
#include "util/TextUtil.h"

namespace ravo::print2::businesslogic {

namespace {

using fixation::setText;
using fixation::textOf;
using fixation::transferRecordOf;
using util::loglevel::kDetail;
using util::loglevel::kError;
using util::loglevel::kWarning;

constexpr char kSource[] = "BaseFixation2";
// Lives in the global store, where exportSignatureState sets it only when it is not yet defined.
constexpr char kIstSigniert[] = "export.steuerfall.istSigniert";
constexpr char kBetriebsmodus[] = "export.ravoprint.betriebsmodus";
// The number the caller gives; exportOperatingMode turns it into the text stored under
// kBetriebsmodus.
constexpr char kBetriebsmodusEingabe[] = "ravo.betriebsmodus";
constexpr char kKeineSteuerfalldaten[] =
    "Keine Steuerfalldaten vorhanden. Besteht eine RaVoData Anbindung? Klasse nicht funktionsfaehig!";

}  // namespace

// A defined value outside 0 to 3 is returned unchanged, and exportPrintMode then reports it as
// invalid.
int BaseFixation2::readPrintMode(const FormatStateVariables& globals) {
    std::int32_t mode = kDruckmodusUnbekannt;
    // The mode is set again on failure, so the result does not depend on what the getter leaves in
    // it.
    if (!globals.getIntVariable(getRAVOPRINT2_CONTEXT_PRINT_MODE(), mode)) mode = kDruckmodusUnbekannt;
    return mode;
}

// Service, print data and global store are all checked before the first export, so a missing one
// stops the run with no variable written. The steps then write to two places: signature state and
// operating mode go into the global store, the other results into exportVariables.
void BaseFixation2::evaluate(FormatState* state, std::list<std::string> /*exportVariableNames*/,
                             SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    if (!getDataSetService(state, service)) {
        throw PrintException("DataSetService nicht vorhanden - BaseFixation wird abgebrochen", kSource, __LINE__);
    }
    // The pointer is used by several steps below and is not released here.
    plugin2::iface::IPrintDaten* printData = service->getPrintDaten();
    if (printData == nullptr) {
        throw PrintException(
            "Keine Steuerfalldaten vorhanden. Besteht eine RaVoData Anbindung? Klasse nicht funktionsfaehig - "
            "BaseFixation wird abgebrochen",
            kSource, __LINE__);
    }
    BaseIntrusivePtr<FormatStateVariables> globals;
    if (!getVariables(state, SCOPE_GLOBAL, globals) || !globals) {
        throw PrintException("Keine globalen Variablen gefunden - BaseFixation wird abgebrochen", kSource, __LINE__);
    }
    // Must come after the null check above, because isSigned throws when it gets no print data.
    exportSignatureState(globals, printData);
    exportTestMark(service, exportVariables);
    exportOperatingMode(state, globals);
    exportProgramVersion(printData, globals, classVariables, exportVariables);
    // The record may be null; the hash code is then empty and exportHashCode sets nothing.
    const ITransferRecord* record = transferRecordOf(printData);
    exportHashCode(record != nullptr ? record->getHashCode() : std::string(), exportVariables);
    exportTransmissionTime(printData, exportVariables);
    // Both lists share one routine and one name prefix; they differ only in the flag that marks
    // the fields of the second list as optional.
    exportFieldVariables(state, classVariables, exportVariables, "feldvariablen.feldids", false);
    exportFieldVariables(state, classVariables, exportVariables, "feldvariablen.feldids.optional", true);
    exportDebugVariables(state, exportVariables, "RavoPrintDebugVariable");
    exportPrintMode(readPrintMode(*globals), exportVariables);
    setText(exportVariables, "export.meta.copyright", "");
}

void BaseFixation2::evaluateAfterLayout(FormatState* /*state*/) {}

// Null print data throws, while print data without a transfer record merely counts as not signed.
bool BaseFixation2::isSigned(plugin2::iface::IPrintDaten* printData) {
    if (printData == nullptr) {
        util::writeLog(kError, "Kein Steuerfall übergeben!");
        throw PrintException("Kein Steuerfall übergeben! - Abbruch.", kSource, __LINE__);
    }
    const ITransferRecord* record = transferRecordOf(printData);
    util::writeLog(kDetail,
                   "Steuerfall Versandart: " + (record != nullptr ? record->getShippingKind() : std::string()));
    return record != nullptr && record->isSigned();
}

// The first value wins: a state already in the global store is kept, even when the transfer record
// says something else.
void BaseFixation2::exportSignatureState(BaseIntrusivePtr<FormatStateVariables>& globals,
                                         plugin2::iface::IPrintDaten* printData) {
    // The qualified call runs this class's isSigned even when a derived class overrides it. It
    // stands before the test for an existing value, so null print data throws in either case.
    const bool signedCase = BaseFixation2::isSigned(printData);
    if (globals->isDefined(kIstSigniert)) {
        util::writeLog(kDetail, "Ausdruck gilt bereits als signiert: " + textOf(*globals, kIstSigniert));
        return;
    }
    const ITransferRecord* record = transferRecordOf(printData);
    util::writeLog(kDetail,
                   "Steuerfall Versandart: " + (record != nullptr ? record->getShippingKind() : std::string()));
    globals->setStringVariable(kIstSigniert, signedCase ? "ja" : "nein");
    util::writeLog(kDetail, signedCase ? "Ausdruck gilt als signiert" : "Ausdruck gilt als nicht signiert");
}

// Without a service or a transfer record the mark is empty. It is still exported, and the case
// counts as no test case.
void BaseFixation2::exportTestMark(BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service,
                                   SimplyTypedMap* exportVariables) {
    const ITransferRecord* record = service ? transferRecordOf(service->getPrintDaten()) : nullptr;
    const std::string mark = record != nullptr ? record->getTestMark() : std::string();
    setText(exportVariables, "datensatz.testmerker", mark);
    const std::string producer = record != nullptr ? record->getProducerId() : std::string();
    util::writeLog(kDetail, "Testmerker: " + mark);
    util::writeLog(kDetail, "Hersteller: " + producer);
    // The mark is compared as text: empty, "0" and nine zeros mean no test, while a mark such as
    // "1" gives "ja".
    const bool testCase = !mark.empty() && mark != "0" && mark != "000000000";
    util::writeLog(kDetail, testCase ? "Steuerfall ist ein Testfall" : "Steuerfall ist kein Testfall");
    setText(exportVariables, "export.steuerfall.istTestfall", testCase ? "ja" : "nein");
}

// Settles the operating mode in this order: a mode already stored, then the given number, then
// "client" as the default. The hooks onClientMode and onServerMode run only in the call that
// stores the mode.
void BaseFixation2::exportOperatingMode(FormatState* state, BaseIntrusivePtr<FormatStateVariables>& globals) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    // Only the presence of the service is tested; the mode itself comes from the global store.
    if (!getDataSetService(state, service)) {
        throw PrintException("DataSetService nicht vorhanden - exportOperatingMode wird abgebrochen", kSource,
                             __LINE__);
    }
    // Returning here also skips the hooks, so a second call has no further effect.
    if (globals->isDefined(kBetriebsmodus)) return;
    std::string given;
    if (globals->getStringVariable(kBetriebsmodusEingabe, given)) {
        // The default 0 matches neither 1 nor 2, so text that gives no number ends as "unbekannt".
        const std::int32_t n = util::parseIntOrDefault(given, 0);
        std::string mode;
        if (n == 1) {
            mode = "server";
            // Stored before the hook is called, so an override of onServerMode already finds the
            // mode in the global store.
            globals->setStringVariable(kBetriebsmodus, mode);
            onServerMode(globals);
        } else if (n == 2) {
            mode = "client";
            globals->setStringVariable(kBetriebsmodus, mode);
            onClientMode(globals);
        } else {
            // An unknown number is logged and stored but calls no hook. The print goes on.
            mode = "unbekannt";
            globals->setStringVariable(kBetriebsmodus, mode);
            util::writeLog(kError, "Unbekannter Betriebsmodus von ravoprint: " + util::toText(n));
        }
        util::writeLog(kDetail, "RaVoPrint Betriebsmodus: " + mode);
        return;
    }
    // A missing input is only a warning and is treated like the number 2, including the call of
    // the client hook.
    util::writeLog(kWarning, std::string("Betriebsmodus per Variable ") + kBetriebsmodusEingabe +
                                 " NICHT angegeben - Annahme: Client - Betrieb");
    globals->setStringVariable(kBetriebsmodus, "client");
    onClientMode(globals);
}

// Empty hook that a derived class can override; it receives the global store with the mode already
// set.
void BaseFixation2::onClientMode(BaseIntrusivePtr<FormatStateVariables>& /*globals*/) {}

void BaseFixation2::onServerMode(BaseIntrusivePtr<FormatStateVariables>& /*globals*/) {}

// Builds the version line from three global variables. With engine version "1, 2, 3, 0", plug-in
// name "checkAbc" and plug-in version "4, 5, 6, 0" the text is "gedruckt mit RaVo-Print 1.2.3/Abc
// 4.5.6".
void BaseFixation2::exportProgramVersion(plugin2::iface::IPrintDaten* printData,
                                         BaseIntrusivePtr<FormatStateVariables>& globals,
                                         SimplyTypedMap* /*classVariables*/, SimplyTypedMap* exportVariables) {
    // Print data and print settings may each be null; the footer is then left out and the version
    // line is still exported.
    const IPrintSettings* settings = printData != nullptr ? printData->getDruckeinstellungen() : nullptr;
    const std::string footer = settings != nullptr ? settings->getFooterText() : std::string();
    // An empty footer is not written, so a value the variable already has stays in place.
    if (!footer.empty()) setText(exportVariables, "export.meta.fusstext", footer);
    const std::string engine = textOf(*globals, "ravo.print.ravoPrintVersion");
    const std::string name = textOf(*globals, "ravo.print.PluginName");
    const std::string version = textOf(*globals, "ravo.print.PluginVersion");
    const std::string v = normalizeVersion(version);
    const std::string n = stripCheckPrefix(name);
    const std::string e = normalizeVersion(engine);
    setText(exportVariables, "export.meta.programmversion", "gedruckt mit RaVo-Print " + e + "/" + n + " " + v);
}

std::string BaseFixation2::normalizeVersion(const std::string& version) {
    const auto lastComma = version.rfind(',');
    std::string text = lastComma == std::string::npos ? version : version.substr(0, lastComma);
    text = util::replaceAll(text, ",", ".");
    return util::replaceAll(text, " ", "");
}

std::string BaseFixation2::stripCheckPrefix(const std::string& name) {
    // Searching backwards from position 0 can match only at the start of the name, and 5 is the
    // length of "check". The test is case-sensitive, so "CheckAbc" stays as it is.
    return name.rfind("check", 0) == 0 ? name.substr(5) : name;
}

// An empty hash code leaves the variable untouched instead of setting it to an empty text.
void BaseFixation2::exportHashCode(const std::string& hashCode, SimplyTypedMap* exportVariables) {
    if (!hashCode.empty()) setText(exportVariables, "export.hashcode", hashCode);
}

// Null print data is logged as an error, a missing time only as a detail; in both cases neither
// variable is set.
void BaseFixation2::exportTransmissionTime(plugin2::iface::IPrintDaten* printData, SimplyTypedMap* exportVariables) {
    if (printData == nullptr) {
        util::writeLog(kError, "Steuerfall ist nicht gesetzt!");
        return;
    }
    const ITransferRecord* record = transferRecordOf(printData);
    const std::string time = record != nullptr ? record->getTransmissionTime() : std::string();
    if (time.empty()) {
        util::writeLog(kDetail, "Uebermittlungszeitpunkt nicht gesetzt!");
        return;
    }
    util::RavoDate value;
    // The result of the parse is not looked at; the tests on the formatted texts below decide what
    // is exported. Date and clock are tested apart, so one can be set without the other.
    static_cast<void>(value.parseCompact(time));
    const std::string date = value.format("%d.%m.%Y");
    if (!date.empty()) setText(exportVariables, "export.meta.datenuebermittlung.datum", date);
    const std::string clock = value.format("%H:%M:%S");
    if (!clock.empty()) setText(exportVariables, "export.meta.datenuebermittlung.zeit", clock);
}

// The list is a comma-separated text in the class variables. With prefix "p." and list "a,b" the
// fields a and b are exported as "p.a" and "p.b".
void BaseFixation2::exportFieldVariables(FormatState* state, SimplyTypedMap* classVariables,
                                         SimplyTypedMap* exportVariables, const std::string& listName, bool optional) {
    std::string list;
    // A list that is not configured is normal and ends the step without a log entry.
    if (classVariables == nullptr || !classVariables->getStringVariable(listName, list)) return;
    const std::string prefix = textOf(classVariables, "prefix.feldvariablen");
    for (const std::string& fieldId : PrintUtil_splitStringX(list, ",")) {
        // The return value is dropped, so a field reported as not exported does not keep the next
        // ones from being tried.
        static_cast<void>(exportDataField(state, fieldId, exportVariables, prefix + fieldId, optional, ""));
    }
}

// Walks through the fields debugName.1, debugName.2 and so on, and exports each under the name its
// own property set gives. A missing service or global store ends the step silently, missing print
// data with a log entry.
void BaseFixation2::exportDebugVariables(FormatState* state, SimplyTypedMap* exportVariables,
                                         const std::string& debugName) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    if (!getDataSetService(state, service)) return;
    if (service->getPrintDaten() == nullptr) {
        util::writeLog(kError, kKeineSteuerfalldaten);
        return;
    }
    BaseIntrusivePtr<FormatStateVariables> globals;
    if (!getVariables(state, SCOPE_GLOBAL, globals) || !globals) return;
    // The data decide the names of these variables: they exist only in the debug print mode.
    if (readPrintMode(*globals) != kDruckmodusDebug) {
        util::writeLog(kDetail,
                       "Debug-Variablen wurden nicht gesetzt, da diese Funktionalitaet nur im Druckmodus >DEBUG< "
                       "moeglich ist!");
        return;
    }
    // The numbers must run from 1 without a gap, because the first number with no field ends the
    // loop: with fields 1, 2 and 4, field 4 is never reached.
    for (unsigned int i = 1;; ++i) {
        BaseIntrusivePtr<DataField> field;
        if (!service->findDataField(debugName + "." + util::toText(i), field) || !field) break;
        // The raw pointer stays valid only while field holds its reference, which is until the end
        // of this pass.
        auto* item = dynamic_cast<DataItemDataField*>(field.get());
        if (item == nullptr) {
            util::writeLog(kError,
                           "Fehler: aufruf mit DataField, das keine DataItem ist! Dieser Iterator kann nur mit dem "
                           "neuen Data API benutzt werden!");
            // A field of the wrong kind is skipped and the search goes on with the next number,
            // unlike a missing field, which ends it.
            continue;
        }
        const BaseIntrusivePtr<DataItemPropertySet> properties = item->getPropertySet();
        DataItemProperty property;
        // debugName serves a second time here, as the name of the property that holds the
        // variable's name. A property text "x" on an item with value "5" exports x with the value
        // "5".
        if (properties && properties->getProperty(debugName, property)) {
            setText(exportVariables, property.textValue, item->getValue());
        } else {
            util::writeLog(kError, "Bei Feld mit ID >" + debugName + "< ist die Eigenschaft >" +
                                       (properties ? properties->describe() : std::string()) +
                                       "< nicht gesetzt.Konnte Wert nicht laden - Feld wird ignoriert");
        }
    }
}

// Every branch fills both texts, so the two variables are set for whatever number comes in.
void BaseFixation2::exportPrintMode(int printMode, SimplyTypedMap* exportVariables) {
    std::string mode;
    std::string notice;
    switch (printMode) {
        case kDruckmodusUnbekannt:
            mode = "UNKNOWN";
            notice = "Unbekannter Druckmodus";
            util::writeLog(kError, "Unbekannter Druckmodus");
            break;
        case kDruckmodusVorschau:
            mode = "PREVIEW";
            notice = "*** Vorschau ***";
            break;
        case kDruckmodusLive:
            mode = "LIVE";
            // A live print carries a single blank as its notice, not an empty text.
            notice = " ";
            break;
        case kDruckmodusDebug:
            mode = "DEBUG";
            notice = "*** Debugversion ***";
            break;
        // Reached by numbers outside 0 to 3, for example 7, and kept apart from 0, which stands
        // for a mode that is unknown or not defined.
        default:
            mode = "UNGUELTIG";
            notice = "Ungueltiger Druckmodus";
            util::writeLog(kError, "Ungueltiger Druckmodus");
            break;
    }
    setText(exportVariables, "export.druckmodus", mode);
    setText(exportVariables, "export.druckmodus.hinweis", notice);
}

}  // namespace ravo::print2::businesslogic
