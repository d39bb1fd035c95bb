#pragma once

// The print data of one data block: everything the host's print engine and
// the module's print classes ask about the block while it is rendered. It
// answers the block's values and receipt-reference values, iterators over its
// fields, field metadata from the data type's validator (field type, format,
// decimal places, special print, Sachbereich/Kennzahl), the display text of
// enumeration keys, and the context of the print run (the block's position,
// the number of blocks, the PDF file name, the print settings and the
// tax-number converter of the request).
//
// Where the metadata declares index fields of repeated containers, the print
// data renumbers the instances into print order (PrintOrder.h). It does so on
// a copy of the block, which it then answers from: the block handed in is
// never changed.
//
// A field's first instance is the identifier of its path with no sub-area
// instance and all indices 1: one index per '/' of the path when the data type
// sets "Z81DV", else two. Identifiers that are not the data model's answer as
// absent fields.

#include <cstdint>
#include <memory>
#include <string>

#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "ravo/plugin2/iface/IPrintDaten.h"
#include "rules-runtime/values/DarstellungsInformation.h"

namespace kavrelrules_54_0 {
class IKXValidator;
class IMetaDatenartVZApp;
class IMetaFeld;
}  // namespace kavrelrules_54_0

namespace ravo::zal2 {

class PrintDaten : public plugin2::iface::IPrintDaten {
public:
    // block: not owned, never changed; validator: may be null (no metadata,
    // no print order); printSettings and converter: handed out unchanged.
    PrintDaten(ZALDaten* block, std::uint32_t position, std::uint32_t count,
               const kavrelrules_54_0::IKXValidator* validator, print2::IPrintSettings* printSettings,
               const std::string& pdfFileName, print2::ITaxNumberConverter* converter);
    ~PrintDaten() override;

    PrintDaten(const PrintDaten&) = delete;
    PrintDaten& operator=(const PrintDaten&) = delete;

    [[nodiscard]] std::string getWert(const plugin2::iface::IPrintIdentifier& id) override;
    [[nodiscard]] plugin2::iface::IPrintDatenIterator* createIterator() override;
    [[nodiscard]] std::string formatPfad(const plugin2::iface::IPrintIdentifier& id) override;
    [[nodiscard]] std::string getSbKz(const plugin2::iface::IPrintIdentifier& id) override;
    [[nodiscard]] std::string getFeldtyp(const plugin2::iface::IPrintIdentifier& id) override;
    [[nodiscard]] std::string getSbKzZweit(const plugin2::iface::IPrintIdentifier& id) override;
    [[nodiscard]] std::string getOberflaechenwert(const std::string& feldname, const std::string& wert) override;
    [[nodiscard]] std::string getSonderdruck(const plugin2::iface::IPrintIdentifier& id) override;
    [[nodiscard]] std::string getFormat(const plugin2::iface::IPrintIdentifier& id) override;
    [[nodiscard]] std::int32_t getNachkommastellen(const plugin2::iface::IPrintIdentifier& id) override;
    [[nodiscard]] std::string getDusoWert(const plugin2::iface::IPrintIdentifier& id) override;
    [[nodiscard]] bool getSchalterA() override;
    [[nodiscard]] bool getSchalterB() override;
    [[nodiscard]] bool isZ81DV() override;
    [[nodiscard]] bool hasDusoDaten() override;
    [[nodiscard]] print2::IPrintSettings* getDruckeinstellungen() override;
    [[nodiscard]] print2::ITaxNumberConverter* getSteuernummernKonverter() override;
    [[nodiscard]] plugin2::iface::INutzdatenblock* getNutzdatenblock() override;
    [[nodiscard]] bool createIteratorAb(const std::string& pfad,
                                        std::shared_ptr<plugin2::iface::IPrintDatenIterator>& out) override;
    [[nodiscard]] bool hasFeld(const std::string& pfad) override;
    [[nodiscard]] bool getPfadName(const std::string& feld, std::string& pfadName) override;
    [[nodiscard]] std::uint32_t getNutzdatenIndex() override;
    [[nodiscard]] std::uint32_t getNutzdatenAnzahl() override;
    [[nodiscard]] std::string getPdfDateiname() override;
    void setOhneSbKz(bool ohne) override;
    // The value of the field's first instance; AbortPrintException when the
    // metadata cannot resolve the name.
    [[nodiscard]] std::string getWertZuFeld(const std::string& feld) override;

    // The identifier's name.
    [[nodiscard]] virtual const std::string& getName(const plugin2::iface::IPrintIdentifier& id) const;

    // The block the print data answers from: the block handed in, or its
    // renumbered copy.
    [[nodiscard]] const ZALDaten& printedBlock() const { return *block_; }

private:
    [[nodiscard]] const kavrelrules_54_0::IMetaDatenartVZApp* metadata() const;
    // The field's metadata, or null with the level-3 line (unless the name's
    // second character is '_').
    [[nodiscard]] const kavrelrules_54_0::IMetaFeld* metaFeld(const std::string& name) const;
    [[nodiscard]] std::string metaText(const plugin2::iface::IPrintIdentifier& id, const std::string& key);
    [[nodiscard]] std::string sachbereichKennzahl(const plugin2::iface::IPrintIdentifier& id);
    [[nodiscard]] ZALIdentifier firstInstance(const std::string& pfad);
    void bringIntoPrintOrder(const kavrelrules_54_0::IMetaDatenartVZApp& metadata);

    ZALDaten* block_;
    std::unique_ptr<ZALDaten> copy_;
    std::uint32_t position_;
    std::uint32_t count_;
    const kavrelrules_54_0::IKXValidator* validator_;
    print2::IPrintSettings* printSettings_;
    print2::ITaxNumberConverter* converter_;
    std::string pdfFileName_;
    bool ohneSbKz_ = false;
    kavrelrules_54_0::DarstellungsInformation darstellung_;
};

}  // namespace ravo::zal2
