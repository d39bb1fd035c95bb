/*
 * Reads the field part of a declaration in which each Feld carries its data as attributes.
 * ErklHandler drives the start events and calls handleFelder, which puts the attributes into text
 * members of the base class. A field is stored when its element ends: endElement lets the base
 * class close the shared groups, then calls storeFeldwert and clears the texts. The number of an
 * open Usb stays in usbText_ for the fields inside it.
 */
#include "io/ErklEdsHandler.h"

#include <cstdint>

#include <xercesc/sax2/Attributes.hpp>

#include "util/StatusCodes.h"

namespace ravo::zal2 {

namespace {

// One hexadecimal digit for each mandatory attribute, so the mask counts occurrences. All four
// once add up to 0x1111; without lfdNr the sum is 0x1101. alias is optional and has no digit.
constexpr std::uint32_t kMaskIndex = 0x1;
constexpr std::uint32_t kMaskLfdNr = 0x10;
constexpr std::uint32_t kMaskNr = 0x100;
constexpr std::uint32_t kMaskWert = 0x1000;
constexpr std::uint32_t kMaskComplete = kMaskIndex | kMaskLfdNr | kMaskNr | kMaskWert;

// The hexadecimal digit of the mask that counts one attribute.
std::uint32_t digit(std::uint32_t mask, std::uint32_t unit) { return (mask / unit) & 0xF; }

}  // namespace

ErklEdsHandler::ErklEdsHandler(ZALErklDaten* target, std::uint64_t inputLength,
                               plugin2::iface::IProgressReporter* progress, xercesc::SAX2XMLReader* reader)
    : ErklHandler(target, inputLength, progress, reader) {}

ErklEdsHandler::~ErklEdsHandler() = default;

bool ErklEdsHandler::handleFelder(const xercesc::Attributes& attrs) {
    if (matchElement(Element::Usb, usb_, 0, true) == kElementGefunden) {
        readUsbAttributes(attrs);
        return true;
    }
    // Inside an open Usb the call above answers kImElement and falls through to here, so a Feld is
    // found both inside and outside a Usb. The maximum of 0 sets no limit on their number.
    const int r2 = matchElement(Element::Feld, feld_, 0, true);
    if (r2 == kElementGefunden) {
        readFeldAttributes(currentElement_, attrs);
    } else if (r2 == kImElement) {
        warnUnknownElement(" in Feld wird ignoriert");
    } else {
        warnUnknownElement(" wird ignoriert");
    }
    return true;
}

void ErklEdsHandler::storeVorsatzText(std::string text) {
    if (endedToken_ == Element::TeleNummer) {
        warnLimited(
            "Element TeleNummer wird von RaVo gebildet und darf nicht übergeben werden. Wert … wird nicht "
            "verwendet.",
            "Element TeleNummer wird von RaVo gebildet und darf nicht übergeben werden. Wert " + text +
                " wird nicht verwendet.");
        return;
    }
    ErklHandler::storeVorsatzText(std::move(text));
}

void ErklEdsHandler::readFeldAttributes(std::string /*elementName*/, const xercesc::Attributes& attrs) {
    std::uint32_t mask = 0;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        switch (attributeOf(attrs.getLocalName(i))) {
            case Attribute::Index:
                readAttributeValue(indexText_, attrs, i);
                mask += kMaskIndex;
                break;
            case Attribute::LfdNr:
                readAttributeValue(lfdNrText_, attrs, i);
                mask += kMaskLfdNr;
                break;
            case Attribute::Nr:
                readAttributeValue(feldNrText_, attrs, i);
                mask += kMaskNr;
                break;
            case Attribute::Wert:
                readAttributeValue(wertText_, attrs, i);
                mask += kMaskWert;
                break;
            case Attribute::Alias: readAttributeValue(aliasText_, attrs, i); break;
            default:
                if (!isSchemaInstanceAttribute(attrs, i)) {
                    warnLimited("Unbekanntes Feldattribut …  wird ignoriert",
                                "Unbekanntes Feldattribut " + attributeName(attrs, i) + "  wird ignoriert");
                }
        }
    }
    // Any other sum is an error. raiseError throws, so the first failing check decides the
    // message; when index, lfdNr and nr are right, only wert is left and needs no test.
    if (mask == kMaskComplete) {
        return;
    }
    if (digit(mask, kMaskIndex) != 1) {
        raiseError(util::status::RAVO_IO_PARSE_FEHLER, "Feld " + feldNrText_ + " hat kein Attribut " + "index.");
    }
    if (digit(mask, kMaskLfdNr) != 1) {
        raiseError(util::status::RAVO_IO_PARSE_FEHLER, "Feld " + feldNrText_ + " hat kein Attribut " + "lfdNr.");
    }
    if (digit(mask, kMaskNr) != 1) {
        raiseError(util::status::RAVO_IO_PARSE_FEHLER, "Feld hat kein Attribut nr.");
    }
    raiseError(util::status::RAVO_IO_PARSE_FEHLER, "Feld " + feldNrText_ + " hat kein Attribut " + "wert.");
}

void ErklEdsHandler::endElement(const XMLCh* const /*uri*/, const XMLCh* const localname,
                                const XMLCh* const /*qname*/) {
    // Has to come first: it sets endedToken_, on which the branches below depend, and takes the
    // collected text out of the buffer.
    std::string text = beginEndElement(localname);
    if (endSharedElement(text)) {
        return;
    }
    if (endedToken_ == Element::Usb) {
        usbText_.clear();
        usb_.open = false;
    } else if (endedToken_ == Element::Feld) {
        // Storing comes before the clearing, as storeFeldwert reads these texts. A later Feld
        // without alias would otherwise inherit this one's aliasText_.
        storeFeldwert();
        feld_.open = false;
        lfdNrText_.clear();
        indexText_.clear();
        aliasText_.clear();
        wertText_.clear();
    } else {
        dispatchText(std::move(text));
    }
}

}  // namespace ravo::zal2
