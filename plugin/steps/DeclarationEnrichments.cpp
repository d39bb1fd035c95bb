/*
 * Each step reads header data or a field of the block and writes its result back into the same
 * block, so the steps share state only through the block and the collector. AnreichernESt1A copies
 * the TeleNummer that AnreichernTeleNummer stored, so it has to run after it.
 * AnreichernErklOrdnungsbegriff looks at the error count, so checks whose errors should suppress
 * the key must have run before. Missing optional data or a missing tax-number service still ends
 * in RAVO_OK; an order key of the wrong length is the one case that returns an error status.
 */
#include "plugin/steps/DeclarationEnrichments.h"

#include <set>
#include <stdexcept>
#include <utility>

#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"
#include "ravo/plugin2/iface/IErrorCollector.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "ravo/plugin2/iface/ITaxNumberService.h"
#include "util/Logger.h"
#include "util/RandomId.h"
#include "util/StatusCodes.h"
#include "util/TextUtil.h"

namespace ravo::zal2 {

namespace {

namespace status = util::status;

// The host's answer to the print form of a tax number when it offers no
// tax-number service: not available.
constexpr std::uint32_t kKeinDienst = 1;

}  // namespace

// ---------------------------------------------------------------------------

AnreichernContent::AnreichernContent(Getter getter, ZALIdentifier target)
    : getter_(getter), target_(std::move(target)) {
    // Refused at construction because run() calls through the pointer without testing it.
    if (getter_ == nullptr) throw std::invalid_argument("AnreichernContent braucht eine Zugriffsfunktion");
}

AnreichernContent::~AnreichernContent() = default;

HostStatusCode AnreichernContent::run(plugin2::iface::IProcessingObject* /*processing*/, ZALDaten& block,
                                      ProcessingContext& /*context*/, plugin2::iface::IErrorCollector& /*collector*/) {
    // The getter is a member pointer, so one class serves any header text of ZALDaten. The trimmed
    // copy leaves the header text itself as it was, and a text of blanks alone ends up empty and
    // stores no field.
    std::string value = util::trim((block.*getter_)());
    if (!value.empty()) block.addWert(&target_, std::move(value));
    return status::RAVO_OK;
}

// ---------------------------------------------------------------------------

AnreichernTeleNummer::AnreichernTeleNummer() = default;

AnreichernTeleNummer::~AnreichernTeleNummer() = default;

HostStatusCode AnreichernTeleNummer::run(plugin2::iface::IProcessingObject* /*processing*/, ZALErklDaten& block,
                                         ProcessingContext& context, plugin2::iface::IErrorCollector& collector) {
    util::writeLog(util::loglevel::kDetail, "Telenummer wird generiert");
    plugin2::iface::ITaxNumberService* service = context.getTaxNumberService();
    // Without a service the set is empty, so no code is ruled out and the TeleNummer is still
    // generated.
    const std::set<std::string> wordsToAvoid =
        service != nullptr ? service->getWordsToAvoid() : std::set<std::string>();
    // A new engine is seeded for each block, so the step keeps no random state between runs.
    std::mt19937 engine = util::seedRandomEngine();
    const std::string teleNummer = util::randomIdExcluding(engine, kLaenge, wordsToAvoid);
    // Block and collector get the same text, the latter under the block's ticket, so the number
    // reported for a block matches the one that AnreichernESt1A later writes into its fields.
    block.setTeleNummer(teleNummer);
    collector.setTeleNummer(teleNummer, block.getNutzdatenTicket());
    return status::RAVO_OK;
}

// ---------------------------------------------------------------------------

AnreichernDrucksteuernummer::AnreichernDrucksteuernummer(ZALIdentifier source, ZALIdentifier target)
    : source_(std::move(source)), target_(std::move(target)) {}

AnreichernDrucksteuernummer::~AnreichernDrucksteuernummer() = default;

HostStatusCode AnreichernDrucksteuernummer::run(plugin2::iface::IProcessingObject* /*processing*/, ZALErklDaten& block,
                                                ProcessingContext& context,
                                                plugin2::iface::IErrorCollector& /*collector*/) {
    if (!block.hasWert(source_)) return status::RAVO_OK;
    plugin2::iface::ITaxNumberService* service = context.getTaxNumberService();
    std::string printText;
    // A missing service is turned into a non-zero code, so it takes the same warning path as a
    // failure reported by the host.
    const std::uint32_t code =
        service != nullptr ? service->printTaxNumber(block.getWert(&source_), printText) : kKeinDienst;
    // On failure printText is dropped, whatever it holds, and the target field is not written. The
    // status stays RAVO_OK because the print form is not required for going on.
    if (code != 0) {
        util::writeLog(util::loglevel::kWarning, "Erzeugung der landesspezifischen Drucksteuernummer fehlgeschlagen.");
        return status::RAVO_OK;
    }
    block.addWert(&target_, std::move(printText));
    return status::RAVO_OK;
}

// ---------------------------------------------------------------------------

AnreichernErklOrdnungsbegriff::AnreichernErklOrdnungsbegriff(std::unique_ptr<IErklOrdnungsbegriff> builder)
    : builder_(std::move(builder)) {
    // run() uses the builder without a test, so a null one has to be stopped here.
    if (!builder_) throw std::invalid_argument("AnreichernErklOrdnungsbegriff braucht einen Ordnungsmerkmal-Erzeuger");
}

AnreichernErklOrdnungsbegriff::~AnreichernErklOrdnungsbegriff() = default;

HostStatusCode AnreichernErklOrdnungsbegriff::run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                                  ProcessingContext& context,
                                                  plugin2::iface::IErrorCollector& collector) {
    // Stays empty unless the key is built below; the collector call at the end reports that empty
    // text too, for example for a block of another kind than "O".
    std::string key;
    if (block.getOrdNrArt() == "O") {
        util::writeLog(util::loglevel::kInfo, "Neuaufnahme einer Erklaerungssteuer");
        // A null processing object counts as not asking for the key.
        const bool wanted = processing != nullptr && processing->isAllRules();
        // The count is read at this moment, so an error recorded after this step no longer
        // prevents the key.
        if (wanted && collector.getErrorCount() == 0) {
            builder_->buildOrdnungsmerkmal(key, processing, block, context);
            // Returning before setStNr leaves the block's tax number as it was. The test counts
            // bytes, so 12 or 14 fail alike, and so does a builder that left the key empty.
            if (key.size() != kSchluesselLaenge) {
                util::writeLog(util::loglevel::kError, "Ordnungsmerkmal wurde nicht generiert");
                return status::RAVO_GLOBAL_INTERNER_FEHLER;
            }
            block.setStNr(key);
        }
    }
    collector.setOrderKey(key, block.getNutzdatenTicket());
    return status::RAVO_OK;
}

