#pragma once

// Reads the reduced form of the input declaration: fields stand in forms
// (Vordruck, which carries the serial number lfdNr); each Feld carries nr,
// index and wert, and an optional code element Kz inside it names the
// field's sub-area instance in its attribute usb. A given TeleNummer is kept.

#include "io/ErklHandler.h"

namespace ravo::zal2 {

class ErklNdsHandler : public ErklHandler {
public:
    ErklNdsHandler(ZALErklDaten* target, std::uint64_t inputLength, plugin2::iface::IProgressReporter* progress,
                   xercesc::SAX2XMLReader* reader);
    ~ErklNdsHandler() override;

    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;

protected:
    // TeleNummer is a text element of Vorsatz as well.
    bool isVorsatzTextElement(Element element) const override;
    bool handleFelder(const xercesc::Attributes& attrs) override;
    void storeVorsatzText(std::string text) override;
    void readFeldAttributes(std::string elementName, const xercesc::Attributes& attrs) override;

    virtual void readVordruckAttributes(const xercesc::Attributes& attrs);
    virtual void readKennzahlAttributes(const xercesc::Attributes& attrs);

    // The attribute warnings of this form go to the log without a position;
    // their repeats are bounded by kind as warnLimited's are.
    void warnPlain(const std::string& kind, const std::string& text);

    GroupState vordruck_;
    // At most one Kz per Feld: the counter is reset at the end of every Feld.
    GroupState kz_;
};

}  // namespace ravo::zal2
