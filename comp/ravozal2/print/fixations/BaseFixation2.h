#pragma once

// The base fixation: the print variables every declaration print shares. Its
// evaluate fills the global variables of the print run (signature state,
// operating mode) and the export variables of the fixation (test mark, print
// mode and its notice, footer and program version, hash code, transmission
// date and time, configured field variables and, in the debug print mode
// only, the data-driven debug variables). Further operations export
// declaration-level texts for a declaration fixation: tax office name,
// taxpayer names, sub-case kind, the insurance and signature block, the name
// of the output PDF, the tax number in print form, the assessment period and
// sender blocks.
//
// The class keeps no state; the declaration fixation creates one for each
// evaluation. Missing host objects, stores or template variables are logged
// and the step goes on with its default; only evaluate stops (with
// PrintException) when it has no data-set service, no print data or no global
// variables.

#include <array>
#include <list>
#include <string>

#include "ravo/print2/BaseObject.h"
#include "ravo/print2/DataSetServiceRaVoDataImpl.h"
#include "ravo/print2/FormatFixationExternalClass.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/RequestObjects.h"
#include "ravo/print2/SimplyTypedMap.h"

namespace ravo::plugin2::iface {
class IPrintDaten;
}

namespace ravo::print2::businesslogic {

// Field ids of a sender's name parts (entries 1 to 9 at positions 0 to 8).
struct AbsenderNameFields {
    std::array<std::string, 9> felder;
};

// Field ids of a sender's address (entries 1 to 8 at positions 0 to 7).
struct AbsenderAddressFields {
    std::array<std::string, 8> felder;
};

class BaseFixation2 : public FormatFixationExternalClass {
public:
    // Print modes as the engine gives them.
    static constexpr int kDruckmodusUnbekannt = 0;
    static constexpr int kDruckmodusVorschau = 1;
    static constexpr int kDruckmodusLive = 2;
    static constexpr int kDruckmodusDebug = 3;

    BaseFixation2() = default;
    ~BaseFixation2() override = default;

    void evaluate(FormatState* state, std::list<std::string> exportVariableNames, SimplyTypedMap* classVariables,
                  SimplyTypedMap* exportVariables) override;
    // Nothing to do after the layout.
    void evaluateAfterLayout(FormatState* state) override;

    // "Steuernummer " (class variable "prefix.steuernummer") and the tax
    // number's print form under the given name; false when the converter fails.
    virtual bool exportTaxNumber(ITaxNumberConverter* converter, const std::string& taxNumber,
                                 SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables,
                                 const std::string& variableName);
    // A sender block n from field ids under a common prefix.
    virtual bool exportAbsender(FormatState* state, SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables,
                                int n, std::string heading, unsigned kind, std::string fieldPrefix,
                                AbsenderNameFields name, AbsenderAddressFields address1, AbsenderAddressFields address2,
                                AbsenderAddressFields address3);
    // A sender block n from sixteen single field ids (f1 at position 0).
    virtual bool exportAbsenderByFieldIds(FormatState* state, SimplyTypedMap* classVariables,
                                          SimplyTypedMap* exportVariables, int n, const std::string& heading,
                                          const std::array<std::string, 16>& fieldIds);
    // Period text and year under the given name; always true.
    virtual bool exportAssessmentPeriod(SimplyTypedMap* exportVariables, const std::string& variableName,
                                        const std::string& year, const std::string& periodCode);
    // The transfer record's signed flag (logs the shipping kind).
    virtual bool isSigned(plugin2::iface::IPrintDaten* printData);
    // Insurance text (signed) or signature block (not signed).
    virtual void exportBlock103031(bool signedPrint, bool noticeFlag, const std::string& name1031Long,
                                   const std::string& name1031Short, const std::string& name1030Long,
                                   const std::string& name1030Short, const std::string& nameSignatureLine,
                                   SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables);
    // "export.steuernamen" from the fields the class variables name.
    virtual void exportTaxpayerNames(BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service,
                                     SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables);
    // "export.ravoprint.betriebsmodus" from "ravo.betriebsmodus", once per print state.
    virtual void exportOperatingMode(FormatState* state, BaseIntrusivePtr<FormatStateVariables>& globals);
    // Footer text and "export.meta.programmversion".
    virtual void exportProgramVersion(plugin2::iface::IPrintDaten* printData,
                                      BaseIntrusivePtr<FormatStateVariables>& globals, SimplyTypedMap* classVariables,
                                      SimplyTypedMap* exportVariables);
    virtual void onClientMode(BaseIntrusivePtr<FormatStateVariables>& globals);
    virtual void onServerMode(BaseIntrusivePtr<FormatStateVariables>& globals);
    // "1, 2, 3, 0" -> "1.2.3".
    [[nodiscard]] virtual std::string normalizeVersion(const std::string& version);
    // "checkAbc" -> "Abc".
    [[nodiscard]] virtual std::string stripCheckPrefix(const std::string& name);
    virtual void exportHashCode(const std::string& hashCode, SimplyTypedMap* exportVariables);
    // "export.meta.datenuebermittlung.datum" and ".zeit" from the transfer record.
    virtual void exportTransmissionTime(plugin2::iface::IPrintDaten* printData, SimplyTypedMap* exportVariables);
    // The debug variables of the data items; only in the debug print mode.
    virtual void exportDebugVariables(FormatState* state, SimplyTypedMap* exportVariables,
                                      const std::string& debugName);
    // "export.steuerfall.istSigniert", once per print state.
    virtual void exportSignatureState(BaseIntrusivePtr<FormatStateVariables>& globals,
                                      plugin2::iface::IPrintDaten* printData);
    // "datensatz.testmerker" and "export.steuerfall.istTestfall".
    virtual void exportTestMark(BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service, SimplyTypedMap* exportVariables);
    // "export.druckmodus" and "export.druckmodus.hinweis".
    virtual void exportPrintMode(int printMode, SimplyTypedMap* exportVariables);
    // The fields the class variable listName lists, under "prefix.feldvariablen" + id.
    virtual void exportFieldVariables(FormatState* state, SimplyTypedMap* classVariables,
                                      SimplyTypedMap* exportVariables, const std::string& listName, bool optional);

    // "export.meta.finanzamtname": the receiving tax office's name, else its number.
    void exportTaxOfficeName(plugin2::iface::IPrintDaten* printData, SimplyTypedMap* exportVariables);
    void exportUnterfallart(const std::string& unterfallart, SimplyTypedMap* exportVariables);
    // "ravoprint.output.filename": period, the transfer record's text, ids,
    // "_Preview" for a preview, ".pdf". The period and the ids come from the
    // declaration and are cleaned so that the name stays one file name.
    void exportPdfName(IPrintSettings* printSettings, const std::string& zeitraum, const std::string& ids,
                       SimplyTypedMap* exportVariables);
    // A sender block n from six field ids of ready-made parts.
    void exportAbsenderSimple(FormatState* state, SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables,
                              int n, const std::string& heading, const std::string& nameId, const std::string& streetId,
                              const std::string& postcodeId, const std::string& townId, const std::string& phoneId,
                              const std::string& emailId);

    // The print mode of the global store; 0 (unknown) when it is not defined.
    [[nodiscard]] static int readPrintMode(const FormatStateVariables& globals);
};

// A text from the declaration made fit to stand inside one file name: control
// characters removed, path separators and drive colons replaced by "_", and
// every run of two or more points replaced by "_".
std::string cleanFileNamePart(const std::string& text);

}  // namespace ravo::print2::businesslogic
