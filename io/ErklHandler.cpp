/*
 * Turns the SAX events of a declaration document into values of a ZALErklDaten object.
 * startElement passes each element down the chain Nutzdatenblock, header or Nutzdaten,
 * Jahressteuererklaerung, Vorsatz or fields, where matchElement opens groups and tells whether an
 * element lies inside one. characters gathers text; at an end tag a derived class calls
 * beginEndElement, then endSharedElement, then dispatchText, which picks the setter from the open
 * groups and the ended element. storeFeldwert stores a field under the path that the metadata give
 * for its number. Errors throw ReaderException, while warnings are logged and limited by kind.
 */
#include "io/ErklHandler.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/any.hpp>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include "io/ReaderException.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "ravo/plugin2/iface/IHostServices.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "util/Convert.h"
#include "util/Logger.h"
#include "util/StatusCodes.h"

namespace ravo::zal2 {

namespace {

using util::status::RAVO_IO_PARSE_FEHLER;

constexpr std::int32_t kProgressStageRead = 10;
constexpr std::uint32_t kProgressFieldInterval = 128;

// Where the paths of the header's fields begin. The header holds each of
// them once, in serial number 1 and index 1, outside every sub-area.
constexpr std::string_view kVorsatzPfad = "/Vorsatzdat/";
constexpr std::int32_t kVorsatzLfdNr = 1;
constexpr std::int32_t kVorsatzIndex = 1;

// A whole decimal 32-bit integer with an optional sign; no blanks, not empty.
bool parseIndex(const std::string& text, std::int32_t& value) { return util::tryParseInt32(text, value); }

// Whether the parser text holds a unit that the own conversion below leaves
// to the library's transcoder: a surrogate half (paired or not) or U+0000.
bool needsLibrary(XMLCh unit) { return unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF); }

// Appends the UTF-8 form of the parser text to out; false (out unchanged)
// when the text needs the library's transcoder. The text is encoded in
// pieces through a buffer on the stack.
bool appendUtf8(std::string& out, const XMLCh* text, std::size_t length) {
    // Each unit handled here takes at most 3 bytes, so 3 * 128 bytes hold any piece. ä (0xE4)
    // becomes 0xC0 | 3 = C3 and 0x80 | 0x24 = A4; € (0x20AC) becomes E2 82 AC.
    constexpr std::size_t kPiece = 128;
    char buffer[3 * kPiece];
    const std::size_t start = out.size();
    for (std::size_t first = 0; first < length; first += kPiece) {
        const std::size_t last = std::min(length, first + kPiece);
        char* p = buffer;
        for (std::size_t i = first; i < last; ++i) {
            const XMLCh unit = text[i];
            if (unit < 0x80 && unit != 0) {
                *p++ = static_cast<char>(unit);
            } else if (needsLibrary(unit)) {
                // Earlier pieces may already be in out; cutting it back to its old length keeps
                // the promise that a refused text leaves it unchanged.
                out.resize(start);
                return false;
            } else if (unit < 0x800) {
                *p++ = static_cast<char>(0xC0 | (unit >> 6));
                *p++ = static_cast<char>(0x80 | (unit & 0x3F));
            } else {
                *p++ = static_cast<char>(0xE0 | (unit >> 12));
                *p++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (unit & 0x3F));
            }
        }
        out.append(buffer, static_cast<std::size_t>(p - buffer));
    }
    return true;
}

// Short ASCII text (the bulk of the values) into out in one pass through a
// buffer on the stack; false, out unchanged, for any other text.
bool assignShortAscii(std::string& out, const XMLCh* text) {
    if (text == nullptr) {
        return false;
    }
    // Takes at most 63 characters: with 64 the loop ends because the buffer is full, and the test
    // below refuses the text without reading text[64]. An empty text passes with n = 0 and empties
    // out.
    char ascii[64];
    std::size_t n = 0;
    for (; n < sizeof ascii && text[n] != 0 && text[n] < 0x80; ++n) {
        ascii[n] = static_cast<char>(text[n]);
    }
    if (n == sizeof ascii || text[n] != 0) {
        return false;
    }
    out.assign(ascii, n);
    return true;
}

// Whether the zero-terminated parser text equals the ASCII text.
bool equalsAscii(const XMLCh* text, const char* ascii) {
    // A shorter parser text fails at its own terminator, as 0 differs from the expected letter, so
    // nothing past its end is read. A longer one fails the last test: "Feldx" matches all of
    // "Feld" and then has x where 0 is needed.
    for (; *ascii != 0; ++text, ++ascii) {
        if (*text != static_cast<unsigned char>(*ascii)) {
            return false;
        }
    }
    return *text == 0;
}

using Element = ErklHandler::Element;
using Attribute = ErklHandler::Attribute;

// The table serves both directions: elementOf searches it by name, elementName by value. Both go
// through it from the top, so an entry's place decides how many comparisons it costs.
struct ElementName {
    const char* name;
    Element element;
};

