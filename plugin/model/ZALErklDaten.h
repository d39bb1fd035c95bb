#pragma once

// The data block of one declaration case (Erklaerungssteuerfall): a ZALDaten
// that also carries the declaration header (Vorsatz). Thirteen header values
// are ordinary field values under fixed path identifiers (name = the path,
// indices {1, 1}, Usb not set), reached through the block's own getWert and
// addWert so that a subclass redirecting those two redirects the header as
// well. The other header values are plain members. Two further maps keep
// private Kennnummern and values whose Usb text could not be read.

#include <map>
#include <stdexcept>
#include <string>

#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALIdentifier.h"

namespace ravo::zal2 {

// A second private Kennnummer for the same field.
class PrivateKennnummerFehler : public std::runtime_error {
public:
    explicit PrivateKennnummerFehler(const std::string& message);
};

// Values by identifier; equal keys kept in the order added.
using ZALWerteMultiMap = std::multimap<ZALIdentifier, std::string>;

class ZALErklDaten : public ZALDaten {
public:
    ZALErklDaten();
    ZALErklDaten(const ZALErklDaten& other);
    ZALErklDaten& operator=(const ZALErklDaten& other);
    ~ZALErklDaten() override;

    // formatKurzPfad of the identifier (no prefix); the empty text for a null identifier.
    std::string formatPfad(const kavrelrules_54_0::IIdentifier* field) const override;
    // Level-2 summary line, then the dump of the base.
    void describe() const override;

    // Header values held in the field map; the getters answer the empty text
    // for an absent field, the setters replace an earlier value.
    virtual std::string getUnterfallart() const;
    virtual std::string getOrdNrArt() const;
    virtual std::string getVorgang() const;
    virtual std::string getStNr() const;
    virtual std::string getID() const;
    virtual std::string getIDEhefrau() const;
    virtual std::string getZeitraum() const;
    virtual std::string getErstelldatum() const;
    virtual std::string getErstellzeit() const;
    virtual std::string getAbsName() const;
    virtual std::string getAbsStr() const;
    virtual std::string getAbsPlz() const;
    virtual std::string getAbsOrt() const;

    virtual void setUnterfallart(const std::string& value);
    virtual void setOrdNrArt(const std::string& value);
    virtual void setVorgang(const std::string& value);
    virtual void setStNr(const std::string& value);
    virtual void setID(const std::string& value);
    virtual void setIDEhefrau(const std::string& value);
    virtual void setZeitraum(const std::string& value);
    virtual void setErstelldatum(const std::string& value);
    virtual void setErstellzeit(const std::string& value);
    virtual void setAbsName(const std::string& value);
    virtual void setAbsStr(const std::string& value);
    virtual void setAbsPlz(const std::string& value);
    virtual void setAbsOrt(const std::string& value);

    // The private Kennnummer stored under the field, or the empty text.
    virtual std::string getPrivateKennnummer(const kavrelrules_54_0::IIdentifier& field) const;

    const std::string& getCopyright() const;
    const std::string& getBescheid() const;
    const std::string& getArtRueckuebermittlung() const;
    const std::string& getSchluesselRueckuebermittlung() const;
    const std::string& getAdresseRueckuebermittlung() const;
    const std::string& getTeleNummer() const;
    const std::string& getVersionsnummerDatensatz() const;

    void setCopyright(const std::string& value);
    void setBescheid(const std::string& value);
    void setArtRueckuebermittlung(const std::string& value);
    void setSchluesselRueckuebermittlung(const std::string& value);
    void setAdresseRueckuebermittlung(const std::string& value);
    void setTeleNummer(const std::string& value);
    void setVersionsnummerDatensatz(const std::string& value);

    // Stores the private Kennnummer of the field. A field that already has
    // one keeps it, and PrivateKennnummerFehler is thrown.
    void addPrivateKennnummer(const kavrelrules_54_0::IIdentifier& field, const std::string& value);
    // Keeps the value of a field whose Usb text could not be read; also when
    // the identifier is already there.
    void addNotParsableUntersachbereich(const kavrelrules_54_0::IIdentifier& field, const std::string& value);
    const ZALWerteMultiMap& getNotParsableUntersachbereiche() const;

protected:
    // A copy of everything but the field values (the thirteen header values
    // among them), which stay empty.
    ZALErklDaten(const ZALErklDaten& other, OhneWerte);

private:
    std::string headerWert(const char* path) const;
    void setHeaderWert(const char* path, const std::string& value);

    std::string copyright_;
    std::string bescheid_;
    std::string artRueckuebermittlung_;
    std::string schluesselRueckuebermittlung_;
    std::string adresseRueckuebermittlung_;
    std::string teleNummer_;
    std::string versionsnummerDatensatz_;
    ZALWerteMap privateKennnummern_;
    ZALWerteMultiMap notParsableUntersachbereiche_;
};

}  // namespace ravo::zal2
