/*
 * Turns the declaration block of the print data into the text variables a declaration prints.
 * evaluate walks from the state to the service, its print data and the block, and a missing link
 * ends the run. The base fixation then fills the shared export map, and the steps after it add to
 * that map. Some of them read variables back, such as the transmission date or the document type,
 * so these must be set before the step runs.
 */
#include "comp/ravozal2/print/fixations/ErklVorbereitung.h"

#include "comp/ravozal2/print/fixations/BaseFixation2.h"
#include "comp/ravozal2/print/fixations/FixationSupport.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "ravo/plugin2/iface/IPrintDaten.h"
#include "ravo/print2/DataField.h"
#include "util/Logger.h"
#include "util/NumberText.h"
#include "util/RavoDate.h"
#include "util/TextUtil.h"

namespace ravo::print2 {

namespace {

using fixation::setText;
using fixation::textOf;
using fixation::transferRecordOf;
using util::loglevel::kDetail;
using util::loglevel::kError;
using util::loglevel::kInfo;

constexpr char kUnbekanntesFormat[] = "Steuerfalldaten liegen in einem unbekannten Format vor";
constexpr char kSeite1[] = "steuernummer_oder_ordnungsbegriff_seite1";
constexpr char kSeite1Sb[] = "steuernummer_oder_ordnungsbegriff_seite1_sb";
constexpr char kSeite2ff[] = "steuernummer_oder_ordnungsbegriff_seite2ff";

// Chooses the target variable of the preparer's telephone number. The comparison is exact,
// including upper and lower case.
bool isSpecialDocumentType(const std::string& type) { return type == "FZD" || type == "FZDoMStB" || type == "KEeU"; }

}  // namespace

void ErklVorbereitung::evaluate(FormatState* state, std::list<std::string> exportVariableNames,
                                SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    if (!getDataSetService(state, service)) return;
    plugin2::iface::IPrintDaten* printData = service->getPrintDaten();
    if (printData == nullptr) {
        util::writeLog(kError,
                       "Keine Steuerfalldaten vorhanden. Besteht eine RaVoData Anbindung? Klasse nicht "
                       "funktionsfaehig!");
        return;
    }
    // The cast gives null both for a block of another type and for no block at all, so both are
    // logged as an unknown format.
    const auto* block = dynamic_cast<const zal2::ZALErklDaten*>(printData->getNutzdatenblock());
    if (block == nullptr) {
        util::writeLog(kError, kUnbekanntesFormat);
        return;
    }

    // Runs first, since the calls below work on the same export map and can read or replace what
    // it leaves there.
    businesslogic::BaseFixation2 base;
    base.evaluate(state, exportVariableNames, classVariables, exportVariables);
    base.exportTaxOfficeName(printData, exportVariables);
    base.exportTaxpayerNames(service, classVariables, exportVariables);
    base.exportUnterfallart(block->getUnterfallart(), exportVariables);

    std::string prepared = textOf(exportVariables, "export.meta.datenuebermittlung.datum");
    // A transmission date already in the map is used as it stands. Without one the computer's
    // current date is taken, in the form "05.03.2017".
    if (prepared.empty()) {
        util::writeLog(kInfo, "Lokale Rechnerzeit ermitteln.");
        prepared = util::RavoDate().format("%d.%m.%Y");
    }
    setText(exportVariables, "export.meta.ausfertigungsdatum", prepared);

    std::string notice;
    const bool hasNotice = readDataItemValue(state, "0100076", notice);
    const std::string& bescheid = block->getBescheid();
    // The header may say "ja" or "1", while the data item counts with "1" alone. One of the two
    // sources is enough.
    const bool noticeFlag = bescheid == "ja" || bescheid == "1" || (hasNotice && notice == "1");
    const ITransferRecord* record = transferRecordOf(printData);
    // A missing transfer record counts as not signed.
    base.exportBlock103031(record != nullptr && record->isSigned(), noticeFlag, "1031_lang", "1031_kurz", "1030_lang",
                           "1030_kurz", "1030_unterschriftlinie", classVariables, exportVariables);
    exportTaxNumberOrOrderTerm(*service, *printData, classVariables, exportVariables);
    setText(exportVariables, "export.meta.telenummer", block->getTeleNummer());
    setText(exportVariables, "export.meta.vorgang", block->getVorgang());
    exportVeranlagungszeitraum(block->getZeitraum(), exportVariables);
    exportMitwirkungTelefon(*service, classVariables, exportVariables);
    setText(exportVariables, "export.meta.copyright", block->getCopyright());
    exportOutputFileName(printData->getDruckeinstellungen(), *block, exportVariables);
}

void ErklVorbereitung::evaluateAfterLayout(FormatState* /*state*/) {}

// Fetches the service itself, so a caller needs nothing but the state. An item that exists with an
// empty value gives true and the empty text.
bool ErklVorbereitung::readDataItemValue(FormatState* state, const std::string& fieldId, std::string& value) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    BaseIntrusivePtr<DataItemDataField> item;
    if (!getDataSetService(state, service) || !service->findDataItem(fieldId, item) || !item) return false;
    value = item->getValue();
    return true;
}