// ---------------------------------------------------------------------------

AnreichernESt1A::AnreichernESt1A(const kavrelrules_54_0::IMetaDatenartVZApp& meta) : meta_(meta) {}

AnreichernESt1A::~AnreichernESt1A() = default;

// The name is resolved through the metadata before anything is stored. If that throws, this field
// is not written, but fields set by earlier calls in the same run stay in the block.
void AnreichernESt1A::setFeld(ZALErklDaten& block, const char* feld, std::string value) const {
    const ZALIdentifier id(getPfadName(feld, meta_), false);
    block.addWert(&id, std::move(value));
}

HostStatusCode AnreichernESt1A::run(plugin2::iface::IProcessingObject* /*processing*/, ZALErklDaten& block,
                                    ProcessingContext& /*context*/, plugin2::iface::IErrorCollector& /*collector*/) {
    util::writeLog(util::loglevel::kDetail,
                   "Anreichern der Telenummer und der Rueckuebermittlungsdaten bei einer Erklaerungssteuer");

    // Written without an emptiness test, unlike the optional texts below, so a block whose
    // TeleNummer was not set gets the field with an empty value.
    setFeld(block, "0100070", block.getTeleNummer());

    if (!block.getArtRueckuebermittlung().empty()) setFeld(block, "0100071", block.getArtRueckuebermittlung());
    if (!block.getAdresseRueckuebermittlung().empty()) setFeld(block, "0100072", block.getAdresseRueckuebermittlung());

    const std::string& schluessel = block.getSchluesselRueckuebermittlung();
    const std::size_t laenge = schluessel.size();
    if (laenge != 0) {
        // A key of 2500 bytes gives pieces of 999, 999 and 502 bytes. With 3500 bytes the third
        // piece takes the remaining 1502.
        setFeld(block, "0100073", schluessel.substr(0, kSchluesselStueck));
        // Strictly greater, so a key of exactly 999 bytes fills one field and no empty second one
        // is added. The same holds for 1998 bytes and the third field.
        if (laenge > kSchluesselStueck)
            setFeld(block, "0100074", schluessel.substr(kSchluesselStueck, kSchluesselStueck));
        if (laenge > 2 * kSchluesselStueck) setFeld(block, "0100075", schluessel.substr(2 * kSchluesselStueck));
    }

    if (block.getVersionsnummerDatensatz() == "2") {
        const std::string& bescheid = block.getBescheid();
        // The comparison is exact: "ja" becomes "1" and "nein" becomes "2". Any other text, "Ja"
        // and the empty text included, writes no field and raises no error.
        if (bescheid == "ja") {
            setFeld(block, "0100076", "1");
        } else if (bescheid == "nein") {
            setFeld(block, "0100076", "2");
        }
    }
    return status::RAVO_OK;
}

}  // namespace ravo::zal2
