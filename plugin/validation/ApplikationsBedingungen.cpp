/*
 * Gives the rules their yes/no answers about the current run from borrowed pointers, and keeps the
 * table through which the conditions are found. Conditions are added first, then setContextAll
 * hands the run's pointers to each owned object, and after that evaluate has something to read.
 * The map and the owning list point at the same objects, so a context set through the list is seen
 * by a caller that goes through the map. Without a context, CheckBescheid answers false but
 * CheckFreigabedatumPruefen answers true.
 */
#include "plugin/validation/ApplikationsBedingungen.h"

#include <stdexcept>
#include <utility>

#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "util/Logger.h"

namespace ravo::zal2 {

// ---------------------------------------------------------------------------

ZalApplikationsbedingung::~ZalApplikationsbedingung() = default;

// Overwrites all four pointers, nulls included, so nothing of an earlier run is left behind; the
// evaluate methods test what they use for null.
void ZalApplikationsbedingung::setContext(plugin2::iface::IProcessingObject* processing, ZALDaten* block,
                                          ProcessingContext* context, kavrelrules_54_0::IErgebnis* result) noexcept {
    processing_ = processing;
    block_ = block;
    context_ = context;
    result_ = result;
}

plugin2::iface::IProcessingObject* ZalApplikationsbedingung::getProcessingObject() const noexcept {
    return processing_;
}
ZALDaten* ZalApplikationsbedingung::getBlock() const noexcept { return block_; }
ProcessingContext* ZalApplikationsbedingung::getContext() const noexcept { return context_; }
kavrelrules_54_0::IErgebnis* ZalApplikationsbedingung::getResult() const noexcept { return result_; }

// ---------------------------------------------------------------------------

CheckBescheid::CheckBescheid() = default;
CheckBescheid::~CheckBescheid() = default;

bool CheckBescheid::evaluate(kavrelrules_54_0::IDaten*, const kavrelrules_54_0::IIdentifier&,
                             kavrelrules_54_0::IdentifierPointerSet&, kavrelrules_54_0::IdentifierPointerSet&,
                             kavrelrules_54_0::ILogger*) {
    // dynamic_cast gives null for a null block as well as for a block of another type, so both end
    // in the same error and answer.
    const auto* erkl = dynamic_cast<const ZALErklDaten*>(getBlock());
    if (!erkl) {
        util::writeLog(util::loglevel::kError, "Nutzdaten liegen nicht im erwarteten Format vor");
        return false;
    }
    const std::string& bescheid = erkl->getBescheid();
    // The comparison is exact: "Ja" or an empty value falls through to the error below, while
    // "nein" gives the same false without a log entry.
    if (bescheid == "ja") return true;
    if (bescheid == "nein") return false;
    util::writeLog(util::loglevel::kError,
                   "Attribut bescheid im Vorsatz-Element Rueckuebermittlung ist weder gleich ja noch gleich nein");
    return false;
}

// ---------------------------------------------------------------------------

const CheckFreigabedatumPruefen::HerstellerCodes& CheckFreigabedatumPruefen::defaultHerstellerCodes() {
    static const HerstellerCodes codes{"99998", "99999"};
    return codes;
}

CheckFreigabedatumPruefen::CheckFreigabedatumPruefen() : codes_(defaultHerstellerCodes()) {}

CheckFreigabedatumPruefen::CheckFreigabedatumPruefen(HerstellerCodes codes) : codes_(std::move(codes)) {}

CheckFreigabedatumPruefen::~CheckFreigabedatumPruefen() = default;

const CheckFreigabedatumPruefen::HerstellerCodes& CheckFreigabedatumPruefen::getHerstellerCodes() const noexcept {
    return codes_;
}

bool CheckFreigabedatumPruefen::isFreigabeHersteller(const std::string& producerId) const {
    for (const auto& code : codes_) {
        // An empty code is skipped because missing transfer data reaches this point as an empty
        // producer id, and the two would otherwise match and turn the checks off.
        if (!code.empty() && code == producerId) return true;
    }
    return false;
}

bool CheckFreigabedatumPruefen::evaluate(kavrelrules_54_0::IDaten*, const kavrelrules_54_0::IIdentifier&,
                                         kavrelrules_54_0::IdentifierPointerSet&,
                                         kavrelrules_54_0::IdentifierPointerSet&, kavrelrules_54_0::ILogger*) {
    plugin2::iface::IProcessingObject* processing = getProcessingObject();
    if (!processing) {
        util::writeLog(util::loglevel::kError, "Kontrolldaten nicht verfuegbar");
        return true;
    }
    if (!processing->isReleaseDateCheck()) return true;
    // The producer matters just for a released object. With the default codes, released and
    // producer "12345" gives a warning and true; released and "99999" gives false; not released
    // gives false whatever the producer.
    if (processing->isReleased()) {
        const plugin2::iface::ITransferData* transfer = processing->getTransferData();
        const std::string producerId = transfer ? transfer->getProducerId() : std::string();
        if (!isFreigabeHersteller(producerId)) {
            util::writeLog(util::loglevel::kWarning, "Pruefungen zum Freigabedatum werden nicht deaktiviert");
            return true;
        }
    }
    util::writeLog(util::loglevel::kInfo, "Pruefungen zum Freigabedatum werden deaktiviert");
    return false;
}

// ---------------------------------------------------------------------------

ApplikationsBedingungen::ApplikationsBedingungen() = default;
ApplikationsBedingungen::~ApplikationsBedingungen() = default;

void ApplikationsBedingungen::add(const std::string& name, std::unique_ptr<ZalApplikationsbedingung> condition) {
    if (!condition) throw std::invalid_argument("Eine Applikationsbedingung darf nicht leer sein");
    // Taken before the move below, which empties condition. The pointer stays valid when the
    // vector grows, since that moves the unique_ptrs and not the objects they own.
    ZalApplikationsbedingung* registered = condition.get();
    owned_.push_back(std::move(condition));
    byName_[name] = registered;
}

void ApplikationsBedingungen::setContextAll(plugin2::iface::IProcessingObject* processing, ZALDaten* block,
                                            ProcessingContext* context, kavrelrules_54_0::IErgebnis* result) noexcept {
    for (const auto& condition : owned_) condition->setContext(processing, block, context, result);
}

const ApplikationsBedingungen::ConditionMap& ApplikationsBedingungen::conditions() const noexcept { return byName_; }

}  // namespace ravo::zal2
