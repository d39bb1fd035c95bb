/*
 * Lets a print engine pull one data block piece by piece. The engine obtains a cursor from
 * createIterator or createIteratorAb, takes the identifier of the current entry and passes it back
 * to the getters here for the value, type or format of that field. Other getters answer for the
 * whole block or look a field up by text. No method is const, so even a pure reader needs a
 * non-const reference.
 */
#pragma once

// The print data of one data block as the host's print engine reads it
// (implemented by the module). Slot order as in the comments; identifiers are
// those that the block's own iterators hand out.

#include <cstdint>
#include <memory>
#include <string>

#include "ravo/plugin2/iface/INutzdatenblock.h"
#include "ravo/plugin2/iface/IPrintDatenIterator.h"
#include "ravo/plugin2/iface/IPrintIdentifier.h"

namespace ravo::print2 {
// Only pointers to these two types appear below, so a forward declaration is enough; code that
// calls into them needs their full definitions.
class IPrintSettings;
class ITaxNumberConverter;
}  // namespace ravo::print2

namespace ravo::plugin2::iface {

// The slots run from 0 to 26 without a gap, in declaration order. A method added anywhere but
// after the last one shifts those behind it for a host built against the old order.
class IPrintDaten {
public:
    virtual ~IPrintDaten() = default;                                                // 0
    // An identifier taken from a cursor is a reference that holds only until the cursor moves, so
    // call this and the other identifier getters before next().
    [[nodiscard]] virtual std::string getWert(const IPrintIdentifier& id) = 0;       // 1
    [[nodiscard]] virtual IPrintDatenIterator* createIterator() = 0;                 // 2: caller owns it
    [[nodiscard]] virtual std::string formatPfad(const IPrintIdentifier& id) = 0;    // 3
    [[nodiscard]] virtual std::string getSbKz(const IPrintIdentifier& id) = 0;       // 4
    [[nodiscard]] virtual std::string getFeldtyp(const IPrintIdentifier& id) = 0;    // 5
    [[nodiscard]] virtual std::string getSbKzZweit(const IPrintIdentifier& id) = 0;  // 6
    [[nodiscard]] virtual std::string getOberflaechenwert(const std::string& feldname,
                                                          const std::string& wert) = 0;      // 7
    [[nodiscard]] virtual std::string getSonderdruck(const IPrintIdentifier& id) = 0;        // 8
    [[nodiscard]] virtual std::string getFormat(const IPrintIdentifier& id) = 0;             // 9
    [[nodiscard]] virtual std::int32_t getNachkommastellen(const IPrintIdentifier& id) = 0;  // 10
    [[nodiscard]] virtual std::string getDusoWert(const IPrintIdentifier& id) = 0;           // 11
    [[nodiscard]] virtual bool getSchalterA() = 0;                                           // 12
    [[nodiscard]] virtual bool getSchalterB() = 0;                                           // 13
    [[nodiscard]] virtual bool isZ81DV() = 0;                                                // 14
    [[nodiscard]] virtual bool hasDusoDaten() = 0;                                           // 15
    [[nodiscard]] virtual print2::IPrintSettings* getDruckeinstellungen() = 0;               // 16
    [[nodiscard]] virtual print2::ITaxNumberConverter* getSteuernummernKonverter() = 0;      // 17
    [[nodiscard]] virtual INutzdatenblock* getNutzdatenblock() = 0;                          // 18
    // Unlike createIterator, this hands out shared ownership, so the cursor must not be deleted by
    // hand. Test the result before using out.
    [[nodiscard]] virtual bool createIteratorAb(const std::string& pfad,
                                                std::shared_ptr<IPrintDatenIterator>& out) = 0;  // 19
    [[nodiscard]] virtual bool hasFeld(const std::string& pfad) = 0;                             // 20
    // The bool keeps a name that was not found apart from an empty one, which a getter returning
    // only a string cannot do.
    [[nodiscard]] virtual bool getPfadName(const std::string& feld, std::string& pfadName) = 0;  // 21
    [[nodiscard]] virtual std::uint32_t getNutzdatenIndex() = 0;                                 // 22
    [[nodiscard]] virtual std::uint32_t getNutzdatenAnzahl() = 0;                                // 23
    [[nodiscard]] virtual std::string getPdfDateiname() = 0;                                     // 24
    virtual void setOhneSbKz(bool ohne) = 0;                                                     // 25
    [[nodiscard]] virtual std::string getWertZuFeld(const std::string& feld) = 0;                // 26
};

}  // namespace ravo::plugin2::iface