// The field part first: its names are the ones met most.
constexpr ElementName kElementNames[] = {
    {"Feld", Element::Feld},
    {"Kz", Element::Kz},
    {"Usb", Element::Usb},
    {"Vordruck", Element::Vordruck},
    {"Nutzdatenblock", Element::Nutzdatenblock},
    {"NutzdatenHeader", Element::NutzdatenHeader},
    {"NutzdatenTicket", Element::NutzdatenTicket},
    {"Empfaenger", Element::Empfaenger},
    {"Hersteller", Element::Hersteller},
    {"ProduktName", Element::ProduktName},
    {"ProduktVersion", Element::ProduktVersion},
    {"DatenLieferant", Element::DatenLieferant},
    {"SigUser", Element::SigUser},
    {"RC", Element::RC},
    {"Zusatz", Element::Zusatz},
    {"Nutzdaten", Element::Nutzdaten},
    {"Jahressteuererklaerung", Element::Jahressteuererklaerung},
    {"Vorsatz", Element::Vorsatz},
    {"StNr", Element::StNr},
    {"ID", Element::ID},
    {"IDEhefrau", Element::IDEhefrau},
    {"Zeitraum", Element::Zeitraum},
    {"Erstelldatum", Element::Erstelldatum},
    {"Erstellzeit", Element::Erstellzeit},
    {"AbsName", Element::AbsName},
    {"AbsStr", Element::AbsStr},
    {"AbsPlz", Element::AbsPlz},
    {"AbsOrt", Element::AbsOrt},
    {"Copyright", Element::Copyright},
    {"TeleNummer", Element::TeleNummer},
    {"Rueckuebermittlung", Element::Rueckuebermittlung},
    {"ArtRueckuebermittlung", Element::ArtRueckuebermittlung},
    {"SchluesselRueckuebermittlung", Element::SchluesselRueckuebermittlung},
    {"AdresseRueckuebermittlung", Element::AdresseRueckuebermittlung},
    {"DatenTeil", Element::DatenTeil},
};

struct AttributeName {
    const char* name;
    Attribute attribute;
};

constexpr AttributeName kAttributeNames[] = {
    {"nr", Attribute::Nr},
    {"index", Attribute::Index},
    {"wert", Attribute::Wert},
    {"lfdNr", Attribute::LfdNr},
    {"format", Attribute::Format},
    {"usb", Attribute::Usb},
    {"alias", Attribute::Alias},
    {"name", Attribute::Name},
    {"sb", Attribute::Sb},
    {"version", Attribute::Version},
    {"id", Attribute::Id},
    {"unterfallart", Attribute::Unterfallart},
    {"ordNrArt", Attribute::OrdNrArt},
    {"vorgang", Attribute::Vorgang},
    {"bescheid", Attribute::Bescheid},
};

// The view points to a string literal and so stays valid. An element without an entry gives an
// empty view; each element that storeVorsatzText handles needs its name in the table, as
// refuseVorsatzGivenAsFeld builds a path from it.
std::string_view elementName(ErklHandler::Element element) {
    for (const ElementName& entry : kElementNames) {
        if (entry.element == element) return entry.name;
    }
    return {};
}

}  // namespace

ErklHandler::Element ErklHandler::elementOf(std::string_view localName) {
    for (const ElementName& entry : kElementNames) {
        if (localName == entry.name) {
            return entry.element;
        }
    }
    return Element::Other;
}

// Compares the parser's own text with the table, so no start or end tag needs a conversion to
// UTF-8 just to be recognised.
ErklHandler::Element ErklHandler::elementOf(const XMLCh* localName) {
    if (localName == nullptr) {
        return Element::Other;
    }
    for (const ElementName& entry : kElementNames) {
        if (equalsAscii(localName, entry.name)) {
            return entry.element;
        }
    }
    return Element::Other;
}

ErklHandler::Attribute ErklHandler::attributeOf(const XMLCh* localName) {
    if (localName == nullptr) {
        return Attribute::Other;
    }
    for (const AttributeName& entry : kAttributeNames) {
        if (equalsAscii(localName, entry.name)) {
            return entry.attribute;
        }
    }
    return Attribute::Other;
}

ErklHandler::ErklHandler(ZALErklDaten* target, std::uint64_t inputLength, plugin2::iface::IProgressReporter* progress,
                         xercesc::SAX2XMLReader* reader)
    : target_(target),
      inputLength_(inputLength),
      progress_(progress),
      reader_(reader),
      transcoder_(util::createTranscoder(0)) {}

ErklHandler::~ErklHandler() = default;

// Has to be called before the first field ends, as storeFeldwert throws std::logic_error without
// metadata. Names already held in feldNamen_ are kept by field number alone, so other metadata set
// during a parse would not change them.
void ErklHandler::setMetadata(const kavrelrules_54_0::IMetaDatenartVZApp* metadata) { metadata_ = metadata; }

// Optional: with null each name that feldNamen_ does not hold is looked up in the metadata. The
// handler keeps just the pointer, so the cache has to stay alive for the whole parse.
void ErklHandler::setFeldNamenCache(FeldNamenCache* cache) { feldNamenCache_ = cache; }

std::uint64_t ErklHandler::getDataPartStart() const { return dataPartStart_; }

std::uint64_t ErklHandler::getDataPartEnd() const { return dataPartEnd_; }

std::uint32_t ErklHandler::getErrorCode() const { return errorCode_; }

void ErklHandler::setDocumentLocator(const xercesc::Locator* const locator) { locator_ = locator; }

