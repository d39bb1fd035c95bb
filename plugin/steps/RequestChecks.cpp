/*
 * Three checks decide whether a request as a whole may go on: by its number of blocks, by its
 * tickets and by the PDF files it would print. Each fetches the module's block list from the
 * request and returns the first failing status, so at most one problem is answered per check. The
 * first two share a guard against a foreign or empty list. The print check first asks the
 * processing object whether files are written at all, then passes the tickets to a free function
 * that tries each file through the host's file-system object.
 */
#include "plugin/steps/RequestChecks.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <set>

#include "comp/ravozal2/print/PdfFileName.h"
#include "plugin/steps/DataProcessingInfo.h"
#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/plugin2/iface/Factory.h"
#include "ravo/plugin2/iface/IErrorCollector.h"
#include "ravo/plugin2/iface/IHostServices.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "util/Logger.h"

namespace ravo::zal2 {

namespace {

using namespace util::status;
using plugin2::iface::IFileSystemObject;
using util::loglevel::kDetail;
using util::loglevel::kError;

// Shared by requireBlocks and the print check, which tests the list itself because it does not
// refuse an empty one.
constexpr char kWrongFormat[] = "Inkonsistenter Zustand: Nutzdaten liegen nicht im erwarteten Format vor";
constexpr char kNoProcessingObject[] = "Interner Fehler: Es liegen keine Kontrolldaten zur Verarbeitung vor";

// The request's block list when it is the module's, else null.
ZALNutzdatenListe* blockListOf(plugin2::iface::IRequest& request) {
    return dynamic_cast<ZALNutzdatenListe*>(request.getNutzdaten());
}

// RAVO_OK for a block list that holds blocks. No list of the module's logs
// the wrong-format error and answers RAVO_GLOBAL_ILLEGAL_STATE; an empty one
// logs emptyText and answers RAVO_GLOBAL_INTERNER_FEHLER.
HostStatusCode requireBlocks(const ZALNutzdatenListe* list, const char* emptyText) {
    // Null has to be handled before size() is asked, and it gets a code of its own: a foreign list
    // is an illegal state, an empty one an internal error.
    if (list == nullptr) {
        util::writeLog(kError, kWrongFormat);
        return RAVO_GLOBAL_ILLEGAL_STATE;
    }
    if (list->size() == 0) {
        util::writeLog(kError, emptyText);
        return RAVO_GLOBAL_INTERNER_FEHLER;
    }
    return RAVO_OK;
}

// The tickets of all blocks, in block order.
std::vector<std::string> ticketsOf(ZALNutzdatenListe& list) {
    std::vector<std::string> tickets;
    const std::uint64_t count = list.size();
    tickets.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) tickets.push_back(list.at(i)->getNutzdatenTicket());
    return tickets;
}

// Whether the existing file opens for reading and writing; it is closed at once.
bool opensForReadWrite(const std::string& name) {
    // c_str() would end at the zero byte, and open would then try a shorter name than the one
    // given.
    if (name.find('\0') != std::string::npos) return false;  // no file name holds a zero byte
    // Without O_CREAT and O_TRUNC the attempt neither makes a file nor empties one. O_NOCTTY keeps
    // a terminal device from becoming the controlling terminal, and O_CLOEXEC keeps the descriptor
    // out of programs started meanwhile.
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------

CheckMaxNumSammeldaten::CheckMaxNumSammeldaten(const DataProcessingInfo& info, std::uint32_t findingId)
    : maximum_(info.allowMultipleData()), findingId_(findingId) {}

HostStatusCode CheckMaxNumSammeldaten::run(plugin2::iface::IRequest& request, ProcessingContext&,
                                           plugin2::iface::IErrorCollector& collector) {
    ZALNutzdatenListe* list = blockListOf(request);
    if (const HostStatusCode code = requireBlocks(list, "Inkonsistenter Zustand: Es sind keine Nutzdaten vorhanden");
        code != RAVO_OK) {
        return code;
    }
    const std::uint64_t count = list->size();
    if (count <= maximum_) return RAVO_OK;
    // The maximum 1 has its own code and wins over a finding id, so the collector is used only for
    // other maxima.
    if (maximum_ == 1) return RAVO_IO_READER_MEHRFACHE_NUTZDATENBLOCK_ELEMENTE;
    if (findingId_ == 0) return RAVO_IO_READER_ZU_VIELE_NUTZDATENBLOCK_ELEMENTE;
    // Indexes start at 0, so the maximum is itself the index of the first surplus block. With a
    // maximum of 3 and 5 blocks, at(3) is the fourth block; the fifth is not reported. The access
    // stays in range because count is greater than maximum_ here.
    collector.addNumberedFinding(list->at(maximum_)->getNutzdatenTicket(), static_cast<std::int32_t>(findingId_));
    return RAVO_GLOBAL_PRUEF_FEHLER;
}

// ---------------------------------------------------------------------------

HostStatusCode CheckNutzdatenTickets::run(plugin2::iface::IRequest& request, ProcessingContext&,
                                          plugin2::iface::IErrorCollector&) {
    ZALNutzdatenListe* list = blockListOf(request);
    if (const HostStatusCode code = requireBlocks(list, "Interner Fehler: Es liegen keine Nutzdaten vor");
        code != RAVO_OK) {
        return code;
    }
    const std::uint64_t count = list->size();
    util::writeLog(kDetail, "NutzdatenTickets-Checks");

    // A single block may carry a ticket such as "a/b"; with two or more blocks the same ticket is
    // refused.
    const bool collective = count > 1;
    std::set<std::string> seen;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string& ticket = list->at(i)->getNutzdatenTicket();
        // insert answers false when the ticket is already in the set. This test runs before the
        // character test, so a repeated ticket is answered as a repetition. Empty tickets count
        // like others: two of them are a repetition.
        if (!seen.insert(ticket).second) {
            util::writeLog(kError, "Nutzdatenticket " + ticket + " kommt mehrfach vor");
            return RAVO_GLOBAL_NUTZDATENTICKETS_NICHT_EINDEUTIG;
        }
        if (collective && ticket.find_first_of(kInvalidFileNameCharacters) != std::string::npos) {
            util::writeLog(kError,
                           std::string("Bei Sammeldaten duerfen die Nutzdatentickets keine Zeichen enthalten, die in "
                                       "Dateinamen nicht zulaessig sind. Unzulaessig: ") +
                               kInvalidFileNameCharacters);
            return RAVO_IO_READER_FORMALE_FEHLER;
        }
    }
    return RAVO_OK;
}

// ---------------------------------------------------------------------------

HostStatusCode CheckPrintWriteAccess::run(plugin2::iface::IRequest& request, ProcessingContext& context,
                                          plugin2::iface::IErrorCollector&) {
    // The processing object is needed first because it holds the print flags; without it the check
    // cannot tell whether there is anything to do.
    plugin2::iface::IProcessingObject* processing = request.getProcessingObject();
    if (processing == nullptr) {
        util::writeLog(kError, kNoProcessingObject);
        return RAVO_GLOBAL_INTERNER_FEHLER;
    }
    if (!processing->isPrintWanted() || processing->isNoFileWrite()) return RAVO_OK;

    // Fetched only after the print flags, so a foreign list does not fail a request that writes no
    // files.
    ZALNutzdatenListe* list = blockListOf(request);
    if (list == nullptr) {
        util::writeLog(kError, kWrongFormat);
        return RAVO_GLOBAL_ILLEGAL_STATE;
    }
    // An empty list is not refused here; it becomes an empty ticket vector, which passes once the
    // file-system object has been made.
    return checkPrintWriteAccess(context.getHostContext(), *processing, ticketsOf(*list));
}

HostStatusCode checkPrintWriteAccess(plugin2::iface::IHostContext* hostContext,
                                     plugin2::iface::IProcessingObject& processing,
                                     const std::vector<std::string>& tickets) {
    const plugin2::iface::FactoryFunc factory = getFactoryFuncById(plugin2::iface::FACTORY_FILE_SYSTEM);
    if (factory == nullptr) {
        util::writeLog(kError, "Factory fuer Dateisystemobjekt kann nicht instanziiert werden");
        return RAVO_GLOBAL_INTERNER_FEHLER;
    }
    // The pointer owns the host's object, so it is released on every return below. One object
    // serves all tickets and is pointed at each file in turn.
    const std::unique_ptr<IFileSystemObject> file(static_cast<IFileSystemObject*>(factory(hostContext)));
    if (!file) {
        util::writeLog(kError, "Dateisystemobjekt kann nicht instanziiert werden");
        return RAVO_GLOBAL_INTERNER_FEHLER;
    }
    // Placed after the two service tests, so even a request without tickets fails when the host
    // cannot supply the object.
    if (tickets.empty()) return RAVO_OK;

    // The name depends on this flag, so it is taken from the whole list once and not per ticket.
    const bool multipleBlocks = tickets.size() > 1;
    for (const std::string& ticket : tickets) {
        const std::string name =
            makePdfFileName(processing.getPdfTarget(), ticket, processing.isNoFileWrite(), multipleBlocks);
        if (name.empty()) {
            util::writeLog(kError, "Vollstaendiger PDF-Dateiname kann nicht bestimmt werden");
            return RAVO_GLOBAL_INTERNER_FEHLER;
        }
        // test, create and afterCreation take no file name; they work on the path set here, so it
        // must be set before them in each round.
        file->setPath(name);
        // test answers 0 for yes, the reverse of a truth value.
        if (file->test(IFileSystemObject::EXISTS) == 0) {
            // The host's answer alone is not enough: the file must also open. The || skips the
            // open when the host has already said no.
            if (file->test(IFileSystemObject::WRITABLE) != 0 || !opensForReadWrite(name)) {
                util::writeLog(kError, "PDF-Datei fuer Ausdruck kann nicht beschrieben werden: " + name);
                return RAVO_PRINT_UNGUELTIGER_DATEI_PFAD;
            }
        } else {
            // Making the file is the test itself, as a missing file has no rights that could be
            // asked.
            if (file->create() != 0) {
                util::writeLog(kError, "PDF-Datei fuer Ausdruck kann nicht angelegt werden: " + name);
                return RAVO_PRINT_UNGUELTIGER_DATEI_PFAD;
            }
            // The test file must not stay; the answer does not matter.
            static_cast<void>(file->afterCreation());
        }
    }
    return RAVO_OK;
}

}  // namespace ravo::zal2
