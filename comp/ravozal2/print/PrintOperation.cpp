/*
 * Turns a print request into one PDF per data block and reports the outcome as a single host
 * status code. printRequest obtains the page description, fills an object factory with the print
 * classes and passes both to createPdfDocuments, which walks the block list in order. For each
 * block a file name and a PrintDaten object are made, and the PDF creator receives them with the
 * shared factory, properties and page description. Registration comes first because the creator is
 * handed the factory to work with. A failure ends the walk at its block, and nothing here takes
 * back the PDFs of earlier blocks.
 */
#include "comp/ravozal2/print/PrintOperation.h"

#include <exception>
#include <memory>

#include "comp/ravozal2/print/BasicIteratorAttendant.h"
#include "comp/ravozal2/print/EUERGenericIteratorAttendant.h"
#include "comp/ravozal2/print/PdfFileName.h"
#include "comp/ravozal2/print/PrintDaten.h"
#include "comp/ravozal2/print/PrintUtils.h"
#include "comp/ravozal2/print/PropertyPublisherAttendant.h"
#include "comp/ravozal2/print/expressions/Bedingung_fuerFABestimmt.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatKennzahl_istSachbereichswechsel.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatKennzahl_keinSachbereichswechsel.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatMZI_1.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatMZI_1_istSachbereichswechsel.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatUSB.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatUSB_hatKennzahl.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel.h"
#include "comp/ravozal2/print/expressions/Bedingung_istVorschau.h"
#include "comp/ravozal2/print/expressions/Bedingung_mitSendAuthVersendet.h"
#include "comp/ravozal2/print/expressions/Bedingung_nichtFuerFABestimmt.h"
#include "comp/ravozal2/print/fixations/EUERVorbereitung.h"
#include "comp/ravozal2/print/template/EmbeddedPrintTemplate.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "util/Convert.h"
#include "util/Logger.h"