void ErklHandler::startElement(const XMLCh* const /*uri*/, const XMLCh* const localname, const XMLCh* const /*qname*/,
                               const xercesc::Attributes& attrs) {
    // The offset of the start event before this one is saved first, because Nutzdatenblock takes
    // it as the start of the data part.
    previousStartOffset_ = startOffset_;
    startOffset_ = reader_->getSrcOffset();
    // A known element that follows one of its own kind (field after field)
    // has the name already held.
    const Element token = elementOf(localname);
    // Two elements that are both Other may have different names, so equal tokens prove an equal
    // name for known elements only.
    if (token == Element::Other || token != currentToken_) {
        toUtf8(currentElement_, localname, kTerminated);
    }
    currentToken_ = token;
    // Text that stood before a child element is dropped here. At an end tag the buffer thus holds
    // just what came after the last start or end tag.
    textBuffer_.clear();
    // beginEndElement counts down again. An endElement that skipped that call would let the depth
    // grow with each sibling until this error is raised.
    if (++depth_ > kMaxDepth) {
        raiseError(RAVO_IO_PARSE_FEHLER, "Element " + currentElement_ + " ist tiefer als " + util::toText(kMaxDepth) +
                                             " Ebenen verschachtelt");
    }

    // Inside the field part (Nutzdatenblock, Nutzdaten and
    // Jahressteuererklaerung open, NutzdatenHeader and Vorsatz not) an
    // element that starts none of those groups goes through the steps below
    // to handleFelder unchanged: it is handed there directly.
    if (nutzdatenblock_.open && nutzdaten_.open && jahressteuererklaerung_.open && !nutzdatenHeader_.open &&
        !vorsatz_.open && currentToken_ != Element::Nutzdatenblock && currentToken_ != Element::NutzdatenHeader &&
        currentToken_ != Element::Nutzdaten && currentToken_ != Element::Jahressteuererklaerung &&
        currentToken_ != Element::Vorsatz) {
        // The five names excluded above take the long way so that matchElement sees them: a second
        // Vorsatz, for instance, has to end in the "Zu Viele" error and not in a warning.
        if (!handleFelder(attrs)) {
            warnUnknownElement(" in Jahressteuer wird ignoriert");
        }
        return;
    }

    // The maximum of 2 lets a second block pass matchElement, so that its own status code can be
    // raised below in place of the general parse error. Elements met before the block opens give
    // kNichtImElement and are passed over without a warning.
    const int r = matchElement(Element::Nutzdatenblock, nutzdatenblock_, 2, true);
    if (r == kElementGefunden) {
        if (nutzdatenblock_.count == 2) {
            raiseError(util::status::RAVO_IO_READER_MEHRFACHE_NUTZDATENBLOCK_ELEMENTE,
                       "Mehr als ein Nutzdatenblock gefunden. Sammeldaten sind bei dieser Datenart nicht erlaubt.");
        }
        rejectAttributes(currentElement_, attrs);
        dataPartStart_ = previousStartOffset_;
    } else if (r == kImElement) {
        if (!handleNutzdatenHeader(attrs) && !handleNutzdaten(attrs)) {
            warnUnknownElement(" in Nutzdatenblock wird ignoriert");
        }
    }
}

void ErklHandler::characters(const XMLCh* const chars, const XMLSize_t length) {
    if (collectsText()) {
        // The parser may deliver one text in several calls, so each piece is added to the buffer.
        // toUtf8 replaces its target, hence the separate string on the slow path; appendUtf8 has
        // left the buffer unchanged when it refuses.
        if (!appendUtf8(textBuffer_, chars, length)) {
            std::string text;
            textBuffer_ += toUtf8(text, chars, length);
        }
        return;
    }
    // Text that no element keeps is only checked: what the conversion would
    // refuse still ends the parse.
    for (XMLSize_t i = 0; i < length; ++i) {
        if (needsLibrary(chars[i])) {
            std::string text;
            toUtf8(text, chars, length);
            return;
        }
    }
}

void ErklHandler::warning(const xercesc::SAXParseException& /*exc*/) {}

void ErklHandler::startDTD(const XMLCh* const /*name*/, const XMLCh* const /*publicId*/,
                           const XMLCh* const /*systemId*/) {
    raiseError(RAVO_IO_PARSE_FEHLER, kDokumenttypNichtZulaessig);
}

void ErklHandler::logOmittedWarnings() const {
    // Meant for the time after the parse, when the counts are final. at() finds each kind, because
    // admitWarning creates the count before it lists the kind. With kWarningRepeats + 3 sightings
    // the line reports 3.
    for (const std::string& kind : omittedKinds_) {
        const std::uint64_t omitted = warningCounts_.at(kind) - kWarningRepeats;
        util::writeLog(util::loglevel::kWarning,
                       util::toText(omitted) + " weitere gleiche Warnungen ausgelassen: " + kind);
    }
}

// Errors from which the parser could go on end the parse as well.
void ErklHandler::error(const xercesc::SAXParseException& exc) { fatalError(exc); }

void ErklHandler::fatalError(const xercesc::SAXParseException& exc) {
    std::string message;
    toUtf8(message, exc.getMessage(), kTerminated);
    // Set here and not through raiseError, because the position in the message comes from the
    // exception and not from the locator.
    errorCode_ = RAVO_IO_PARSE_FEHLER;
    throw ReaderException(RAVO_IO_PARSE_FEHLER, "Zeile " + util::toText(exc.getLineNumber()) + " (Spalte " +
                                                    util::toText(exc.getColumnNumber()) + ") : " + message);
}

