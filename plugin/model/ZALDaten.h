#pragma once

// One data block (Nutzdatenblock) of a declaration: the texts of its
// data-block header, the header's Zusatz/Info texts, the field values keyed
// by ZALIdentifier and the block's receipt-reference data. The rules runtime
// reads and writes it as IDaten; the host knows it as INutzdatenblock.

#include <string>
#include <vector>

#include "plugin/model/ZALDusoDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "plugin/model/ZALWerteIterator.h"
#include "ravo/plugin2/iface/INutzdatenblock.h"
#include "ravo/plugin2/iface/IPrintDatenIterator.h"
#include "rules-runtime/values/RuntimeInterfaces.h"

namespace ravo::zal2 {

// Walks the field values of one block in key order, for the rules runtime
// (IDatenIterator) and for the print engine (IPrintDatenIterator). It does not
// own the values: it stays usable while the block lives and no value is
// removed.
// At the end next() throws std::out_of_range, as do the two reads.
class ZALDatenIterator
    : public ZALWerteIterator<kavrelrules_54_0::IDatenIterator, plugin2::iface::IPrintDatenIterator> {
public:
    using ZALWerteIterator::ZALWerteIterator;
    ~ZALDatenIterator() override;
};

class ZALDaten : public kavrelrules_54_0::IDaten, public plugin2::iface::INutzdatenblock {
public:
    // prefix is put before every path that formatPfad makes.
    explicit ZALDaten(std::string prefix);
    // A deep copy of every field.
    ZALDaten(const ZALDaten& other);
    ZALDaten& operator=(const ZALDaten& other);
    ~ZALDaten() override;

    // Every operation that takes an identifier works with a ZALIdentifier
    // built from it; an identifier without indices throws
    // std::invalid_argument and leaves the block unchanged.

    // The stored value; the empty text for a null identifier or an absent field.
    std::string getWert(const kavrelrules_54_0::IIdentifier* field) const override;
    // prefix + formatIndexPfad; the empty text for a null identifier.
    std::string formatPfad(const kavrelrules_54_0::IIdentifier* field) const override;
    // A new iterator on the first value, owned by the caller.
    kavrelrules_54_0::IDatenIterator* createIterator() const override;
    // Stores the value, replacing an earlier one. A null identifier throws
    // std::invalid_argument.
    void addWert(const kavrelrules_54_0::IIdentifier* field, std::string value) override;

    // A new iterator on the first value for the print engine, owned by the caller.
    virtual plugin2::iface::IPrintDatenIterator* createPrintIterator() const;
    // Writes the block's dump to the host logger (level 1, only when enabled).
    virtual void describe() const;
    virtual const std::vector<std::string>& getZusatzInfos() const;
    virtual void addZusatzInfo(std::string info);

    // The host's face.
    const std::string& getNutzdatenTicket() const override;

    // Stores the value only when the field has none yet: true when stored,
    // false when a value was there (it stays).
    bool insertWert(const kavrelrules_54_0::IIdentifier& field, std::string value);
    // The same for an own identifier, which is taken over.
    bool insertWert(ZALIdentifier field, std::string value);
    // Whether the field holds a value (also an empty one).
    bool hasWert(const kavrelrules_54_0::IIdentifier& field) const;

    // Gives back the room the field values hold beyond their values, for a
    // block that is read whole; the values stay as they are.
    void compact();

    ZALDusoDaten& getDusoDaten();
    const ZALDusoDaten& getDusoDaten() const;

    // The field values themselves, in key order, whatever a subclass's
    // getWert or createIterator answers; and their replacement as a whole
    // (the print preparation renumbers a copy of a block this way).
    const ZALWerteMap& getWerte() const;
    void setWerte(ZALWerteMap werte);

    const std::string& getNutzdatenHeaderVersion() const;
    const std::string& getEmpfaengerId() const;
    const std::string& getEmpfaenger() const;
    const std::string& getProduktName() const;
    const std::string& getProduktVersion() const;
    const std::string& getDatenLieferant() const;

    void setNutzdatenTicket(const std::string& value);
    void setNutzdatenHeaderVersion(const std::string& value);
    void setEmpfaengerId(const std::string& value);
    void setEmpfaenger(const std::string& value);
    void setProduktName(const std::string& value);
    void setProduktVersion(const std::string& value);
    void setDatenLieferant(const std::string& value);

protected:
    // Selects the copy without field values.
    struct OhneWerte {};
    // A copy of everything but the field values, which stay empty: for a
    // view of a block that reads the values from the block itself.
    ZALDaten(const ZALDaten& other, OhneWerte);

private:
    std::string prefix_;
    std::string nutzdatenTicket_;
    std::string nutzdatenHeaderVersion_;
    std::string empfaengerId_;
    std::string empfaenger_;
    std::string produktName_;
    std::string produktVersion_;
    std::string datenLieferant_;
    std::vector<std::string> zusatzInfos_;
    ZALWerteMap werte_;
    ZALDusoDaten dusoDaten_;
};

}  // namespace ravo::zal2