namespace ravo::zal2 {

namespace {

using util::HostStatusCode;
using util::loglevel::kDetail;
using util::loglevel::kError;
using util::loglevel::kInfo;

constexpr HostStatusCode kFailure = util::status::RAVO_GLOBAL_UNKNOWN;

// Serves for the block count and for block positions alike. Positions are zero-based, so the log
// names the first block as 0.
std::string ordinal(std::uint64_t i) { return util::toText(static_cast<unsigned long long>(i)); }

}  // namespace

// Each name is the key under which the factory holds the creator of that class, so changing one
// means changing whoever asks for the object by that name. Classes of the euer namespace are
// registered without the namespace in the key.
void registerPrintClasses(print2::ObjectFactory& factory) {
    using namespace print2;
    registerPrintClass<PropertyPublisherAttendant>(factory, "PropertyPublisherAttendant");
    registerPrintClass<ErklIteratorAttendant>(factory, "ErklIteratorAttendant");
    registerPrintClass<euer::EUERGenericIteratorAttendant>(factory, "EUERGenericIteratorAttendant");
    registerPrintClass<euer::EUERVorbereitung>(factory, "EUERVorbereitung");
    registerPrintClass<Bedingung_fuerFABestimmt>(factory, "Bedingung_fuerFABestimmt");
    registerPrintClass<Bedingung_nichtFuerFABestimmt>(factory, "Bedingung_nichtFuerFABestimmt");
    registerPrintClass<Bedingung_istVorschau>(factory, "Bedingung_istVorschau");
    registerPrintClass<Bedingung_hatKennzahl_istSachbereichswechsel>(factory,
                                                                     "Bedingung_hatKennzahl_istSachbereichswechsel");
    registerPrintClass<Bedingung_hatKennzahl_keinSachbereichswechsel>(factory,
                                                                      "Bedingung_hatKennzahl_keinSachbereichswechsel");
    registerPrintClass<Bedingung_hatMZI_1>(factory, "Bedingung_hatMZI_1");
    registerPrintClass<Bedingung_hatMZI_1_istSachbereichswechsel>(factory, "Bedingung_hatMZI_1_istSachbereichswechsel");
    registerPrintClass<Bedingung_hatUSB>(factory, "Bedingung_hatUSB");
    registerPrintClass<Bedingung_hatUSB_hatKennzahl>(factory, "Bedingung_hatUSB_hatKennzahl");
    registerPrintClass<Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel>(
        factory, "Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel");
    registerPrintClass<Bedingung_mitSendAuthVersendet>(factory, "Bedingung_mitSendAuthVersendet");
}

HostStatusCode createPdfDocuments(plugin2::iface::IRequest* request, print2::IPrintSettings* printSettings,
                                  print2::IPdfCreator& pdfCreator, print2::ObjectFactory* factory,
                                  print2::ITaxNumberConverter* converter,
                                  const std::map<std::string, std::string>& pluginProperties,
                                  const std::string& pageDescription, const kavrelrules_54_0::IKXValidator* validator) {
    // A null request, a request without data and a data object of another type all end as a null
    // pointer here, so the one check below covers the three cases.
    auto* blocks = request != nullptr ? dynamic_cast<ZALNutzdatenListe*>(request->getNutzdaten()) : nullptr;
    if (blocks == nullptr) {
        util::writeLog(kError, "Keine Nutzdaten vorhanden");
        return kFailure;
    }
    // An empty list is not an error: the loop body does not run and the result stays 0.
    const std::uint64_t count = blocks->size();
    util::writeLog(kInfo, "Beginne PDF-Erstellung von " + ordinal(count) + " Nutzdatenbloecken");
    // Decided once for the whole request, so the file name and the creator get the same answer for
    // each block: one block gives false, two give true.
    const bool multipleBlocks = count > 1;
    HostStatusCode result = 0;
    // The result doubles as the stop flag. With three blocks and a failure at i = 1, the block at
    // 2 is not attempted and the code from i = 1 is returned.
    for (std::uint64_t i = 0; i < count && result == 0; ++i) {
        try {
            ZALDaten* block = blocks->at(i);
            // Missing print settings are allowed: the name is then built from an empty pattern
            // with nameOnly false.
            const bool nameOnly = printSettings != nullptr && printSettings->getPdfTarget() != nullptr;
            const std::string pattern = printSettings != nullptr ? printSettings->getPdfFilePattern() : std::string();
            const std::string fileName =
                makePdfFileName(pattern, block->getNutzdatenTicket(), nameOnly, multipleBlocks);
            // Lives only for this iteration, so the creator may use the pointer during createPdf
            // but not keep it. The position is zero-based: the last of three blocks gets position
            // 2 and count 3.
            PrintDaten printData(block, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(count), validator,
                                 printSettings, fileName, converter);
            util::writeLog(kDetail, "Beginn PDF-Erstellung des " + ordinal(i) + "-ten Nutzdatenblocks");
            const HostStatusCode status = pdfCreator.createPdf(request, &printData, factory, pluginProperties,
                                                               pageDescription, multipleBlocks, 0, false);
            if (status != 0) {
                util::writeLog(kError, std::string("Aufruf der PDF-Erstellung ist gescheitert, Fehlercode = ") +
                                           util::errorCodeName(static_cast<std::int32_t>(status)));
                // Keeps the creator's own code rather than the general failure code, so the caller
                // can tell which error ended the print.
                result = status;
            } else {
                util::writeLog(kDetail,
                               "Beende PDF-Erstellung des " + ordinal(i) + "-ten Nutzdatenblocks: Keine Fehler");
            }
        } catch (const std::exception& e) {
            util::writeLog(kError, std::string("Es wurde eine Ausnahme beim Druck erzeugt und gefangen: ") + e.what());
            // An exception carries no host status, so the general failure code takes its place and
            // also stops the loop. Thrown objects not derived from std::exception pass through to
            // printRequest.
            result = kFailure;
        }
    }
    util::writeLog(
        kInfo, result == 0 ? "Beende PDF-Erstellung: Keine Fehler" : "Beende PDF-Erstellung: Fehler sind aufgetreten");
    return result;
}

HostStatusCode printRequest(plugin2::iface::IHostContext* hostContext, plugin2::iface::IRequest* request,
                            print2::IPrintSettings* printSettings, print2::ITaxNumberConverter* converter,
                            print2::IPdfCreator* pdfCreator, const std::map<std::string, std::string>& pluginProperties,
                            const kavrelrules_54_0::IKXValidator* validator) {
    try {
        // Has to be tested here, because createPdfDocuments takes the creator by reference and
        // cannot check for null itself.
        if (pdfCreator == nullptr) {
            util::writeLog(kError, "Keine PDF-Erstellung vorhanden");
            return kFailure;
        }
        std::string pageDescription;
        // The return value is discarded, so printing goes on with whatever text pageDescription
        // holds after the call.
        static_cast<void>(PrintUtils::getPageDescription(hostContext, kEmbeddedPrintTemplate,
                                                         kEmbeddedPrintTemplateCompressedSize,
                                                         kEmbeddedPrintTemplateSize, pageDescription));
        // Built anew for each request and destroyed on return; createPdfDocuments only borrows the
        // pointer.
        print2::ObjectFactory factory;
        registerPrintClasses(factory);
        return createPdfDocuments(request, printSettings, *pdfCreator, &factory, converter, pluginProperties,
                                  pageDescription, validator);
    } catch (const std::exception& e) {
        util::writeLog(kError, std::string("Es wurde eine Ausnahme beim Druck erzeugt und gefangen: ") + e.what());
    } catch (...) {
        util::writeLog(kError, "Es wurde eine unbekannte Ausnahme beim Druck erzeugt und gefangen");
    }
    // Reached only through one of the handlers above, since the normal path returns inside the try
    // block.
    return kFailure;
}

}  // namespace ravo::zal2