// False means that the header is closed and the element does not open it, so startElement goes on
// with handleNutzdaten. While the header is open each element counts as handled, an unknown one
// after a warning.
bool ErklHandler::handleNutzdatenHeader(const xercesc::Attributes& attrs) {
    const int r = matchElement(Element::NutzdatenHeader, nutzdatenHeader_, 1, true);
    if (r == kElementGefunden) {
        readNutzdatenHeaderAttributes(attrs);
        return true;
    }
    if (r == kNichtImElement) {
        return false;
    }
    if (currentToken_ == Element::NutzdatenTicket) {
        rejectAttributes(currentElement_, attrs);
    } else if (currentToken_ == Element::Empfaenger) {
        readEmpfaengerAttributes(currentElement_, attrs);
    } else if (currentToken_ == Element::SigUser) {
        // accepted as it is
    } else {
        // Opens or asks for the Hersteller group, so the two product elements are accepted inside
        // it and are unknown elsewhere in the header. DatenLieferant, RC and Zusatz get their own
        // treatment below only while Hersteller is closed.
        const int r2 = matchElement(Element::Hersteller, hersteller_, 1, true);
        if (r2 == kElementGefunden) {
            rejectAttributes(currentElement_, attrs);
        } else if (r2 == kImElement) {
            if (currentToken_ == Element::ProduktName || currentToken_ == Element::ProduktVersion) {
                rejectAttributes(currentElement_, attrs);
            } else {
                warnUnknownElement(" in Hersteller wird ignoriert");
            }
        } else if (currentToken_ == Element::DatenLieferant) {
            rejectAttributes(currentElement_, attrs);
        } else if (currentToken_ == Element::RC) {
            warn("Element RC soll nicht gesetzt werden - wird ignoriert");
        } else if (currentToken_ == Element::Zusatz) {
            warn("Element Zusatz wird ignoriert");
        } else {
            warnUnknownElement(" Nutzdatenheader wird ignoriert");
        }
    }
    return true;
}

bool ErklHandler::handleNutzdaten(const xercesc::Attributes& attrs) {
    const int r = matchElement(Element::Nutzdaten, nutzdaten_, 2, true);
    if (r == kElementGefunden) {
        if (nutzdaten_.count == 2) {
            raiseError(util::status::RAVO_IO_READER_MEHRFACHE_NUTZDATEN_ELEMENTE,
                       "Zu Viele " + currentElement_ + " Elemente gefunden");
        }
        rejectAttributes(currentElement_, attrs);
        return true;
    }
    if (r == kImElement) {
        if (!handleJahressteuererklaerung(attrs)) {
            warnUnknownElement(" in Nutzdaten wird ignoriert");
        }
        return true;
    }
    return false;
}

bool ErklHandler::handleJahressteuererklaerung(const xercesc::Attributes& attrs) {
    const int r = matchElement(Element::Jahressteuererklaerung, jahressteuererklaerung_, 1, false);
    if (r == kElementGefunden) {
        readJahressteuererklaerungAttributes(attrs);
        return true;
    }
    if (r == kImElement) {
        // Vorsatz is asked first: while it is open, handleVorsatz answers true for each element
        // and handleFelder sees none of them.
        if (!handleVorsatz(attrs) && !handleFelder(attrs)) {
            warnUnknownElement(" in Jahressteuer wird ignoriert");
        }
        return true;
    }
    return false;
}

// Warns and goes on; no attribute ends the parse here. Those of the schema-instance namespace,
// such as xsi:schemaLocation, pass without a warning.
void ErklHandler::rejectAttributes(std::string elementName, const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (!isSchemaInstanceAttribute(attrs, i)) {
            warnUnknownAttribute(attributeName(attrs, i), " in " + elementName + " wird ignoriert");
        }
    }
}

void ErklHandler::readEmpfaengerAttributes(std::string elementName, const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (attributeOf(attrs.getLocalName(i)) == Attribute::Id) {
            target_->setEmpfaengerId(attributeValue(attrs, i));
        } else if (!isSchemaInstanceAttribute(attrs, i)) {
            warnUnknownAttribute(attributeName(attrs, i), " in Element " + elementName);
        }
    }
}

bool ErklHandler::handleVorsatz(const xercesc::Attributes& attrs) {
    const int r = matchElement(Element::Vorsatz, vorsatz_, 1, true);
    if (r == kElementGefunden) {
        readVorsatzAttributes(attrs);
        return true;
    }
    if (r == kNichtImElement) {
        return false;
    }
    // At the start tag just the attributes matter; the text is stored at the end tag by
    // storeVorsatzText.
    if (isVorsatzTextElement(currentToken_)) {
        rejectAttributes(currentElement_, attrs);
        return true;
    }
    const int r2 = matchElement(Element::Rueckuebermittlung, rueckuebermittlung_, 1, true);
    if (r2 == kElementGefunden) {
        readRueckuebermittlungAttributes(attrs);
    } else if (r2 == kImElement) {
        if (currentToken_ == Element::ArtRueckuebermittlung || currentToken_ == Element::SchluesselRueckuebermittlung ||
            currentToken_ == Element::AdresseRueckuebermittlung) {
            rejectAttributes(currentElement_, attrs);
        } else {
            warnUnknownElement(" in Rückübermittlung wird ignoriert");
        }
    } else {
        warnUnknownElement(" in Vorsatz wird ignoriert");
    }
    return true;
}

// Has to agree with the table in storeVorsatzText. An element named only there would be warned
// about as ignored although its text is stored; one named only here would lose its text without a
// word.
bool ErklHandler::isVorsatzTextElement(Element element) const {
    switch (element) {
        case Element::StNr:
        case Element::ID:
        case Element::IDEhefrau:
        case Element::Zeitraum:
        case Element::Erstelldatum:
        case Element::Erstellzeit:
        case Element::AbsName:
        case Element::AbsStr:
        case Element::AbsPlz:
        case Element::AbsOrt:
        case Element::Copyright: return true;
        default: return false;
    }
}

