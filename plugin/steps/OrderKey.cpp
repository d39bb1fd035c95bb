/*
 * Builds the EÜR order key from four texts of a declaration block, checking each text before any
 * is joined. The checks share one flag, so a single call can log several gaps before the result is
 * decided. The key is assembled after the last check, when the flag still stands.
 */
#include "plugin/steps/OrderKey.h"

#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "util/Logger.h"
#include "util/NameNormalizer.h"

namespace ravo::zal2 {

IErklOrdnungsbegriff::~IErklOrdnungsbegriff() = default;

}  // namespace ravo::zal2

namespace ravo::euer {

namespace {

constexpr std::uint32_t kArtDesBetriebsLaenge = 4;
constexpr std::size_t kZeitraumLaenge = 4;

}  // namespace

// The reference is kept and read on every build call, so the metadata object must outlive this
// one.
EUEROrdnungsmerkmal::EUEROrdnungsmerkmal(const kavrelrules_54_0::IMetaDatenartVZApp& meta) : meta_(meta) {}

EUEROrdnungsmerkmal::~EUEROrdnungsmerkmal() = default;

void EUEROrdnungsmerkmal::buildOrdnungsmerkmal(std::string& ordnungsmerkmal,
                                               plugin2::iface::IProcessingObject* /*processing*/,
                                               const zal2::ZALErklDaten& block,
                                               zal2::ProcessingContext& /*context*/) const {
    using util::loglevel::kError;
    bool vollstaendig = true;

    const std::string& empfaenger = block.getEmpfaenger();
    if (empfaenger.empty()) {
        util::writeLog(kError, "Ordnungsmerkmal: Kein Empfaenger angegeben");
        vollstaendig = false;
    }

    const zal2::ZALIdentifier artFeld(zal2::getPfadName(kFeldArtDesBetriebs, meta_), false);
    const std::string artDesBetriebs = block.getWert(&artFeld);
    if (artDesBetriebs.empty()) {
        util::writeLog(kError, "Ordnungsmerkmal: Art des Betriebs nicht angegeben");
        vollstaendig = false;
    }

    const std::string zeitraum = block.getZeitraum();
    // This check also guards the substr(2, 2) below, which throws std::out_of_range for a text
    // shorter than two characters.
    if (zeitraum.size() != kZeitraumLaenge) {
        util::writeLog(kError, "Ordnungsmerkmal: Zeitraum ist nicht 4 Zeichen lang");
        vollstaendig = false;
    }

    const std::string& teleNummer = block.getTeleNummer();
    if (teleNummer.empty()) {
        util::writeLog(kError, "Ordnungsmerkmal: Telenummer wurde nicht generiert");
        vollstaendig = false;
    }

    if (!vollstaendig) {
        // The caller's string may still hold an earlier key, so it is emptied here and not just
        // left alone.
        ordnungsmerkmal.clear();
        return;
    }
    // With receiver "9198", normalised letters "ABCD", period "2024" and TeleNummer "001" the key
    // is "9198ABCD24001".
    ordnungsmerkmal =
        empfaenger + util::normalizeName(artDesBetriebs, kArtDesBetriebsLaenge) + zeitraum.substr(2, 2) + teleNummer;
}

}  // namespace ravo::euer
