/*
 * Stores one declaration case, splitting its header between the field map of the base and plain
 * members. A getter or setter of the first kind hands a path constant to headerWert or
 * setHeaderWert, headerIdentifier finds the ready identifier for it, and the virtual getWert or
 * addWert does the access. The remaining header values are read and written directly. Private
 * Kennnummern and values with an unreadable Usb live in maps of their own, apart from the field
 * values of the base.
 */
#include "plugin/model/ZALErklDaten.h"

#include <vector>

#include "util/Logger.h"

namespace ravo::zal2 {

namespace {

const char* const kUnterfallart = "/Vorsatzdat/Vorsatzdaten/unterfallart";
const char* const kOrdNrArt = "/Vorsatzdat/Vorsatzdaten/ordNrArt";
const char* const kVorgang = "/Vorsatzdat/Vorsatzdaten/vorgang";
const char* const kStNr = "/Vorsatzdat/Vorsatzdaten/StNr";
const char* const kID = "/Vorsatzdat/Vorsatzdaten/ID";
const char* const kIDEhefrau = "/Vorsatzdat/Vorsatzdaten/IDEhefrau";
const char* const kZeitraum = "/Vorsatzdat/Vorsatzdaten/Zeitraum";
const char* const kErstelldatum = "/Vorsatzdat/Vorsatzdaten/Erstelldatum";
const char* const kErstellzeit = "/Vorsatzdat/Vorsatzdaten/Erstellzeit";
const char* const kAbsName = "/Vorsatzdat/Vorsatzdaten/AbsName";
const char* const kAbsStr = "/Vorsatzdat/Vorsatzdaten/AbsStr";
const char* const kAbsPlz = "/Vorsatzdat/Vorsatzdaten/AbsPlz";
const char* const kAbsOrt = "/Vorsatzdat/Vorsatzdaten/AbsOrt";

// The identifier of a header value (one of the paths above), made once for
// the process: reading or storing a header value builds none.
const ZALIdentifier& headerIdentifier(const char* path) {
    // The position of a path here is also the position of its identifier in kIdentifiers. A new
    // header path must be added to this list as well, because the search below has no other end
    // than a match.
    static const char* const kPaths[] = {kUnterfallart, kOrdNrArt,    kVorgang, kStNr,   kID,     kIDEhefrau, kZeitraum,
                                         kErstelldatum, kErstellzeit, kAbsName, kAbsStr, kAbsPlz, kAbsOrt};
    // Filled on the first call and not changed afterwards, so the references handed out stay
    // valid; the language makes this first fill happen once even with several threads.
    static const std::vector<ZALIdentifier> kIdentifiers = [] {
        std::vector<ZALIdentifier> identifiers;
        // false asks for the fixed indices {1, 1}. Counting them from the path would give
        // "/Vorsatzdat/Vorsatzdaten/StNr", with its three slashes, {1, 1, 1}, which is another
        // key, and values stored under {1, 1} would not be found.
        for (const char* p : kPaths) identifiers.emplace_back(std::string(p), false);
        return identifiers;
    }();
    // Compares addresses, not characters: path has to be one of the constants above itself, as an
    // equal text held elsewhere would not match.
    std::size_t i = 0;
    while (kPaths[i] != path) ++i;
    return kIdentifiers[i];
}

}  // namespace

PrivateKennnummerFehler::PrivateKennnummerFehler(const std::string& message) : std::runtime_error(message) {}

ZALErklDaten::ZALErklDaten() : ZALDaten(std::string()) {}

ZALErklDaten::ZALErklDaten(const ZALErklDaten& other) = default;

// Each member is copied by name here, unlike in the defaulted copy above. A new member has to be
// added to this list too, or such a copy silently gets its default value.
ZALErklDaten::ZALErklDaten(const ZALErklDaten& other, OhneWerte)
    : ZALDaten(other, OhneWerte{}),
      copyright_(other.copyright_),
      bescheid_(other.bescheid_),
      artRueckuebermittlung_(other.artRueckuebermittlung_),
      schluesselRueckuebermittlung_(other.schluesselRueckuebermittlung_),
      adresseRueckuebermittlung_(other.adresseRueckuebermittlung_),
      teleNummer_(other.teleNummer_),
      versionsnummerDatensatz_(other.versionsnummerDatensatz_),
      privateKennnummern_(other.privateKennnummern_),
      notParsableUntersachbereiche_(other.notParsableUntersachbereiche_) {}

ZALErklDaten& ZALErklDaten::operator=(const ZALErklDaten& other) = default;

ZALErklDaten::~ZALErklDaten() = default;

std::string ZALErklDaten::formatPfad(const kavrelrules_54_0::IIdentifier* field) const {
    if (field == nullptr) {
        return std::string();
    }
    // Building the ZALIdentifier makes one without indices throw. The header field
    // "/Vorsatzdat/Vorsatzdaten/StNr" with {1, 1} and no Usb gives "StNr/1.1".
    return formatKurzPfad(ZALIdentifier(*field));
}

void ZALErklDaten::describe() const {
    util::writeLog(util::loglevel::kInfo,
                   "ZALErklDaten  Nutzdaten eines Erklaerungssteuerfalls inklusive Vorsatzdaten");
    ZALDaten::describe();
}

// An absent header value and one stored as empty text give the same answer here.
std::string ZALErklDaten::headerWert(const char* path) const { return getWert(&headerIdentifier(path)); }

// With the base's addWert an empty value is stored like any other and does not remove the field,
// so hasWert still answers true for it.
void ZALErklDaten::setHeaderWert(const char* path, const std::string& value) {
    addWert(&headerIdentifier(path), value);
}

std::string ZALErklDaten::getUnterfallart() const { return headerWert(kUnterfallart); }
std::string ZALErklDaten::getOrdNrArt() const { return headerWert(kOrdNrArt); }
std::string ZALErklDaten::getVorgang() const { return headerWert(kVorgang); }
std::string ZALErklDaten::getStNr() const { return headerWert(kStNr); }
std::string ZALErklDaten::getID() const { return headerWert(kID); }
std::string ZALErklDaten::getIDEhefrau() const { return headerWert(kIDEhefrau); }
std::string ZALErklDaten::getZeitraum() const { return headerWert(kZeitraum); }
std::string ZALErklDaten::getErstelldatum() const { return headerWert(kErstelldatum); }
std::string ZALErklDaten::getErstellzeit() const { return headerWert(kErstellzeit); }
std::string ZALErklDaten::getAbsName() const { return headerWert(kAbsName); }
std::string ZALErklDaten::getAbsStr() const { return headerWert(kAbsStr); }
std::string ZALErklDaten::getAbsPlz() const { return headerWert(kAbsPlz); }
std::string ZALErklDaten::getAbsOrt() const { return headerWert(kAbsOrt); }

void ZALErklDaten::setUnterfallart(const std::string& value) { setHeaderWert(kUnterfallart, value); }
void ZALErklDaten::setOrdNrArt(const std::string& value) { setHeaderWert(kOrdNrArt, value); }
void ZALErklDaten::setVorgang(const std::string& value) { setHeaderWert(kVorgang, value); }
void ZALErklDaten::setStNr(const std::string& value) { setHeaderWert(kStNr, value); }
void ZALErklDaten::setID(const std::string& value) { setHeaderWert(kID, value); }
void ZALErklDaten::setIDEhefrau(const std::string& value) { setHeaderWert(kIDEhefrau, value); }
void ZALErklDaten::setZeitraum(const std::string& value) { setHeaderWert(kZeitraum, value); }
void ZALErklDaten::setErstelldatum(const std::string& value) { setHeaderWert(kErstelldatum, value); }
void ZALErklDaten::setErstellzeit(const std::string& value) { setHeaderWert(kErstellzeit, value); }
void ZALErklDaten::setAbsName(const std::string& value) { setHeaderWert(kAbsName, value); }
void ZALErklDaten::setAbsStr(const std::string& value) { setHeaderWert(kAbsStr, value); }
void ZALErklDaten::setAbsPlz(const std::string& value) { setHeaderWert(kAbsPlz, value); }
void ZALErklDaten::setAbsOrt(const std::string& value) { setHeaderWert(kAbsOrt, value); }

std::string ZALErklDaten::getPrivateKennnummer(const kavrelrules_54_0::IIdentifier& field) const {
    requireIndices(field.getIndices());
    const auto it = privateKennnummern_.find(field);
    return it == privateKennnummern_.end() ? std::string() : std::string(it.text());
}

// These return references to the members: they follow a later set call and end with the block,
// while the getters of the field map return copies.
const std::string& ZALErklDaten::getCopyright() const { return copyright_; }
const std::string& ZALErklDaten::getBescheid() const { return bescheid_; }
const std::string& ZALErklDaten::getArtRueckuebermittlung() const { return artRueckuebermittlung_; }
const std::string& ZALErklDaten::getSchluesselRueckuebermittlung() const { return schluesselRueckuebermittlung_; }
const std::string& ZALErklDaten::getAdresseRueckuebermittlung() const { return adresseRueckuebermittlung_; }
const std::string& ZALErklDaten::getTeleNummer() const { return teleNummer_; }
const std::string& ZALErklDaten::getVersionsnummerDatensatz() const { return versionsnummerDatensatz_; }

void ZALErklDaten::setCopyright(const std::string& value) { copyright_ = value; }
void ZALErklDaten::setBescheid(const std::string& value) { bescheid_ = value; }
void ZALErklDaten::setArtRueckuebermittlung(const std::string& value) { artRueckuebermittlung_ = value; }
void ZALErklDaten::setSchluesselRueckuebermittlung(const std::string& value) { schluesselRueckuebermittlung_ = value; }
void ZALErklDaten::setAdresseRueckuebermittlung(const std::string& value) { adresseRueckuebermittlung_ = value; }
void ZALErklDaten::setTeleNummer(const std::string& value) { teleNummer_ = value; }
void ZALErklDaten::setVersionsnummerDatensatz(const std::string& value) { versionsnummerDatensatz_ = value; }

void ZALErklDaten::addPrivateKennnummer(const kavrelrules_54_0::IIdentifier& field, const std::string& value) {
    // try_emplace leaves an existing entry untouched, so the first number survives a second call,
    // even one with the same value, which throws as well.
    const bool stored = privateKennnummern_.try_emplace(ZALIdentifier(field), value).second;
    if (!stored) {
        throw PrivateKennnummerFehler("Unter " + field.getName() +
                                      " ist bereits eine private Kennnummer hinterlegt worden");
    }
}

void ZALErklDaten::addNotParsableUntersachbereich(const kavrelrules_54_0::IIdentifier& field,
                                                  const std::string& value) {
    // Inserting into a multimap cannot fail on an equal key. Entries count as equal when name, Usb
    // and indices all match, so the same name with {1, 1} and {1, 2} makes two separate keys.
    notParsableUntersachbereiche_.emplace(ZALIdentifier(field), value);
}

const ZALWerteMultiMap& ZALErklDaten::getNotParsableUntersachbereiche() const { return notParsableUntersachbereiche_; }

}  // namespace ravo::zal2
