/*
 * Two checks examine how a declaration wants its answer returned. The first compares lengths and
 * the mutual fit of the elements, collects a finding for each broken rule and answers one common
 * code at the end. The second looks only at the key and stops at the first failure: a short key is
 * tested as a producer id through the host's producer service, a longer one is decoded and passed
 * to the host's key check. Both reach the transfer data through the processing object, and both
 * treat its absence as an internal error where they need it.
 */
#include "plugin/steps/ReturnTransmissionChecks.h"

#include <exception>
#include <memory>
#include <new>

#include "plugin/model/ZALErklDaten.h"
#include "ravo/plugin2/iface/Factory.h"
#include "ravo/plugin2/iface/IErrorCollector.h"
#include "ravo/plugin2/iface/IHostServices.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "util/Base64.h"
#include "util/Convert.h"
#include "util/Logger.h"
#include "util/TextUtil.h"
#include "util/Utf8.h"

namespace ravo::zal2 {

namespace {

using namespace util::status;
using util::loglevel::kError;
using util::loglevel::kInfo;
using util::loglevel::kWarning;

constexpr char kNoTransferData[] = "Interner Fehler: Es liegen keine Uebermittlungsdaten zur Verarbeitung vor";
constexpr char kInvalidKey[] =
    "Das Element <SchluesselRueckuebermittlung> enthaelt keinen gueltigen oeffentlichen Schluessel";

constexpr std::size_t kMaxArtLength = 10;
constexpr std::size_t kMaxKeyLength = 2997;
constexpr std::size_t kMaxAddressLength = 290;

// Null stands for a missing processing object as well as for missing transfer data, so callers
// test once.
plugin2::iface::ITransferData* transferDataOf(plugin2::iface::IProcessingObject* processing) {
    return processing != nullptr ? processing->getTransferData() : nullptr;
}

// A host service of the factory id, made for the host context; null when
// the host offers none.
template <typename Service>
std::unique_ptr<Service> createService(plugin2::iface::FactoryId id, const ProcessingContext& context) {
    // The cast is unchecked, so Service must be the interface that belongs to id. The caller owns
    // the result, which is also null when the factory itself returns null.
    const plugin2::iface::FactoryFunc factory = getFactoryFuncById(id);
    if (factory == nullptr) return nullptr;
    return std::unique_ptr<Service>(static_cast<Service*>(factory(context.getHostContext())));
}

}  // namespace

// ---------------------------------------------------------------------------

HostStatusCode CheckRueckuebermittlung::run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                            ProcessingContext&, plugin2::iface::IErrorCollector& collector) {
    plugin2::iface::ITransferData* transfer = transferDataOf(processing);
    if (transfer == nullptr) {
        util::writeLog(kError, kNoTransferData);
        return RAVO_GLOBAL_INTERNER_FEHLER;
    }
    // Only fail changes this, and no rule sets it back, so one broken rule is enough for the error
    // code while all findings are gathered.
    HostStatusCode result = RAVO_OK;
    const auto fail = [&](const std::string& text, std::int32_t findingId) {
        util::writeLog(kError, text);
        collector.addNumberedFinding(block.getNutzdatenTicket(), findingId);
        result = RAVO_GLOBAL_PRUEF_FEHLER;
    };

    // 1. The way of return; a value that is too long stays untrimmed.
    std::string art = block.getArtRueckuebermittlung();
    // The length is taken before trimming. "INTERNET" with three blanks behind it has 11
    // characters: it gives 10412 and, left untrimmed, also misses the comparison in rule 5, which
    // adds 10150 when bescheid is "ja".
    if (util::utf8Length(art) > kMaxArtLength) {
        fail("Element <ArtRueckuebermittlung> ist laenger als 10 Zeichen", 10412);
    } else {
        art = util::trim(art);
    }

    // 2.-4. The attribute bescheid of a record of version 2.
    const std::string version = util::trim(block.getVersionsnummerDatensatz());
    const std::string bescheid = util::trim(block.getBescheid());
    if (version == "2" && bescheid.empty()) {
        fail("Das Attribut bescheid des Elements <Rueckuebermittlung> ist leer", 10151);
    }
    // An empty attribute also meets this condition, so version "2" with an empty bescheid reports
    // 10151 and then 10152. Other versions report neither.
    if (version == "2" && bescheid != "ja" && bescheid != "nein") {
        fail("Das Attribut bescheid des Elements <Rueckuebermittlung> weder \"ja\" noch \"nein\"", 10152);
    }

    // 5. The way of return fits the attribute.
    const std::int32_t producer = util::parseIntOrDefault(transfer->getProducerId(), -1);
    // Anything but "ja", including an empty or unknown bescheid, demands an empty way of return.
    // So bescheid "nein" with "INTERNET" gives 10150.
    const bool fits = bescheid == "ja" ? art == "INTERNET" : art.empty();
    // The default -1 for an unreadable producer id can never equal kProducerPK, so the exception
    // needs a real id of 200. It then holds for "PK" whatever bescheid says.
    if (!fits && !(producer == kProducerPK && art == "PK")) {
        fail(
            "Falls eine Bescheidabholung gewünscht ist, darf das Element <ArtRueckuebermittlung> nur den Wert "
            "\"INTERNET\" enthalten, andernfalls muss es leer sein",
            10150);
    }

    // 6. The key; a value that is too long stays untrimmed.
    std::string key = block.getSchluesselRueckuebermittlung();
    if (util::utf8Length(key) > kMaxKeyLength) {
        fail("Das Element <SchluesselRueckuebermittlung> ist laenger als 2997 Zeichen", 10413);
    } else {
        key = util::trim(key);
    }

    // 7. The key fits the attribute and the procedure.
    if (bescheid == "ja") {
        // A missing key is refused only for this procedure; with others, bescheid "ja" passes
        // without one. A bescheid that is neither "ja" nor "nein" reaches neither branch, so only
        // the length of its key is judged.
        if (transfer->getProcedure() == "send-NoSig" && key.empty()) {
            fail("Das Element <SchluesselRueckuebermittlung> ist leer obwohl der Vorgang send-NoSig ist", 10153);
        }
    } else if (bescheid == "nein" && !key.empty()) {
        fail(
            "Das Element <SchluesselRueckuebermittlung> ist nicht leer obwohl das Attribut bescheid des Elements "
            "<Rueckuebermittlung> den Wert \"nein\" hat",
            10155);
    }

    // 8.-9. The address, not trimmed.
    const std::string& address = block.getAdresseRueckuebermittlung();
    if (util::utf8Length(address) > kMaxAddressLength) {
        fail("Das Element <AdresseRueckuebermittlung> ist laenger als 290 Zeichen", 10414);
    }
    // Since the address is not trimmed, a single blank counts as content and gives 10158 when
    // bescheid is "nein". An address over the limit can give 10414 and 10158 together.
    if (bescheid == "nein" && !address.empty()) {
        fail(
            "Das Element <AdresseRueckuebermittlung> ist nicht leer, obwohl das Attribut bescheid des Elements "
            "<Rueckuebermittlung> den Wert \"nein\" hat",
            10158);
    }
    return result;
}

