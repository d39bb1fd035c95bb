/*
 * Supplies the page description of a print request as text, along with small text helpers.
 * getPageDescription asks the host for its settings and, when the setting holds no XML, for a
 * file-system object; both come through createHostObject. The output string itself decides the
 * outcome: text in it is taken as the external template, and an empty string leads to inflating
 * the embedded one with zlib. A host object that cannot be created is logged and does not end the
 * call.
 */
#include "comp/ravozal2/print/PrintUtils.h"

#include <zlib.h>

#include <memory>

#include "ravo/plugin2/iface/Factory.h"
#include "ravo/plugin2/iface/IHostServices.h"
#include "util/Logger.h"

namespace ravo::zal2 {

namespace {

using plugin2::iface::IFileSystemObject;
using plugin2::iface::ISettings;
using util::loglevel::kError;
using util::loglevel::kInfo;

// The caller must pair the factory id with the matching T, because the cast is unchecked.
// factoryFound tells a missing factory from one that returned null; the result is null in both
// cases.
template <typename T>
std::unique_ptr<T> createHostObject(std::uint32_t factoryId, plugin2::iface::IHostContext* hostContext,
                                    bool& factoryFound) {
    const plugin2::iface::FactoryFunc factory = getFactoryFuncById(factoryId);
    factoryFound = factory != nullptr;
    if (factory == nullptr) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(factory(hostContext)));
}

}  // namespace

bool PrintUtils::getPageDescription(plugin2::iface::IHostContext* hostContext, const std::uint8_t* compressed,
                                    std::size_t compressedSize, std::size_t uncompressedSize, std::string& out) {
    out.clear();
    bool factoryFound = false;
    const std::unique_ptr<ISettings> settings =
        createHostObject<ISettings>(plugin2::iface::FACTORY_SETTINGS, hostContext, factoryFound);
    if (!factoryFound) util::writeLog(kError, "Factory fuer RaVo-Einstellungen koennen nicht instanziiert werden");
    if (!settings) {
        util::writeLog(kError, "Kann Objekt fuer RaVo-Einstellungen nicht instanziieren");
    } else {
        if (!settings->getText(kDruckvorlageSettingKey, out)) {
            util::writeLog(kError, "Die in den Einstellungen uebergebene Druckvorlage konnte nicht ausgelesen werden");
        }
        // An empty setting also comes this way, since it does not contain the marker either.
        if (out.find("<?xml") == std::string::npos) {
            // Not the template itself: the name of a file that holds it.
            const std::unique_ptr<IFileSystemObject> file =
                createHostObject<IFileSystemObject>(plugin2::iface::FACTORY_FILE_SYSTEM, hostContext, factoryFound);
            if (!file) {
                util::writeLog(kError,
                               "Interner Fehler: Die Klasse 'IFileSystemObject' konnte nicht instanziiert werden");
            } else {
                // Copied first, because readContent writes into out while the path is still needed
                // for the error message.
                const std::string path = out;
                file->setPath(path);
                if (file->isRegularFile()) {
                    util::writeLog(kInfo,
                                   "Die in den Einstellungen uebergebene Druckvorlage enthaelt keine XML-Praeambel. "
                                   "Interpretiere sie als Dateipfad.");
                    if (!file->readContent(out)) {
                        util::writeLog(kError, "Die Druckvorlage \"" + path + "\" konnte nicht gelesen werden");
                    }
                }
            }
        }
    }
    if (!out.empty()) {
        util::writeLog(kInfo, "ravo::zal2::PrintUtils::getPageDescription  Externe Druckvorlage verwendet");
        return true;
    }
    out.resize(uncompressedSize);
    // length goes in as the buffer's capacity and comes back as the number of bytes written: with
    // 1000 announced and 990 inflated, the text is cut to 990 below. An uncompressedSize that is
    // too small makes uncompress fail, as it cannot grow the buffer.
    uLongf length = static_cast<uLongf>(uncompressedSize);
    const int status =
        uncompress(reinterpret_cast<Bytef*>(out.data()), &length, compressed, static_cast<uLong>(compressedSize));
    if (status != Z_OK) {
        out.clear();
        return false;
    }
    out.resize(length);
    return true;
}

std::string makePrintTemplateInfo(const std::string& fileName, const std::string& version) {
    return fileName + "*" + version;
}

// UTF-8 sets the high bit in every byte of a non-ASCII character (C3 A4 for an a-umlaut), so the
// first such byte settles the answer. Empty text gives true.
bool isPlainAscii(const std::string& text) {
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0x80U) != 0) return false;
    }
    return true;
}

std::string convertUtf8ToAnsi(const std::string& utf8) { return utf8; }

}  // namespace ravo::zal2