// The kinds "S" and "A" put one text into all three variables, while "O" gives each its own. With
// another kind, or without a block, nothing is written and an error is logged.
void ErklVorbereitung::exportTaxNumberOrOrderTerm(DataSetServiceRaVoDataImpl& /*service*/,
                                                  plugin2::iface::IPrintDaten& printData,
                                                  SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables) {
    const auto* block = dynamic_cast<const zal2::ZALErklDaten*>(printData.getNutzdatenblock());
    if (block == nullptr) {
        util::writeLog(kError, kUnbekanntesFormat);
        return;
    }
    // May be null, and the branches differ on that: "S" still writes its variables, "A" writes
    // none, and "O" does not need a converter.
    ITaxNumberConverter* converter = printData.getSteuernummernKonverter();
    const std::string art = block->getOrdNrArt();
    if (art == "S") {
        const std::string prefix = textOf(classVariables, "prefix.steuernummer");
        std::string printForm;
        if (converter == nullptr) {
            util::writeLog(kError, "Kein Konverter fuer Steuernummern vorhanden");
        } else {
            static_cast<void>(converter->convertTaxNumber(block->getStNr(), printForm));
        }
        // Without a converter printForm is still empty, so the variables receive the prefix alone.
        const std::string text = prefix + util::trim(printForm, util::kBlanks);
        setText(exportVariables, kSeite1, text);
        setText(exportVariables, kSeite1Sb, text);
        setText(exportVariables, kSeite2ff, text);
    } else if (art == "O") {
        const std::string prefix = textOf(classVariables, "prefix.ordnungsbegriff");
        const std::string firstPage = textOf(classVariables, "ordnungsbegriff.text.stb_erste_seite_druck");
        // The configured text stands in for the number on the first page; if it is empty the
        // number itself is used. The following pages show the number in both cases.
        setText(exportVariables, kSeite1, prefix + (firstPage.empty() ? block->getStNr() : firstPage));
        // A single blank keeps the variable set and non-empty while nothing visible is printed.
        setText(exportVariables, kSeite1Sb, " ");
        setText(exportVariables, kSeite2ff, prefix + block->getStNr());
    } else if (art == "A") {
        const zal2::ZALIdentifier id("/Vorsatz/Aktenzeichen", true);
        const std::string reference = block->getWert(&id);
        std::string converted;
        // 0 is the converter's success code. On failure the unconverted reference is not exported
        // in its place; the three variables keep what they had.
        if (converter != nullptr && converter->convertToBescheidEWAz(reference, converted) == 0) {
            const std::string text = "Aktenzeichen: " + converted;
            setText(exportVariables, kSeite1, text);
            setText(exportVariables, kSeite1Sb, text);
            setText(exportVariables, kSeite2ff, text);
        } else {
            util::writeLog(kError, "convertToBescheidEWAz: ");
        }
    } else {
        util::writeLog(kError,
                       "Weder Steuernummer oder Einheitswert-Aktenzeichen noch Ordnungsbegriff sind verfuegbar!");
    }
}

// The short form is the third and fourth character: "2016" gives "16". A text of exactly two
// characters gives the empty text, as substr may start at the end. With fewer it would throw,
// hence the length test.
void ErklVorbereitung::exportVeranlagungszeitraum(const std::string& zeitraum, SimplyTypedMap* exportVariables) {
    setText(exportVariables, "export.meta.veranlagungszeitraum", zeitraum);
    // A period too short for a short form is printed as given.
    setText(exportVariables, "export.meta.veranlagungszeitraum.kurzform",
            zeitraum.size() < 2 ? zeitraum : zeitraum.substr(2, 2));
}

void ErklVorbereitung::exportMitwirkungTelefon(DataSetServiceRaVoDataImpl& service, SimplyTypedMap* classVariables,
                                               SimplyTypedMap* exportVariables) {
    // Stays empty when the class variable is missing, and the log text below then shows no id.
    std::string fieldId;
    BaseIntrusivePtr<DataItemDataField> item;
    const bool configured =
        classVariables != nullptr && classVariables->getStringVariable("mitwirkung.telefon.feldid", fieldId);
    if (!configured || !service.findDataItem(fieldId, item) || !item) {
        util::writeLog(
            kDetail, "Daten für das Feld " + fieldId + " (Telefonnummer im Bereich Mitwirkung) wurden nicht gefunden.");
        return;
    }
    const std::string prefix = textOf(classVariables, "mitwirkung.telefon.prefixWennNumerisch");
    const std::string& value = item->getValue();
    // The prefix is meant for pure numbers: a value of digits gets it, while one with other
    // characters, such as "030/123", is exported as entered.
    const bool digitsOnly = !prefix.empty() && util::isIntegerText(value);
    // Reads the type back from the export map, so "export.dokument.typ" has to be there
    // beforehand; if it is missing, the variable without ".ende" is used.
    const std::string target = isSpecialDocumentType(textOf(exportVariables, "export.dokument.typ"))
                                   ? "export.mitwirkung.aufbereiteteTelefonNr.ende"
                                   : "export.mitwirkung.aufbereiteteTelefonNr";
    setText(exportVariables, target, digitsOnly ? prefix + value : value);
}

void ErklVorbereitung::exportOutputFileName(IPrintSettings* printSettings, const zal2::ZALErklDaten& block,
                                            SimplyTypedMap* exportVariables) {
    // Empty ids leave no separator behind: number "1" with ids "2" and "3" gives "1_2_3", and
    // without the first id it is "1_3".
    std::string ids = block.getStNr();
    if (!block.getID().empty()) ids += "_" + block.getID();
    if (!block.getIDEhefrau().empty()) ids += "_" + block.getIDEhefrau();
    // A fresh object, because the one in evaluate is local to that method and this method can also
    // be called alone.
    businesslogic::BaseFixation2 base;
    base.exportPdfName(printSettings, block.getZeitraum(), ids, exportVariables);
}

}  // namespace ravo::print2
