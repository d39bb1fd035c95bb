#pragma once

// The main iterator attendants of the template renderer's walk over a
// declaration. For every printed field they set the local print variables
// that the template's column layouts print: Sachbereich and its key, Kennzahl
// and the text beside it, the receipt-reference mark, the value as the field
// formatter renders it, and the extra spacing before the first field of a
// block. At the start of a form, a sub-area or a row of a multi-row group they
// record its running number.
//
// - BasicIteratorAttendant: all of this except the after-field step.
// - ErklIteratorAttendant: adds the after-field step, which records the field's
//   Sachbereich globally for the Sachbereich-change conditions, and forgets it
//   where a sub-area instance (a participant) begins. The template names it
//   (component "MainIteratorAttendant").
// - ravo::euer::EUERGenericIteratorAttendant (EUERGenericIteratorAttendant.h):
//   prints the legal form of the business as its text.

#include <string>

#include "ravo/print2/BaseObject.h"
#include "ravo/print2/DataField.h"
#include "ravo/print2/DataSetServiceRaVoDataImpl.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/IteratorAttendant.h"

namespace ravo::print2 {

class BasicIteratorAttendant : public IteratorAttendant {
public:
    void onBlockBegin(FormatState* state) override;
    void onField(FormatState* state, FormatTemplateInstanceAbstract* instance, DataField* field) override;
    void onVordruckBegin(FormatState* state, FormatTemplateInstanceAbstract* instance, int lfdNr) override;
    void onUntersachbereichBegin(FormatState* state, FormatTemplateInstanceAbstract* instance, int usb) override;
    void onMziBegin(FormatState* state, FormatTemplateInstanceAbstract* instance, int mzi) override;

    // The field's value as printed in the value column (formatted), and in
    // kennzahlWert the text beside its Kennzahl.
    virtual void formatFieldValue(FormatState* state, BaseIntrusivePtr<DataField> field, std::string& formatted,
                                  std::string* kennzahlWert);
    // The legal-form text of the field's value.
    [[nodiscard]] virtual std::string getRechtsformText(BaseIntrusivePtr<DataField> field);
    // The religion text of the field's value in the assessment year; key 10
    // prints the value of the field holding the religion's free text.
    [[nodiscard]] virtual std::string getReligionText(FormatState* state, BaseIntrusivePtr<DataField> field,
                                                      int veranlagungsjahr);

protected:
    // The state's store of the scope; false with a level-4 line naming the scope.
    [[nodiscard]] static bool getScopeVariables(FormatState* state, int scope,
                                                BaseIntrusivePtr<FormatStateVariables>& out);
    // The data-set service; false with a level-4 line.
    [[nodiscard]] static bool findDataSetService(FormatState* state, BaseIntrusivePtr<DataSetServiceRaVoDataImpl>& out);
    // "export.meta.veranlagungszeitraum" as the local store reads it; empty when missing.
    [[nodiscard]] static std::string readVeranlagungszeitraum(FormatState* state);
    // Marks the next field as the first of its block.
    static void setFirstFieldFlag(FormatStateVariables& store);

    // The parts one after the other in the attendant's line buffer, which
    // keeps its room from field to field (log lines of every field).
    template <typename... Parts>
    const std::string& compose(const Parts&... parts) {
        logLine_.clear();
        (logLine_.append(parts), ...);
        return logLine_;
    }

private:
    std::string logLine_;
};

class ErklIteratorAttendant : public BasicIteratorAttendant {
public:
    // Records the Sachbereich of the field just printed as the last one.
    void onFieldEnd(FormatState* state, FormatTemplateInstanceAbstract* instance, DataField* field) override;
    // A participant's annex begins its Sachbereiche anew: its first field with a Sachbereich begins one, even
    // where the participant before ended in the same.
    void onUntersachbereichBegin(FormatState* state, FormatTemplateInstanceAbstract* instance, int usb) override;
};

}  // namespace ravo::print2