void ErklHandler::storeVorsatzText(std::string text) {
    using Setter = void (ZALErklDaten::*)(const std::string&);
    struct Entry {
        Element element;
        Setter setter;
    };
    // Pairs each ended element with the member function that takes its text. An element without an
    // entry stores nothing.
    static const Entry kEntries[] = {
        {Element::StNr, &ZALErklDaten::setStNr},
        {Element::ID, &ZALErklDaten::setID},
        {Element::IDEhefrau, &ZALErklDaten::setIDEhefrau},
        {Element::Zeitraum, &ZALErklDaten::setZeitraum},
        {Element::Erstelldatum, &ZALErklDaten::setErstelldatum},
        {Element::Erstellzeit, &ZALErklDaten::setErstellzeit},
        {Element::AbsName, &ZALErklDaten::setAbsName},
        {Element::AbsStr, &ZALErklDaten::setAbsStr},
        {Element::AbsPlz, &ZALErklDaten::setAbsPlz},
        {Element::AbsOrt, &ZALErklDaten::setAbsOrt},
        {Element::Copyright, &ZALErklDaten::setCopyright},
    };
    for (const Entry& entry : kEntries) {
        if (endedToken_ == entry.element) {
            refuseVorsatzGivenAsFeld(elementName(entry.element));
            (target_->*entry.setter)(text);
            return;
        }
    }
}

// vorsatzAlsFeld_ holds the paths of header values that storeFeldwert has met as fields. For StNr
// the path searched for is /Vorsatzdat/Vorsatzdaten/StNr; readVorsatzAttributes passes an
// attribute's name as the last part in the same way.
void ErklHandler::refuseVorsatzGivenAsFeld(std::string_view name) {
    if (vorsatzAlsFeld_.empty()) return;
    const std::string pfad = std::string(kVorsatzPfad) + "Vorsatzdaten/" + std::string(name);
    if (std::find(vorsatzAlsFeld_.begin(), vorsatzAlsFeld_.end(), pfad) != vorsatzAlsFeld_.end()) {
        // Either would replace the other without a word.
        raiseError(RAVO_IO_PARSE_FEHLER, "Feld " + std::string(name) + " lfdNr 1 Index 1 doppelt vorhanden");
    }
}

void ErklHandler::storeRueckuebermittlungText(std::string text) {
    if (endedToken_ == Element::SchluesselRueckuebermittlung) {
        target_->setSchluesselRueckuebermittlung(text);
    } else if (endedToken_ == Element::AdresseRueckuebermittlung) {
        target_->setAdresseRueckuebermittlung(text);
    } else if (endedToken_ == Element::ArtRueckuebermittlung) {
        target_->setArtRueckuebermittlung(text);
    }
}

// Runs for end tags in the header while Hersteller is closed. The text of SigUser, RC and Zusatz
// matches no branch and is dropped.
void ErklHandler::storeNutzdatenHeaderText(std::string text) {
    if (endedToken_ == Element::NutzdatenTicket) {
        target_->setNutzdatenTicket(text);
    } else if (endedToken_ == Element::Empfaenger) {
        target_->setEmpfaenger(text);
    } else if (endedToken_ == Element::DatenLieferant) {
        target_->setDatenLieferant(text);
    }
}

void ErklHandler::storeHerstellerText(std::string text) {
    if (endedToken_ == Element::ProduktName) {
        target_->setProduktName(text);
    } else if (endedToken_ == Element::ProduktVersion) {
        target_->setProduktVersion(text);
    }
}

void ErklHandler::readRueckuebermittlungAttributes(const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (attributeOf(attrs.getLocalName(i)) == Attribute::Bescheid) {
            target_->setBescheid(attributeValue(attrs, i));
        } else {
            // Here attributes of the schema-instance namespace are warned about too.
            warnUnknownAttribute(attributeName(attrs, i), " in Element Rueckuebermittlung");
        }
    }
}

void ErklHandler::readVorsatzAttributes(const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const Attribute attribute = attributeOf(attrs.getLocalName(i));
        if (attribute == Attribute::Unterfallart) {
            refuseVorsatzGivenAsFeld("unterfallart");
            target_->setUnterfallart(attributeValue(attrs, i));
        } else if (attribute == Attribute::OrdNrArt) {
            refuseVorsatzGivenAsFeld("ordNrArt");
            target_->setOrdNrArt(attributeValue(attrs, i));
        } else if (attribute == Attribute::Vorgang) {
            refuseVorsatzGivenAsFeld("vorgang");
            target_->setVorgang(attributeValue(attrs, i));
        } else if (!isSchemaInstanceAttribute(attrs, i)) {
            warnUnknownAttribute(attributeName(attrs, i), " in Element Vorsatz");
        }
    }
}

void ErklHandler::readJahressteuererklaerungAttributes(const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (attributeOf(attrs.getLocalName(i)) == Attribute::Version) {
            target_->setVersionsnummerDatensatz(attributeValue(attrs, i));
        } else if (!isSchemaInstanceAttribute(attrs, i)) {
            warnUnknownAttribute(attributeName(attrs, i), " in Element Jahressteuererklaerung");
        }
    }
}

void ErklHandler::readUsbAttributes(const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (attributeOf(attrs.getLocalName(i)) == Attribute::Nr) {
            readAttributeValue(usbText_, attrs, i);
        } else if (!isSchemaInstanceAttribute(attrs, i)) {
            warnUnknownAttribute(attributeName(attrs, i), " in Element Usb");
        }
    }
}

void ErklHandler::readNutzdatenHeaderAttributes(const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (attributeOf(attrs.getLocalName(i)) == Attribute::Version) {
            target_->setNutzdatenHeaderVersion(attributeValue(attrs, i));
        } else if (!isSchemaInstanceAttribute(attrs, i)) {
            warnUnknownAttribute(attributeName(attrs, i), " in Element Nutzdatenheader");
        }
    }
}

