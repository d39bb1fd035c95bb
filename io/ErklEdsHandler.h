#pragma once

// Reads the full form of the input declaration: every field is one Feld
// element with the attributes nr, index, lfdNr, wert and optionally alias;
// the fields of a sub-area instance stand inside a Usb element.

#include "io/ErklHandler.h"

namespace ravo::zal2 {

class ErklEdsHandler : public ErklHandler {
public:
    ErklEdsHandler(ZALErklDaten* target, std::uint64_t inputLength, plugin2::iface::IProgressReporter* progress,
                   xercesc::SAX2XMLReader* reader);
    ~ErklEdsHandler() override;

    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;

protected:
    bool handleFelder(const xercesc::Attributes& attrs) override;
    // A given TeleNummer is refused: the processing forms it itself.
    void storeVorsatzText(std::string text) override;
    void readFeldAttributes(std::string elementName, const xercesc::Attributes& attrs) override;
};

}  // namespace ravo::zal2
