#pragma once

// The base of the module's print conditions and the tests they share: the
// data-set service and the global variables of the print state, and whether
// the field being printed carries a Kennzahl, the first row of a multi-row
// group (MZI 1) or a sub-area (USB), or begins a new Sachbereich.
//
// Every condition reads the print run's global variables (scope 1) and the
// data-set service's current field; it keeps no state between evaluations.

#include <string>

#include "ravo/print2/BaseObject.h"
#include "ravo/print2/DataField.h"
#include "ravo/print2/DataSetServiceRaVoDataImpl.h"
#include "ravo/print2/FormatConditionalAssignmentPredicate.h"
#include "ravo/print2/FormatState.h"

namespace ravo::print2 {

class Basic_Bedingung : public formatting::finder::FormatConditionalAssignmentPredicate {
public:
    ~Basic_Bedingung() override = default;

protected:
    // The print mode of a live print; every other mode is a preview.
    static constexpr int kPrintModeLive = 2;
    // Message of the two conditions that cannot answer without global variables.
    static constexpr const char* kKeineGlobalenVariablen =
        "Keine globalen Variablen gefunden - Bedingung ist Voraschau wird abgebrochen.";

    // The print state's data-set service; false with a level-4 line when it
    // is missing or of another kind.
    [[nodiscard]] static bool getDataSetService(FormatState* state, BaseIntrusivePtr<DataSetServiceRaVoDataImpl>& out);
    // The print state's variable store of the scope; false with a level-4 line
    // when there is none.
    [[nodiscard]] static bool getGlobaleVariablen(FormatState* state, int scope,
                                                  BaseIntrusivePtr<FormatStateVariables>& out);
    // The field being printed; null between fields.
    [[nodiscard]] static BaseIntrusivePtr<DataField> currentField(const DataSetServiceRaVoDataImpl& service);

    // The current field, which must be a data item: IllegalStateException
    // (with the thrower's file and line) when it is not or there is none.
    [[nodiscard]] static BaseIntrusivePtr<DataField> requireDataItem(const DataSetServiceRaVoDataImpl& service,
                                                                     const char* file, int line);

    [[nodiscard]] static bool hatKennzahl(BaseIntrusivePtr<DataField> field);
    [[nodiscard]] static bool hatMzi1(BaseIntrusivePtr<DataField> field);
    [[nodiscard]] static bool hatUsb(BaseIntrusivePtr<DataField> field, FormatState* state);
    // The answer of hatUsb once its checks of field, service, store and
    // document type have passed (logged as there).
    [[nodiscard]] static bool hatUsbOhnePruefung(const DataField& field);
    [[nodiscard]] static bool istSachbereichswechsel(FormatState* state);

    // A text variable of the store; the empty text when it is not defined.
    [[nodiscard]] static std::string textOf(const FormatStateVariables& store, const std::string& name);
    // The print mode of the global store (2 is a live print). A print mode
    // that is not defined yet counts as a preview (1).
    [[nodiscard]] static int printModeOf(const FormatStateVariables& store);
    // "export.dokument.typ" is one of the document types that print no
    // sub-areas and need no notice ("FZD", "FZDoMStB", "KEeU").
    [[nodiscard]] static bool isSpecialDocumentType(const FormatStateVariables& store);
};

}  // namespace ravo::print2