void ErklHandler::storeFeldwert() {
    // Progress for the 1st, 129th, 257th ... field.
    if (progress_ != nullptr && (feld_.count - 1) % kProgressFieldInterval == 0) {
        progress_->report(kProgressStageRead, static_cast<std::int64_t>(startOffset_),
                          static_cast<std::int64_t>(inputLength_));
    }

    // Both texts have to be whole 32-bit integers, a sign allowed. An empty text or "1a" ends the
    // parse before anything of this field is stored.
    std::int32_t lfdNr = 0;
    if (!parseIndex(lfdNrText_, lfdNr)) {
        raiseError(RAVO_IO_PARSE_FEHLER, "lfdNr in Feld " + feldNrText_ + " nicht numerisch");
    }
    std::int32_t index = 0;
    if (!parseIndex(indexText_, index)) {
        raiseError(RAVO_IO_PARSE_FEHLER, "Index in Feld " + feldNrText_ + " nicht numerisch");
    }

    bool notParsable = false;
    std::int32_t usb = kUsbNichtGesetzt;
    if (!usbText_.empty()) {
        std::int32_t value = 0;
        if (!parseIndex(usbText_, value) || value == kUsbEingabeMinusZwei) {
            notParsable = true;
        } else if (value == kUsbNichtGesetzt) {
            usb = kUsbEingabeMinusZwei;
        } else {
            usb = value;
        }
    }

    // A missing setMetadata call is an error of the program and not of the input, hence
    // logic_error in place of a ReaderException with a position.
    if (metadata_ == nullptr) {
        throw std::logic_error("Keine Metadaten der Datenart vorhanden, Feld " + feldNrText_ +
                               " kann nicht zugeordnet werden");
    }
    // Every name that begins with "/" is a path of the data model (the
    // header's values among them), so a number of that form could only be
    // taken for another field.
    if (!feldNrText_.empty() && feldNrText_.front() == '/') {
        raiseError(RAVO_IO_PARSE_FEHLER, "Feld " + feldNrText_ + " ist keine Feldnummer");
    }
    // The reference points into feldNamen_, which a later feldNameOf call may clear, so it is used
    // up before the next field.
    const FeldName& name = feldNameOf(feldNrText_);
    // Neither case stops the field: the name is then the field number itself, and the value is
    // stored under it.
    if (name.warning == kFeldUnbekannt) {
        warnLimited("Feld … unbekannt", "Feld " + feldNrText_ + " unbekannt");
    } else if (name.warning == kFeldOhnePfad) {
        warnLimited("Feldwert-Typ vom Feld … unbekannt", "Feldwert-Typ vom Feld " + feldNrText_ + " unbekannt");
    }

    // A header field has no other place, and the data block that is sent
    // takes the header from its own element only: such a value would be
    // lost on the way.
    if (name.vorsatz && (lfdNr != kVorsatzLfdNr || index != kVorsatzIndex || !usbText_.empty())) {
        // Names the place that was given: Usb 3 with serial number 2 and index 1 reads "Usb 3
        // lfdNr 2 Index 1", and without a Usb the first part is left out.
        std::string stelle = usbText_.empty() ? std::string() : "Usb " + usbText_ + " ";
        stelle += "lfdNr " + lfdNrText_ + " Index " + indexText_;
        raiseError(RAVO_IO_PARSE_FEHLER, "Feld " + feldNrText_ +
                                             " gehört zum Vorsatz und steht nur in lfdNr 1 Index 1 ohne Usb, nicht in " +
                                             stelle);
    }

    // Remembered for refuseVorsatzGivenAsFeld, in case the same value comes again in a Vorsatz
    // element after the fields.
    if (name.vorsatz) vorsatzAlsFeld_.push_back(*name.name);
    // The id is moved into insertWert only when there is no alias. With an alias a copy goes in,
    // because addPrivateKennnummer still needs the id afterwards. wertText_ is moved out too, so
    // it has to be filled anew for each field.
    ZALIdentifier id(name.name, indicesOf(lfdNr, index), usb);
    if (notParsable) {
        // The id carries kUsbNichtGesetzt here, so the raw Usb text is handed over beside it. The
        // field's value itself is not inserted.
        target_->addNotParsableUntersachbereich(id, usbText_);
    } else if (!target_->insertWert(aliasText_.empty() ? std::move(id) : ZALIdentifier(id), std::move(wertText_))) {
        // insertWert has refused the identifier, which is reported as a duplicate and ends the
        // parse, so that no second value is lost unnoticed.
        std::string text = "Feld " + feldNrText_;
        if (!usbText_.empty()) {
            text += "Usb " + usbText_;
        }
        text += " lfdNr " + lfdNrText_ + " Index " + indexText_ + " doppelt vorhanden";
        raiseError(RAVO_IO_PARSE_FEHLER, std::move(text));
    }
    if (!aliasText_.empty()) {
        target_->addPrivateKennnummer(id, aliasText_);
    }
}

ErklHandler::FeldName ErklHandler::lookUpFeldName(const std::string& nr) {
    // One parameter list for every query, its text replaced.
    if (feldParams_.empty()) {
        feldParams_.emplace_back(std::string());
    }
    *boost::any_cast<std::string>(&feldParams_.front()) = nr;
    const boost::any answer = metadata_->getWertParams(kavrelrules_54_0::MetaDatenartKeys::KEY_MetaFeld(), feldParams_);
    // A by-value any_cast throws bad_any_cast if the answer holds another type. An unknown number
    // therefore has to arrive as a null pointer of exactly this type and not as an empty any.
    const auto* feld = boost::any_cast<const kavrelrules_54_0::IMetaFeld*>(answer);
    if (feld == nullptr) {
        return {ZALIdentifier::SharedName(nr), kFeldUnbekannt};
    }
    const boost::any& pfadName = feld->getWert(kavrelrules_54_0::MetaFeldKeys::KEY_PfadName());
    if (pfadName.empty()) {
        return {ZALIdentifier::SharedName(nr), kFeldOhnePfad};
    }
    std::string pfad = boost::any_cast<std::string>(pfadName);
    // The path decides whether a field belongs to the header, not its number:
    // /Vorsatzdat/Vorsatzdaten/StNr begins with kVorsatzPfad, so storeFeldwert applies the
    // header's rules to it.
    const bool vorsatz = pfad.starts_with(kVorsatzPfad);
    return {ZALIdentifier::SharedName(std::move(pfad)), kFeldBekannt, vorsatz};
}

