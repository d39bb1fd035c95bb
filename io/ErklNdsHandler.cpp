/*
 * Collects field values from the SAX events of an XML declaration, on top of the handling that
 * ErklHandler shares. handleFelder works out how deep a start tag lies in Vordruck, Feld and Kz
 * and has its attributes copied into text members. Those texts wait there until endElement, where
 * storeFeldwert runs at the end of a Feld before they are cleared for the next one. The lfdNr
 * stands longer, until its Vordruck ends, so that the fields of one form share it.
 */
#include "io/ErklNdsHandler.h"

#include <cstdint>

#include <xercesc/sax2/Attributes.hpp>

#include "plugin/model/ZALErklDaten.h"
#include "util/Logger.h"
#include "util/StatusCodes.h"

namespace ravo::zal2 {

namespace {

// Each required attribute of a Feld has its own hex digit, which counts how often it was seen. A
// Feld with nr and wert but no index gives 0x110, and only one of each gives 0x111.
constexpr std::uint32_t kMaskIndex = 0x1;
constexpr std::uint32_t kMaskNr = 0x10;
constexpr std::uint32_t kMaskWert = 0x100;
constexpr std::uint32_t kMaskComplete = kMaskIndex | kMaskNr | kMaskWert;

std::uint32_t digit(std::uint32_t mask, std::uint32_t unit) { return (mask / unit) & 0xF; }

}  // namespace

ErklNdsHandler::ErklNdsHandler(ZALErklDaten* target, std::uint64_t inputLength,
                               plugin2::iface::IProgressReporter* progress, xercesc::SAX2XMLReader* reader)
    : ErklHandler(target, inputLength, progress, reader) {}

ErklNdsHandler::~ErklNdsHandler() = default;

void ErklNdsHandler::warnPlain(const std::string& kind, const std::string& text) {
    // Unknown attribute names vary, so callers pass a kind with "…" in place of the name.
    // Different names then share one limit, while the text that is logged still gives the real
    // one.
    if (admitWarning(kind)) {
        util::writeLog(util::loglevel::kWarning, text);
    }
}

bool ErklNdsHandler::isVorsatzTextElement(Element element) const {
    return element == Element::TeleNummer || ErklHandler::isVorsatzTextElement(element);
}

bool ErklNdsHandler::handleFelder(const xercesc::Attributes& attrs) {
    // The levels are tried from the outside in, and a warning names the innermost known element
    // around the unknown one. False is returned only outside a Vordruck; inside, even an ignored
    // element counts as handled.
    const int r = matchElement(Element::Vordruck, vordruck_, 0, true);
    if (r == kElementGefunden) {
        readVordruckAttributes(attrs);
        return true;
    }
    if (r == kNichtImElement) {
        return false;
    }
    const int r2 = matchElement(Element::Feld, feld_, 0, true);
    if (r2 == kElementGefunden) {
        readFeldAttributes(currentElement_, attrs);
    } else if (r2 == kImElement) {
        const int r3 = matchElement(Element::Kz, kz_, 1, true);
        if (r3 == kElementGefunden) {
            readKennzahlAttributes(attrs);
        } else if (r3 == kImElement) {
            warnUnknownElement(" in Kennzahl wird ignoriert");
        } else {
            warnUnknownElement(" in Feld wird ignoriert");
        }
    } else {
        warnUnknownElement(" in Vordruck wird ignoriert");
    }
    return true;
}

void ErklNdsHandler::storeVorsatzText(std::string text) {
    if (endedToken_ == Element::TeleNummer) {
        // Handled here because isVorsatzTextElement adds TeleNummer to the elements that the base
        // class knows; the two overrides must name the same extra elements.
        target_->setTeleNummer(text);
        return;
    }
    ErklHandler::storeVorsatzText(std::move(text));
}

void ErklNdsHandler::readVordruckAttributes(const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const Attribute attribute = attributeOf(attrs.getLocalName(i));
        if (attribute == Attribute::Name) {
            // accepted, not used
        } else if (attribute == Attribute::LfdNr) {
            readAttributeValue(lfdNrText_, attrs, i);
        } else if (!isSchemaInstanceAttribute(attrs, i)) {
            warnPlain("Unbekanntes Attribut … in Vordruck wird ignoriert",
                      "Unbekanntes Attribut " + attributeName(attrs, i) + " in Vordruck wird ignoriert");
        }
    }
}

void ErklNdsHandler::readKennzahlAttributes(const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const Attribute attribute = attributeOf(attrs.getLocalName(i));
        if (attribute == Attribute::Usb) {
            readAttributeValue(usbText_, attrs, i);
        } else if (attribute == Attribute::Nr || attribute == Attribute::Sb || attribute == Attribute::Wert) {
            // accepted, not used
        } else if (!isSchemaInstanceAttribute(attrs, i)) {
            warnPlain("Unbekanntes Attribut … in Kennzahl wird ignoriert",
                      "Unbekanntes Attribut " + attributeName(attrs, i) + " in Kennzahl wird ignoriert");
        }
    }
}

void ErklNdsHandler::readFeldAttributes(std::string /*elementName*/, const xercesc::Attributes& attrs) {
    std::uint32_t mask = 0;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        switch (attributeOf(attrs.getLocalName(i))) {
            case Attribute::Index:
                readAttributeValue(indexText_, attrs, i);
                mask += kMaskIndex;
                break;
            case Attribute::Nr:
                readAttributeValue(feldNrText_, attrs, i);
                mask += kMaskNr;
                break;
            case Attribute::Wert:
                readAttributeValue(wertText_, attrs, i);
                mask += kMaskWert;
                break;
            case Attribute::Format: break;  // accepted, not used
            default:
                if (!isSchemaInstanceAttribute(attrs, i)) {
                    warnPlain("Unbekanntes Feldattribut … wird ignoriert",
                              "Unbekanntes Feldattribut " + attributeName(attrs, i) + " wird ignoriert");
                }
        }
    }
    // The normal case leaves early. Below, index and nr are tested in turn; when both were seen
    // once, only wert can have spoiled the mask, so it needs no test.
    if (mask == kMaskComplete) {
        return;
    }
    if (digit(mask, kMaskIndex) != 1) {
        raiseError(util::status::RAVO_IO_PARSE_FEHLER, "Feld " + feldNrText_ + " hat kein Attribut " + "index.");
    }
    if (digit(mask, kMaskNr) != 1) {
        raiseError(util::status::RAVO_IO_PARSE_FEHLER, "Feld hat kein Attribut nr.");
    }
    raiseError(util::status::RAVO_IO_PARSE_FEHLER, "Feld " + feldNrText_ + " hat kein Attribut " + "wert.");
}

void ErklNdsHandler::endElement(const XMLCh* const /*uri*/, const XMLCh* const localname,
                                const XMLCh* const /*qname*/) {
    std::string text = beginEndElement(localname);
    if (endSharedElement(text)) {
        return;
    }
    if (endedToken_ == Element::Vordruck) {
        vordruck_.open = false;
        lfdNrText_.clear();
    } else if (endedToken_ == Element::Feld) {
        // The value is stored at the end tag, not at the start, because the usb arrives with the
        // Kz inside the Feld. Clearing must follow the store: a Feld without Kz would otherwise
        // keep the usb of the one before it.
        storeFeldwert();
        feld_.open = false;
        indexText_.clear();
        aliasText_.clear();
        wertText_.clear();
        usbText_.clear();
        kz_.count = 0;
    } else if (endedToken_ == Element::Kz) {
        kz_.open = false;
    } else {
        dispatchText(std::move(text));
    }
}

}  // namespace ravo::zal2
