// The base fixation's declaration-level exports: tax office name, taxpayer
// names, sub-case kind, insurance and signature block, PDF name, tax number in
// print form and assessment period.

#include <boost/lexical_cast.hpp>

#include "comp/ravozal2/print/fixations/BaseFixation2.h"
#include "comp/ravozal2/print/fixations/FixationSupport.h"
#include "plugin/model/ZALDaten.h"
#include "ravo/plugin2/iface/IPrintDaten.h"
#include "ravo/print2/DataField.h"
#include "util/Convert.h"
#include "util/Logger.h"
#include "util/TextUtil.h"

namespace ravo::print2::businesslogic {

namespace {

using fixation::setText;
using fixation::textOf;
using util::loglevel::kError;

// Holds the whole text, or "-" when the text is split; the split sentences add ".1", ".2" and so
// on to this name.
constexpr char kBeschreibung[] = "export.block103031.beschreibung";

// For these types exportBlock103031 exports a signed print's text sentence by sentence. The
// comparison is exact and case-sensitive.
bool isNumberedDocumentType(const std::string& type) { return type == "FZD" || type == "FZDoMStB" || type == "KEeU"; }

// The sentences of a text, each up to and including a point followed by a
// blank (the blank dropped); the rest is the last sentence, also when empty.
std::vector<std::string> sentencesOf(const std::string& text) {
    std::vector<std::string> sentences;
    std::size_t position = 0;
    for (;;) {
        // For "A. B. C" the result is "A.", "B." and "C". A text ending in a point and a blank
        // gives an empty last sentence, so the list always has at least one entry.
        const std::size_t end = text.find(". ", position);
        if (end == std::string::npos) {
            sentences.push_back(text.substr(position));
            return sentences;
        }
        // The length end + 1 - position keeps the point, and the next search starts two characters
        // on, behind the blank.
        sentences.push_back(text.substr(position, end + 1 - position));
        position = end + 2;
    }
}

// January is at index 0, so a month code from 1 to 12 must be reduced by one.
const char* const kMonate[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                               "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// The value of a field the service finds; false when there is none.
bool fieldValue(DataSetServiceRaVoDataImpl& service, const std::string& id, std::string& value) {
    BaseIntrusivePtr<DataField> field;
    if (id.empty() || !service.findDataField(id, field) || !field) return false;
    value = field->getValue();
    return true;
}

}  // namespace

// Works in two passes: the first drops or replaces single characters, the second replaces runs of
// points. For example, "2023/..a" becomes "2023_..a" and then "2023__a".
std::string cleanFileNamePart(const std::string& text) {
    std::string cleaned;
    for (const char c : text) {
        // Without the cast, bytes above 0x7F would be negative where char is signed. They would
        // pass the test for control characters, and umlauts would be lost.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) continue;
        cleaned += (c == '/' || c == '\\' || c == ':') ? '_' : c;
    }
    // Must follow the first pass, because removing a control character can bring two points
    // together that were apart before. A single point, as in "a.b", stays.
    std::string result;
    for (std::size_t i = 0; i < cleaned.size();) {
        if (cleaned[i] == '.' && i + 1 < cleaned.size() && cleaned[i + 1] == '.') {
            while (i < cleaned.size() && cleaned[i] == '.') ++i;
            result += '_';
        } else {
            result += cleaned[i++];
        }
    }
    return result;
}

void BaseFixation2::exportTaxOfficeName(plugin2::iface::IPrintDaten* printData, SimplyTypedMap* exportVariables) {
    if (printData == nullptr) {
        util::writeLog(kError, "Steuerfall ist nicht gesetzt!");
        return;
    }
    // The cast gives null both for a missing data block and for one of another type, so one test
    // covers both.
    const auto* block = dynamic_cast<const zal2::ZALDaten*>(printData->getNutzdatenblock());
    if (block == nullptr) {
        util::writeLog(kError, "Steuerfalldaten liegen nicht im erwarteten Format vor");
        return;
    }
    const std::string& number = block->getEmpfaenger();
    ITaxNumberConverter* converter = printData->getSteuernummernKonverter();
    // The name is looked up only for receiver id "F" and with a converter present; otherwise the
    // number is exported below.
    if (block->getEmpfaengerId() == "F" && converter != nullptr) {
        std::string names[5];
        // A return value of 0 means success. Of the five texts only the first two are used, joined
        // by a blank when the second is not empty.
        if (converter->getTaxOfficeNames(number, names[0], names[1], names[2], names[3], names[4], false) == 0) {
            std::string name = names[0];
            if (!names[1].empty()) name += " " + names[1];
            setText(exportVariables, "export.meta.finanzamtname", name);
            return;
        }
    }
    // Reached by each failed or skipped lookup; the variable is still set, with the number in
    // place of the name.
    util::writeLog(kError, "Kann Namen fuer Finanzamt mit Nr=" + number + " nicht ermitteln - vermerke Nummer");
    setText(exportVariables, "export.meta.finanzamtname", number);
}

// The class variables hold field ids, and the names are then read from the data. With "Muster",
// "Erika" for the first person and "Muster", "Max" for the second, the result is "Muster Erika und
// Muster Max".
void BaseFixation2::exportTaxpayerNames(BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service,
                                        SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables) {
    const std::string s1 = textOf(classVariables, "feldid.stpfl1.nachname");
    const std::string f1 = textOf(classVariables, "feldid.stpfl1.vorname");
    const std::string s2 = textOf(classVariables, "feldid.stpfl2.nachname");
    const std::string f2 = textOf(classVariables, "feldid.stpfl2.vorname");
    // With no field configured for the first person nothing is exported, even if fields for the
    // second are configured.
    if (s1.empty() && f1.empty()) return;
    std::string names;
    std::string value;
    if (service && fieldValue(*service, s1, value)) names += value;
    if (service && fieldValue(*service, f1, value)) names += " " + value;
    // When only the first name was found the text starts with the joining blank, which would
    // otherwise stay in the export.
    names = util::trim(names, util::kBlanks);
    if (!names.empty()) {
        bool und = false;
        if (service && fieldValue(*service, s2, value)) {
            names += " und";
            und = true;
            names += " " + value;
        }
        if (service && fieldValue(*service, f2, value)) {
            // Adds "und" only if the surname has not done so, so it appears once even when the
            // second person has just a first name field.
            if (!und) names += " und";
            names += " " + value;
        }
        setText(exportVariables, "export.steuernamen", util::trim(names, util::kBlanks));
        return;
    }
    // Missing names are accepted only when the class variables say so, and an empty text is then
    // exported. Otherwise the variable stays unset and an error is logged.
    if (textOf(classVariables, "stpfl.name.optional") == "ja") {
        setText(exportVariables, "export.steuernamen", "");
        return;
    }
    util::writeLog(kError, "Name(n) fuer Steuerpflichtige(r) nicht exportierbar! Entweder >" + s1 + "< oder >" + f1 +
                               "< muss im Nutzdatensatz vorhanden sein.");
}

void BaseFixation2::exportUnterfallart(const std::string& unterfallart, SimplyTypedMap* exportVariables) {
    setText(exportVariables, "export.meta.unterfallart", unterfallart);
}

void BaseFixation2::exportBlock103031(bool signedPrint, bool noticeFlag, const std::string& name1031Long,
                                      const std::string& name1031Short, const std::string& name1030Long,
                                      const std::string& name1030Short, const std::string& nameSignatureLine,
                                      SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables) {
    // The document type must already be in exportVariables when this is called, since it decides
    // below whether the text is split.
    const std::string docType = textOf(exportVariables, "export.dokument.typ");
    if (signedPrint) {
        const std::string text = textOf(classVariables, noticeFlag ? name1031Long : name1031Short);
        if (isNumberedDocumentType(docType)) {
            const std::vector<std::string> sentences = sentencesOf(text);
            // Numbering starts at 1: "A. B." gives "A." under ".1" and "B." under ".2", while the
            // unnumbered variable receives "-".
            for (std::size_t n = 0; n < sentences.size(); ++n) {
                setText(exportVariables,
                        std::string(kBeschreibung) + "." + util::toText(static_cast<unsigned long long>(n + 1)),
                        sentences[n]);
            }
            setText(exportVariables, kBeschreibung, "-");
        } else {
            setText(exportVariables, kBeschreibung, text);
        }
        return;
    }
    // An unsigned print is never split, whatever the document type, and is the only case that sets
    // the signature line.
    const std::string line = textOf(classVariables, nameSignatureLine);
    const std::string text = textOf(classVariables, noticeFlag ? name1030Long : name1030Short);
    setText(exportVariables, kBeschreibung, text);
    setText(exportVariables, "export.block1030.unterschriftlinie", line);
}

// With period "2023", record text "_X_", ids "1:2" and a preview the name is
// "2023_X_1_2_Preview.pdf". Without print settings it consists of period, ids and ".pdf" only.
void BaseFixation2::exportPdfName(IPrintSettings* printSettings, const std::string& zeitraum, const std::string& ids,
                                  SimplyTypedMap* exportVariables) {
    std::string name = cleanFileNamePart(zeitraum);
    if (printSettings != nullptr) name += printSettings->getTransferRecord().getPdfNameText();
    name += cleanFileNamePart(ids);
    if (printSettings != nullptr && printSettings->isPreview()) name += "_Preview";
    setText(exportVariables, "ravoprint.output.filename", name + ".pdf");
}

bool BaseFixation2::exportTaxNumber(ITaxNumberConverter* converter, const std::string& taxNumber,
                                    SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables,
                                    const std::string& variableName) {
    std::string printForm;
    // The null test must come first. Any conversion result other than 0 counts as failure and
    // leaves the variable unset.
    if (converter == nullptr || converter->convertTaxNumber(taxNumber, printForm) != 0) {
        util::writeLog(kError, "Kann Steuernummer nicht in das laenderspezifische Format konvertieren");
        return false;
    }
    setText(exportVariables, variableName, textOf(classVariables, "prefix.steuernummer") + printForm);
    return true;
}

bool BaseFixation2::exportAssessmentPeriod(SimplyTypedMap* exportVariables, const std::string& variableName,
                                           const std::string& year, const std::string& periodCode) {
    std::string period;
    if (periodCode.empty()) {
        period = "Kalenderjahr";
    } else {
        // Leading zeros are accepted, so "03" gives 3. Text that is not wholly an integer makes
        // lexical_cast throw boost::bad_lexical_cast, which is not caught here.
        const int code = boost::lexical_cast<int>(periodCode);
        if (code >= 1 && code <= 12) {
            period = kMonate[code - 1];
        } else if (code == 19) {
            period = "Kalenderjahr";
        } else if (code >= 41 && code <= 44) {
            // Codes 41 to 44 are the quarters: 42 gives "2. Kalendervierteljahr".
            period = util::toText(code - 40) + ". Kalendervierteljahr";
        } else {
            // Any other number, such as 13, is only logged; period stays empty and the export goes
            // on.
            util::writeLog(
                kError, "Quartal/Monat im Veranlagungszeitraum nicht aufloesbar: " + periodCode + " - wird ignoriert");
        }
    }
    // Code "03" with year "2023" gives "März 2023", and an empty code gives "Kalenderjahr 2023".
    setText(exportVariables, variableName, period + " " + year);
    return true;
}

}  // namespace ravo::print2::businesslogic