// ---------------------------------------------------------------------------

HostStatusCode CheckSchluesselRueckuebermittlung::run(plugin2::iface::IProcessingObject* processing,
                                                      ZALErklDaten& block, ProcessingContext& context,
                                                      plugin2::iface::IErrorCollector&) {
    if (block.getBescheid() == "nein") return RAVO_OK;
    const std::string key = util::trim(block.getSchluesselRueckuebermittlung());
    // A missing key passes here; whether one is required is decided by CheckRueckuebermittlung.
    if (key.empty()) return RAVO_OK;

    // The size is that of the trimmed key: "200" has 3 bytes and is taken as a producer id, while
    // a text of 6 bytes goes to the Base64 branch.
    if (key.size() < kMinPublicKeyLength) {
        // A producer id: it and the request's producer need the permission.
        const auto hersteller = createService<plugin2::iface::IHersteller>(plugin2::iface::FACTORY_HERSTELLER, context);
        if (!hersteller) {
            util::writeLog(kInfo, "Das Interface 'IHersteller' wird vom vorliegenden RaVo-Kern nicht angeboten");
        } else {
            // hasPermission takes no producer, so each question must follow its own
            // selectProducer: first the producer named by the key, then the one of the request.
            // Both must hold the permission.
            hersteller->selectProducer(key);
            if (hersteller->hasPermission(kPermission)) {
                plugin2::iface::ITransferData* transfer = transferDataOf(processing);
                if (transfer == nullptr) {
                    util::writeLog(kError, kNoTransferData);
                    return RAVO_GLOBAL_INTERNER_FEHLER;
                }
                hersteller->selectProducer(transfer->getProducerId());
                if (hersteller->hasPermission(kPermission)) return RAVO_OK;
            }
        }
        // Reached when the service is missing or when either producer lacks the permission; these
        // cases share one code.
        util::writeLog(kError, kInvalidKey);
        return RAVO_GLOBAL_OEFFENTLICHER_SCHLUESSEL_UNGUELTIG;
    }

    // A public key.
    const auto keyCheck = createService<plugin2::iface::IKeyCheck>(plugin2::iface::FACTORY_KEY_CHECK, context);
    // A missing key check lets the key pass with a warning, whereas a missing producer service
    // above refuses the key.
    if (!keyCheck) {
        util::writeLog(kWarning,
                       "Das Element <SchluesselRueckuebermittlung> kann mit der vorliegenden Version des RaVo-Kerns "
                       "nicht geprueft werden");
        return RAVO_OK;
    }
    std::string decoded;
    try {
        // The key check gets the decoded text, so a decoding error must end the check before it.
        decoded = util::decodeBase64Text(key);
    } catch (const std::bad_alloc&) {
        throw;  // not a key that cannot be read
    } catch (const std::exception& e) {
        util::writeLog(
            kError, std::string("Die Daten im Element <SchluesselRueckuebermittlung> liegen nicht in einer gueltigen "
                                "Base64-Kodierung vor: ") +
                        e.what());
        return RAVO_GLOBAL_OEFFENTLICHER_SCHLUESSEL_UNGUELTIG;
    }
    const HostStatusCode code = keyCheck->checkKey(decoded);
    // The code of the key check is handed on unchanged, so callers can see other values than the
    // one for an invalid key.
    if (code != RAVO_OK) {
        util::writeLog(kError, kInvalidKey);
        return code;
    }
    return RAVO_OK;
}

}  // namespace ravo::zal2