// Asks feldNamen_ first, then the optional cache, which is given the metadata along with the
// number, and last the metadata. The answer is kept for later fields, unknown numbers included:
// they cost no second lookup, yet storeFeldwert still counts a warning for each occurrence.
const ErklHandler::FeldName& ErklHandler::feldNameOf(const std::string& nr) {
    const auto known = feldNamen_.find(nr);
    if (known != feldNamen_.end()) {
        return known->second;
    }
    FeldName name{};
    if (feldNamenCache_ == nullptr || !feldNamenCache_->find(metadata_, nr, name)) {
        name = lookUpFeldName(nr);
        if (feldNamenCache_ != nullptr) {
            feldNamenCache_->keep(metadata_, nr, name);
        }
    }
    // At the limit the whole map is dropped, which bounds the memory for input with ever new field
    // numbers. References returned earlier end with it.
    if (feldNamen_.size() >= kCacheLimit) {
        feldNamen_.clear();
    }
    return feldNamen_.emplace(nr, std::move(name)).first->second;
}

ZALIdentifier::SharedIndices ErklHandler::indicesOf(std::int32_t lfdNr, std::int32_t index) {
    // Serial numbers and indices of forms and rows are small: those are
    // found by position.
    if (lfdNr >= 0 && lfdNr < kKleineLfdNr && index >= 0 && index < kKleinerIndex) {
        // The table is made at first use, with one empty place per pair. The place lfdNr *
        // kKleinerIndex + index is unique because index stays below kKleinerIndex; the list itself
        // is built when its place is first asked for.
        if (kleineIndexListen_.empty()) {
            kleineIndexListen_.resize(static_cast<std::size_t>(kKleineLfdNr * kKleinerIndex));
        }
        ZALIdentifier::SharedIndices& known =
            kleineIndexListen_[static_cast<std::size_t>(lfdNr * kKleinerIndex + index)];
        if (!known) {
            known = ZALIdentifier::SharedIndices(std::vector<int>{lfdNr, index});
        }
        return known;
    }
    // The casts to uint32_t keep a negative index from spreading its sign into the upper half:
    // lfdNr 1 and index -1 give 0x00000001FFFFFFFF, which no other pair shares.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(lfdNr)) << 32) | static_cast<std::uint32_t>(index);
    const auto known = indexListen_.find(key);
    if (known != indexListen_.end()) {
        return known->second;
    }
    ZALIdentifier::SharedIndices indices(std::vector<int>{lfdNr, index});
    if (indexListen_.size() >= kCacheLimit) {
        indexListen_.clear();
    }
    indexListen_.emplace(key, indices);
    return indices;
}

void ErklHandler::warn(std::string text) {
    // A fixed text is its own kind. It is copied because text is moved away in the call that also
    // receives the kind.
    const std::string kind = text;
    warnLimited(kind, std::move(text));
}

// kind is the message with … in place of its variable part, so different unknown elements in the
// same place share one count. The position goes into the logged text alone, as it would make
// nearly each kind unique.
void ErklHandler::warnLimited(const std::string& kind, std::string text) {
    if (admitWarning(kind)) {
        util::writeLog(util::loglevel::kWarning, positionText() + text);
    }
}

void ErklHandler::warnUnknownElement(const std::string& rest) {
    warnLimited("Unbekanntes Element …" + rest, "Unbekanntes Element " + currentElement_ + rest);
}

void ErklHandler::warnUnknownAttribute(const std::string& name, const std::string& rest) {
    warnLimited("Unbekanntes Attribut …" + rest, "Unbekanntes Attribut " + name + rest);
}

bool ErklHandler::admitWarning(const std::string& kind) {
    // operator[] starts a new kind at 0, so the first sighting counts as 1. The kind is listed
    // just at the first refused sighting, which gives logOmittedWarnings one line per kind.
    const std::uint64_t seen = ++warningCounts_[kind];
    if (seen == kWarningRepeats + 1) {
        omittedKinds_.push_back(kind);
    }
    return seen <= kWarningRepeats;
}

void ErklHandler::raiseError(std::uint32_t code, std::string text) {
    // Set before the throw, so getErrorCode still tells the cause once the exception has ended the
    // parse. The method does not return; callers rely on that and have no code for going on.
    errorCode_ = code;
    throw ReaderException(code, positionText() + text);
}

std::string& ErklHandler::toUtf8(std::string& out, const XMLCh* text, XMLSize_t length) {
    // kTerminated means that the length is not known and the text ends at its first 0. With any
    // other length the text is taken as given and may contain U+0000. out is replaced, not
    // extended, and returned.
    if (length == kTerminated) {
        if (text == nullptr) {
            out.clear();
            return out;
        }
        if (assignShortAscii(out, text)) {
            return out;
        }
        length = xercesc::XMLString::stringLen(text);
    }
    out.clear();
    if (length == 0 || appendUtf8(out, text, length)) {
        return out;
    }
    // Surrogates and U+0000 go through the library's transcoder, which
    // refuses what cannot be converted.
    try {
        // The transcoder gets the whole text and not just the rest, as appendUtf8 has taken back
        // what it had written. Its runtime_error becomes a parse error with a position.
        out = util::transcodeToUtf8(text, length, transcoder_, util::kTranscodeThrow);
    } catch (const std::runtime_error& e) {
        raiseError(RAVO_IO_PARSE_FEHLER, e.what());
    }
    return out;
}

