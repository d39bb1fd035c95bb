/*
 * Answers questions about tax numbers by asking the host's service anew on each call. Yes/no
 * answers pass straight through, while the host's layout and check-digit records, which end with
 * the call, are copied into a local object and then into a member whose address is returned. There
 * is one member per kind of record, so a caller must finish with one result before asking for the
 * next of that kind. These const operations rewrite shared members, so threads sharing one object
 * need a lock held until the result has been used.
 */
#include "plugin/validation/DefdatenSteuernummerImpl.h"

#include <stdexcept>
#include <utility>

#include "util/Convert.h"

namespace ravo::zal2 {

// ---------------------------------------------------------------------------
FormatierungImpl::~FormatierungImpl() = default;

// The stored counts are unsigned and the interface wants int; values up to 2147483647 pass
// unchanged.
int FormatierungImpl::getStellenBezirk() const { return static_cast<int>(stellenBezirk_); }
int FormatierungImpl::getStellenFinanzamt() const { return static_cast<int>(stellenFinanzamt_); }
int FormatierungImpl::getDritteStellenzahl() const { return static_cast<int>(dritteStellenzahl_); }
int FormatierungImpl::getStellenUnterscheidungsnummer() const {
    return static_cast<int>(stellenUnterscheidungsnummer_);
}
const std::string& FormatierungImpl::getTextVorFinanzamt() const { return textVorFinanzamt_; }
const std::string& FormatierungImpl::getTextNachFinanzamt() const { return textNachFinanzamt_; }
const std::string& FormatierungImpl::getTextNachBezirk() const { return textNachBezirk_; }
const std::string& FormatierungImpl::getTextNachUnterscheidungsnummer() const { return textNachUnterscheidungsnummer_; }

// The host's values are matched by position, and numbers and texts run in different orders:
// number1 belongs to the Bezirk, but text1 stands before the Finanzamt. A throw partway leaves
// this record part old, part new, which is why getFormatierung fills a spare one.
void FormatierungImpl::fillFrom(const plugin2::iface::IHostFormatting& host) {
    stellenBezirk_ = host.number1();
    stellenFinanzamt_ = host.number2();
    dritteStellenzahl_ = host.number3();
    stellenUnterscheidungsnummer_ = host.number4();
    host.text1(textVorFinanzamt_);
    host.text2(textNachFinanzamt_);
    host.text3(textNachBezirk_);
    host.text4(textNachUnterscheidungsnummer_);
}

// ---------------------------------------------------------------------------
PruefziffernverfahrenDefinitionImpl::~PruefziffernverfahrenDefinitionImpl() = default;

const std::string& PruefziffernverfahrenDefinitionImpl::getBezeichnung() const { return bezeichnung_; }
const std::vector<std::int32_t>& PruefziffernverfahrenDefinitionImpl::getFaktoren() const { return faktoren_; }
const std::vector<std::int32_t>& PruefziffernverfahrenDefinitionImpl::getSummanden() const { return summanden_; }

void PruefziffernverfahrenDefinitionImpl::fillFrom(const plugin2::iface::IHostCheckDigitMethod& host) {
    bezeichnung_ = host.name();
    faktoren_ = host.weights();
    summanden_ = host.summands();
}

// ---------------------------------------------------------------------------
DefdatenSteuernummerImpl::DefdatenSteuernummerImpl(plugin2::iface::ITaxNumberService* service) : service_(service) {}

DefdatenSteuernummerImpl::~DefdatenSteuernummerImpl() = default;

// The null test sits here and not in the constructor, so an object without a service can be built
// and fails at its first use.
plugin2::iface::ITaxNumberService& DefdatenSteuernummerImpl::service() const {
    if (service_ == nullptr) {
        throw std::runtime_error(
            "Kein Steuernummerndienst des Hosts fuer die Steuernummern-Definitionsdaten vorhanden");
    }
    return *service_;
}

const kavrelrules_54_0::IFormatierung* DefdatenSteuernummerImpl::getFormatierung(int bundeslandnummer) const {
    const std::unique_ptr<plugin2::iface::IHostFormatting> host = service().getFormatting(bundeslandnummer);
    if (!host) {
        throw std::runtime_error(
            "Der Steuernummerndienst des Hosts liefert keine Formatierung fuer die Bundeslandnummer " +
            std::to_string(bundeslandnummer));
    }
    // Copy into a fresh record first, so that a failing host leaves the member as it was.
    FormatierungImpl filled;
    filled.fillFrom(*host);
    // FormatierungImpl declares copy operations and no move, so this copies. The member stays at
    // its address: after asking for 5 and then 9, the pointer from the first call shows the layout
    // for 9.
    formatierung_ = std::move(filled);
    return &formatierung_;
}

bool DefdatenSteuernummerImpl::isFinanzamtsnummerGueltig(int finanzamtsnummer) const {
    return service().isTaxOfficeKnown(finanzamtsnummer);
}

const kavrelrules_54_0::IPruefziffernverfahrenDefinition* DefdatenSteuernummerImpl::getPruefziffernverfahren(
    int bundeslandnummer, int finanzamtsnummer, int bezirk) const {
    const std::unique_ptr<plugin2::iface::IHostCheckDigitMethod> host =
        service().getCheckDigitMethod(bundeslandnummer, finanzamtsnummer, bezirk);
    if (!host) {
        throw std::runtime_error(
            "Der Steuernummerndienst des Hosts liefert kein Pruefziffernverfahren fuer die Bundeslandnummer " +
            std::to_string(bundeslandnummer));
    }
    PruefziffernverfahrenDefinitionImpl filled;
    filled.fillFrom(*host);
    pruefziffernverfahren_ = std::move(filled);
    return &pruefziffernverfahren_;
}

// The answer goes into the caller's string, so unlike the results kept in members it is not
// overwritten by a later call with another string.
std::string& DefdatenSteuernummerImpl::getLaenderkuerzel(const std::string& landesnummer, std::string& result) const {
    // The host takes the Land number as a number; a text that is none asks for 0.
    service().getLandCode(util::parseIntOrDefault(landesnummer, 0), result);
    return result;
}

const kavrelrules_54_0::TextPaarListe& DefdatenSteuernummerImpl::getNegativmuster(int bundeslandnummer) const {
    // An empty list is handed on as a normal answer; there is no exception here as there is for a
    // missing record.
    liste_ = service().getPairList(bundeslandnummer);
    return liste_;
}

bool DefdatenSteuernummerImpl::isLaenderkuerzelGueltig(const std::string& laenderkuerzel) const {
    return service().isLandCodeKnown(laenderkuerzel);
}

// Asks a different service operation than isFinanzamtsnummerGueltig, so the two may differ for the
// same number.
bool DefdatenSteuernummerImpl::isFinanzamtsnummerZugelassen(int finanzamtsnummer) const {
    return service().answerPassedOn(finanzamtsnummer);
}

}  // namespace ravo::zal2
