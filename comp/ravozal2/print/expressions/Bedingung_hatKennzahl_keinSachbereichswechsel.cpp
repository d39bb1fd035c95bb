/*
 * Joins the Kennzahl test with the negated test for a new Sachbereich.
 */
#include "comp/ravozal2/print/expressions/Bedingung_hatKennzahl_keinSachbereichswechsel.h"

#include "comp/ravozal2/print/PrintExceptions.h"
#include "ravo/print2/PrintNames.h"
#include "util/Logger.h"

namespace ravo::print2 {

bool Bedingung_hatKennzahl_keinSachbereichswechsel::evaluate(FormatState* state) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    if (!getDataSetService(state, service)) return false;
    // The first Sachbereich of a run counts as a change, so its field gives false here. Without a
    // Kennzahl the second test is not run.
    return hatKennzahl(currentField(*service)) && !istSachbereichswechsel(state);
}

}  // namespace ravo::print2
