/*
 * Checks a single data block in several independent steps, each a class whose run() returns
 * RAVO_OK or a status code. Problems in the block are reported in two ways: the authentication and
 * Untersachbereich checks add findings under the block's ticket to the collector, while the
 * Zusatz/Info and Eingefuegt checks only write to the log. RAVO_GLOBAL_INTERNER_FEHLER means that
 * a check could not be carried out, for instance for lack of transfer data or an iterator. The
 * steps share no state; what one of them keeps, a field identifier or a pointer to the metadata,
 * is set when it is constructed.
 */
#include "plugin/steps/DataBlockChecks.h"

#include <boost/any.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"
#include "ravo/plugin2/iface/IErrorCollector.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "util/Convert.h"
#include "util/Logger.h"
#include "util/TextUtil.h"

namespace ravo::zal2 {

namespace {

using namespace util::status;
using util::loglevel::kError;
using util::loglevel::kWarning;

constexpr char kNoTransferData[] = "Interner Fehler: Es liegen keine Uebermittlungsdaten zur Verarbeitung vor";

// The texts of a repetition index.
std::string indexText(int index) { return util::toText<long>(static_cast<long>(index)); }

}  // namespace

// ---------------------------------------------------------------------------

CheckAuthentification::CheckAuthentification(ZALIdentifier field) : field_(std::move(field)) {}

// Passes only when the transfer and the field agree: authenticated with a value in the field, or
// not authenticated with the field empty. Each of the two mismatches has its own finding number
// and gives RAVO_GLOBAL_PRUEF_FEHLER. The value is trimmed before it is judged.
HostStatusCode CheckAuthentification::run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                          ProcessingContext&, plugin2::iface::IErrorCollector& collector) {
    const std::string value = util::trim(block.getWert(&field_));
    plugin2::iface::ITransferData* transfer = processing != nullptr ? processing->getTransferData() : nullptr;
    // Reached both without a processing object and with one that has no transfer data. This is
    // logged and not added as a finding, because it says nothing about the block.
    if (transfer == nullptr) {
        util::writeLog(kError, kNoTransferData);
        return RAVO_GLOBAL_INTERNER_FEHLER;
    }
    const bool authenticated = transfer->isAuthenticated();
    if (authenticated && value.empty()) {
        collector.addNumberedFinding(block.getNutzdatenTicket(), kFindingAuthenticatedWithSignature);
        return RAVO_GLOBAL_PRUEF_FEHLER;
    }
    if (!authenticated && !value.empty()) {
        collector.addNumberedFinding(block.getNutzdatenTicket(), kFindingNotAuthenticatedWithoutSignature);
        return RAVO_GLOBAL_PRUEF_FEHLER;
    }
    return RAVO_OK;
}

// ---------------------------------------------------------------------------

HostStatusCode CheckNdhZusatzInfo::run(plugin2::iface::IProcessingObject*, ZALDaten& block, ProcessingContext&,
                                       plugin2::iface::IErrorCollector&) {
    for (const std::string& info : block.getZusatzInfos()) {
        // Only the beginning counts: "#!x" is refused, "x#!" passes. The first hit ends the check,
        // so at most one line is logged.
        if (util::startsWith(info, "#!")) {
            util::writeLog(kError,
                           "In einem NutzdatenHeader beginnt der Inhalt eines Zusatz/Info-Elements mit der "
                           "Zeichenfolge \"#!\".");
            return RAVO_IO_PARSE_FEHLER;
        }
    }
    return RAVO_OK;
}

// ---------------------------------------------------------------------------

HostStatusCode CheckNotParsableUntersachbereiche::run(plugin2::iface::IProcessingObject*, ZALDaten& block,
                                                      ProcessingContext&, plugin2::iface::IErrorCollector& collector) {
    // A block of another type gives a null pointer here and ends as an internal error without a
    // log line.
    auto* erkl = dynamic_cast<ZALErklDaten*>(&block);
    if (erkl == nullptr) return RAVO_GLOBAL_INTERNER_FEHLER;
    const ZALWerteMultiMap& entries = erkl->getNotParsableUntersachbereiche();
    if (entries.empty()) return RAVO_OK;

    // Every entry gets its own finding before the check fails, so the collector receives the full
    // set. In the message, a path p and a value v appear as '$p@v$'.
    for (const auto& [field, value] : entries) {
        // The path form first: it refuses an identifier without indices.
        const std::string message =
            util::replaceAll("Für das Feld '$%1$' wurde kein oder ein ungültiger USB angegeben.", "%1",
                             erkl->formatPfad(&field) + "@" + value);
        // front() and back() below need at least one index. That holds because formatPfad has
        // already refused an identifier without any, so the message must be built before these
        // lines.
        const std::vector<int>& indices = field.getIndices();
        plugin2::iface::DetailedFinding finding;
        finding.ticket = erkl->getNutzdatenTicket();
        finding.fieldName = getFeldname(field);
        // The last index is the innermost in the list: {2, 5} gives lastIndex 5 and firstIndex 2,
        // and a single index fills both fields.
        finding.lastIndex = indexText(indices.back());
        finding.firstIndex = indexText(indices.front());
        finding.fieldValue = value;
        finding.privateNumber = erkl->getPrivateKennnummer(field);
        finding.checkKind = "formalePruefung";
        finding.findingCode = "keinUsbAngegeben";
        finding.message = message;
        collector.addDetailedFinding(finding);
    }
    return RAVO_GLOBAL_PRUEF_FEHLER;
}