// Answers kElementGefunden for the element that starts the group, kImElement for another one while
// the group is open, and kNichtImElement otherwise. count never goes down, so maximum holds for
// the whole document and not for one parent; 0 sets no limit. Closing is left to the end tag: a
// group that stayed open would turn the next element of its name into the nesting error.
int ErklHandler::matchElement(Element element, GroupState& group, std::uint32_t maximum, bool silent) {
    if (currentToken_ == element) {
        if (group.open) {
            raiseError(RAVO_IO_PARSE_FEHLER, "Element " + currentElement_ + " darf nicht verschachtelt werden");
        }
        group.open = true;
        ++group.count;
        if (maximum >= 1 && group.count > maximum) {
            raiseError(RAVO_IO_PARSE_FEHLER, "Zu Viele " + currentElement_ + " Elemente gefunden");
        }
        return kElementGefunden;
    }
    if (group.open) {
        return kImElement;
    }
    if (!silent) {
        warnLimited("Unbekanntes Element : … wird ignoriert",
                    "Unbekanntes Element : " + currentElement_ + " wird ignoriert");
    }
    return kNichtImElement;
}

std::string ErklHandler::beginEndElement(const XMLCh* localname) {
    // Keeps the offset of the end tag before this one, which endSharedElement needs for DatenTeil;
    // it has to be saved before endOffset_ is overwritten.
    previousEndOffset_ = endOffset_;
    endOffset_ = reader_->getSrcOffset();
    --depth_;
    endedToken_ = elementOf(localname);
    std::string text = std::move(textBuffer_);
    // A moved-from string has no specified content, so the buffer is emptied explicitly for the
    // next text.
    textBuffer_.clear();
    return text;
}

// True means that the end tag is dealt with. text is moved away only for DatenTeil, so after false
// the caller still holds it whole for dispatchText. Groups that a derived class opens, such as Usb
// and Feld, are its own to close.
bool ErklHandler::endSharedElement(std::string& text) {
    switch (endedToken_) {
        case Element::DatenTeil:
            // The data part ends at the last end tag inside DatenTeil, not at that of DatenTeil
            // itself.
            dataPartEnd_ = previousEndOffset_;
            dispatchText(std::move(text));
            return true;
        case Element::Nutzdatenblock: nutzdatenblock_.open = false; return true;
        case Element::Nutzdaten: nutzdaten_.open = false; return true;
        case Element::NutzdatenHeader: nutzdatenHeader_.open = false; return true;
        case Element::Hersteller: hersteller_.open = false; return true;
        case Element::Jahressteuererklaerung: jahressteuererklaerung_.open = false; return true;
        case Element::Vorsatz: vorsatz_.open = false; return true;
        case Element::Rueckuebermittlung: rueckuebermittlung_.open = false; return true;
        default: return false;
    }
}

// Names the same states in which dispatchText has a receiver. The two have to change together, or
// text is gathered for nothing or is missing at its setter.
bool ErklHandler::collectsText() const {
    return nutzdatenHeader_.open || (nutzdaten_.open && jahressteuererklaerung_.open && vorsatz_.open);
}

void ErklHandler::dispatchText(std::string text) {
    if (nutzdatenHeader_.open) {
        // The inner group is asked before the outer one, as is Rueckuebermittlung before Vorsatz
        // below. A child's end tag arrives while its group is still open, so the flags describe
        // the place where the text stood.
        if (hersteller_.open) {
            storeHerstellerText(std::move(text));
        } else {
            storeNutzdatenHeaderText(std::move(text));
        }
    } else if (nutzdaten_.open && jahressteuererklaerung_.open && vorsatz_.open) {
        if (rueckuebermittlung_.open) {
            storeRueckuebermittlungText(std::move(text));
        } else {
            storeVorsatzText(std::move(text));
        }
    }
}

// Compares the namespace and not the prefix, so a document may bind any prefix to it.
bool ErklHandler::isSchemaInstanceAttribute(const xercesc::Attributes& attrs, XMLSize_t index) {
    return xercesc::XMLString::equals(attrs.getURI(index), xercesc::SchemaSymbols::fgURI_XSI);
}

std::string ErklHandler::positionText() const {
    const XMLFileLoc line = locator_ != nullptr ? locator_->getLineNumber() : 0;
    const XMLFileLoc column = locator_ != nullptr ? locator_->getColumnNumber() : 0;
    return "Zeile " + util::toText(line) + " (Spalte " + util::toText(column) + "): ";
}

std::string ErklHandler::attributeName(const xercesc::Attributes& attrs, XMLSize_t index) {
    std::string name;
    return toUtf8(name, attrs.getLocalName(index), kTerminated);
}

std::string ErklHandler::attributeValue(const xercesc::Attributes& attrs, XMLSize_t index) {
    std::string value;
    return toUtf8(value, attrs.getValue(index), kTerminated);
}

void ErklHandler::readAttributeValue(std::string& out, const xercesc::Attributes& attrs, XMLSize_t index) {
    const XMLCh* value = attrs.getValue(index);
    // Passing the length on spares toUtf8 a second try with assignShortAscii, which has just
    // failed. A null value empties the string, as it may still hold the text of an earlier
    // element.
    if (value != nullptr && !assignShortAscii(out, value)) {
        toUtf8(out, value, xercesc::XMLString::stringLen(value));
    } else if (value == nullptr) {
        out.clear();
    }
}

}  // namespace ravo::zal2
