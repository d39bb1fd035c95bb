/*
 * Runs a print request: it settles on a page description, checks the request's block list and the
 * PDF creator, and passes the blocks one by one to createBlockPdf. The page description comes from
 * the host settings, from a file they name, or from the compressed template handed in by the
 * caller. Host objects needed on the way are made through factories looked up by id and live only
 * as long as the helper that uses them. The first block that fails ends the loop, and its status
 * becomes the result.
 */
#include "plugin/services/PrintOperation.h"

#include <zlib.h>

#include <exception>
#include <memory>

#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/plugin2/iface/Factory.h"
#include "ravo/plugin2/iface/IHostServices.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "ravo/print2/ObjectFactory.h"
#include "util/Logger.h"

namespace ravo::zal2 {

namespace {

using util::loglevel::kDetail;
using util::loglevel::kError;
using util::loglevel::kInfo;

// The factory's result is cast without a type check, so Object must be the type that belongs to
// id. factoryFound lets the caller tell an unknown factory from one that returned null; the
// pointer is null in both cases. The returned unique_ptr owns the object.
template <typename Object>
std::unique_ptr<Object> createHostObject(plugin2::iface::FactoryId id, plugin2::iface::IHostContext* hostContext,
                                         bool& factoryFound) {
    const plugin2::iface::FactoryFunc factory = getFactoryFuncById(id);
    factoryFound = factory != nullptr;
    if (factory == nullptr) return nullptr;
    return std::unique_ptr<Object>(static_cast<Object*>(factory(hostContext)));
}

// The text of the external template setting, as far as it could be read.
std::string readTemplateSetting(plugin2::iface::IHostContext* hostContext) {
    std::string text;
    bool factoryFound = false;
    const auto settings =
        createHostObject<plugin2::iface::ISettings>(plugin2::iface::FACTORY_SETTINGS, hostContext, factoryFound);
    // A missing factory also leaves settings null, so this case logs both this line and the next
    // one before the empty text is returned.
    if (!factoryFound) util::writeLog(kError, "Factory fuer RaVo-Einstellungen koennen nicht instanziiert werden");
    if (!settings) {
        util::writeLog(kError, "Kann Objekt fuer RaVo-Einstellungen nicht instanziieren");
        return text;
    }
    if (!settings->getText(kDruckvorlageSettingKey, text)) {
        util::writeLog(kError, "Die in den Einstellungen uebergebene Druckvorlage konnte nicht ausgelesen werden");
    }
    return text;
}

// A setting that is no template text names a file: its content, when it is a
// regular file the host's file system can read; otherwise the text stays.
void readTemplateFile(plugin2::iface::IHostContext* hostContext, std::string& text) {
    bool factoryFound = false;
    const auto file = createHostObject<plugin2::iface::IFileSystemObject>(plugin2::iface::FACTORY_FILE_SYSTEM,
                                                                          hostContext, factoryFound);
    if (!file) {
        util::writeLog(kError, "Interner Fehler: Die Klasse 'IFileSystemObject' konnte nicht instanziiert werden");
        return;
    }
    // The path is copied because readContent is given text as its target, while the error message
    // below still needs the path.
    const std::string path = text;
    file->setPath(path);
    if (!file->isRegularFile()) return;
    util::writeLog(kInfo,
                   "Die in den Einstellungen uebergebene Druckvorlage enthaelt keine XML-Praeambel. Interpretiere sie "
                   "als Dateipfad.");
    if (!file->readContent(text)) {
        util::writeLog(kError, "Die Druckvorlage \"" + path + "\" konnte nicht gelesen werden");
    }
}

std::string countText(std::uint64_t n) {
    util::LogTextStream out;
    out << n;
    return out.str();
}

}  // namespace

const char* const kDruckvorlageSettingKey = "druckvorlage.extern";

// Tries the sources in order: setting text, file named by the setting, embedded template. The host
// is asked on each call, as nothing is cached. An empty setting also passes through
// readTemplateFile, since it holds no "<?xml".
bool PrintUtils::getPageDescription(plugin2::iface::IHostContext* hostContext, const unsigned char* compressed,
                                    std::size_t compressedSize, std::size_t inflatedSize, std::string& out) {
    out.clear();
    out = readTemplateSetting(hostContext);
    if (out.find("<?xml") == std::string::npos) readTemplateFile(hostContext, out);
    // Only the text decides here: failures in the helpers are logged there and show up as an empty
    // string, which leads on to the embedded template.
    if (!out.empty()) {
        util::writeLog(kInfo, "ravo::zal2::PrintUtils::getPageDescription  Externe Druckvorlage verwendet");
        return true;
    }
    out.resize(inflatedSize);
    // uncompress takes length as the room available and sets it to the bytes written. inflatedSize
    // must be the exact uncompressed size: a smaller one makes the call fail with Z_BUF_ERROR, a
    // larger one leaves zero bytes at the end of out.
    uLongf length = static_cast<uLongf>(inflatedSize);
    const int rc = ::uncompress(reinterpret_cast<Bytef*>(out.data()), &length, compressed,
                                static_cast<uLong>(compressedSize));
    return rc == Z_OK;
}

util::HostStatusCode printRequest(plugin2::iface::IHostContext* hostContext, plugin2::iface::IRequest& request,
                                  print2::ITaxNumberConverter* taxNumberConverter, print2::IPdfCreator* pdfCreator,
                                  const plugin::PropertyList& pluginProperties,
                                  const kavrelrules_54_0::IKXValidator& validator, const unsigned char* printTemplate,
                                  std::size_t compressedSize, std::size_t inflatedSize) {
    std::string pageDescription;
    // The result is not examined: without a template the PDF creation is
    // still asked and reports what it makes of the empty text.
    (void)PrintUtils::getPageDescription(hostContext, printTemplate, compressedSize, inflatedSize, pageDescription);

    print2::ObjectFactory factory;
    registerPrintClasses(factory);
    // The map keeps the first of several entries with the same key, and sorts by key instead of
    // keeping the list's order.
    const std::map<std::string, std::string> properties(pluginProperties.begin(), pluginProperties.end());

    // The cast gives null both for a request without data and for data of another class, so one
    // check covers both.
    auto* liste = dynamic_cast<ZALNutzdatenListe*>(request.getNutzdaten());
    if (liste == nullptr) {
        util::writeLog(kError, "Keine Nutzdaten vorhanden");
        return util::status::RAVO_GLOBAL_UNKNOWN;
    }
    // Checked before the loop because PdfBlockCall holds the creator as a reference, which cannot
    // be null.
    if (pdfCreator == nullptr) {
        util::writeLog(kError, "Kein PDF-Ersteller vorhanden");
        return util::status::RAVO_GLOBAL_UNKNOWN;
    }
    const std::uint64_t count = liste->size();
    util::writeLog(kInfo, "Beginne PDF-Erstellung von " + countText(count) + " Nutzdatenbloecken");
    // An empty list skips the loop and returns RAVO_OK. The index in the log counts from 0: three
    // blocks are reported as 0, 1 and 2.
    for (std::uint64_t i = 0; i < count; ++i) {
        util::HostStatusCode result = util::status::RAVO_OK;
        try {
            util::writeLog(kDetail, "Beginn PDF-Erstellung des " + countText(i) + "-ten Nutzdatenblocks");
            // The call holds references, among them to the local factory, properties and
            // pageDescription, so it must not be kept beyond this iteration.
            const PdfBlockCall call{request,        *liste->at(i), i,          count,           validator,
                                    taxNumberConverter, *pdfCreator, factory, properties, pageDescription};
            result = createBlockPdf(call);
            if (result != util::status::RAVO_OK) {
                util::writeLog(kError, std::string("Aufruf der PDF-Erstellung ist gescheitert, Fehlercode = ") +
                                           util::errorCodeName(static_cast<std::int32_t>(result)));
            }
        } catch (const std::exception& e) {
            // An exception is turned into a status here, so it takes the same exit below as a
            // returned error code.
            util::writeLog(kError, std::string("Es wurde eine Ausnahme beim Druck erzeugt und gefangen: ") + e.what());
            result = util::status::RAVO_GLOBAL_UNKNOWN;
        }
        if (result != util::status::RAVO_OK) {
            util::writeLog(kInfo, "Beende PDF-Erstellung: Fehler sind aufgetreten");
            return result;
        }
        util::writeLog(kDetail, "Beende PDF-Erstellung des " + countText(i) + "-ten Nutzdatenblocks: Keine Fehler");
    }
    util::writeLog(kInfo, "Beende PDF-Erstellung: Keine Fehler");
    return util::status::RAVO_OK;
}

}  // namespace ravo::zal2