// ---------------------------------------------------------------------------

CheckEingefuegtKennzeichen::CheckEingefuegtKennzeichen(const kavrelrules_54_0::IMetaDatenartVZApp& meta)
    : meta_(&meta) {}

// Walks all fields of the block and fails if at least one is marked "J" or "P" in the metadata. A
// field the metadata does not know is only warned about and does not change the result.
HostStatusCode CheckEingefuegtKennzeichen::run(plugin2::iface::IProcessingObject*, ZALDaten& block, ProcessingContext&,
                                               plugin2::iface::IErrorCollector&) {
    // Takes ownership of the iterator, so the early returns below release it as well.
    const std::unique_ptr<kavrelrules_54_0::IDatenIterator> it(block.createIterator());
    if (!it) {
        util::writeLog(kError, "Daten-Iterator liefert einen ungueltigen Identifier");
        return RAVO_GLOBAL_INTERNER_FEHLER;
    }
    bool inserted = false;
    // What the metadata says of each field name, asked once per name: a block
    // repeats the same few names in every row and instance.
    enum class Mark { Unknown, Unmarked, Marked };
    // Lives for one run only, so a later run asks the metadata afresh. Unknown names are stored
    // too and are not looked up again.
    std::unordered_map<std::string, Mark> marks;
    for (; it->hasNext(); it->next()) {
        const std::string& name = it->getIdentifier().getName();
        auto known = marks.find(name);
        if (known == marks.end()) {
            // Stays Unknown when the lookup returns a null field pointer, which keeps that case
            // apart from a known field without a mark.
            Mark mark = Mark::Unknown;
            try {
                const boost::any entry = meta_->getWertParams("MetaFeld", std::vector<boost::any>{boost::any(name)});
                const auto* feld = boost::any_cast<const kavrelrules_54_0::IMetaFeld*>(entry);
                if (feld != nullptr) {
                    // A field whose metadata holds no mark is unmarked.
                    const boost::any& markValue = feld->getWert("EingefuegtKennzeichen");
                    const std::string text =
                        markValue.empty() ? std::string() : boost::any_cast<std::string>(markValue);
                    // The comparison is exact: "j" or an empty text counts as unmarked.
                    mark = text == "J" || text == "P" ? Mark::Marked : Mark::Unmarked;
                }
            } catch (const std::runtime_error& e) {
                util::writeLog(kError, "Unerwarteter Fehler beim Zugriff auf die Meta-Informationen zu \"" + name +
                                           "\" : " + e.what());
                // A failed lookup ends the whole check at once, even if marked fields were found
                // before; their log lines remain.
                return RAVO_GLOBAL_INTERNER_FEHLER;
            }
            known = marks.emplace(name, mark).first;
        }
        if (known->second == Mark::Unknown) {
            // Written for each occurrence, not once per name: an unknown field that appears in
            // three rows gives three warnings from one lookup.
            util::writeLog(kWarning, "Unbekanntes Feld \"" + name +
                                         "\" - Meta-Informationen nicht gefunden, evtl. ist der XML-Datensatz "
                                         "nicht korrekt aufgebaut.");
        } else if (known->second == Mark::Marked) {
            util::writeLog(kError, "Nutzdaten enthalten das Feld \"" + name +
                                       "\" mit dem Eingefuegt-Kennzeichen \"J\" oder \"P\"");
            // The loop goes on after a hit, so the log names every marked field and not just the
            // first.
            inserted = true;
        }
    }
    return inserted ? RAVO_IO_READER_UNERWARTETE_ELEMENTE : RAVO_OK;
}

}  // namespace ravo::zal2
