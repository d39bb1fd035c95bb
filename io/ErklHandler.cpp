#include "io/ErklHandler.h"

#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include <boost/any.hpp>
#include <boost/lexical_cast.hpp>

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

// A whole decimal 32-bit integer with an optional sign; no blanks, not empty.
bool parseIndex(const std::string& text, std::int32_t& value) {
    return boost::conversion::try_lexical_convert(text, value);
}

}  // namespace

ErklHandler::ErklHandler(ZALErklDaten* target, std::uint64_t inputLength, plugin2::iface::IProgressReporter* progress,
                         xercesc::SAX2XMLReader* reader)
    : target_(target),
      inputLength_(inputLength),
      progress_(progress),
      reader_(reader),
      transcoder_(util::createTranscoder(0)) {}

ErklHandler::~ErklHandler() = default;

void ErklHandler::setMetadata(const kavrelrules_54_0::IMetaDatenartVZApp* metadata) { metadata_ = metadata; }

std::uint64_t ErklHandler::getDataPartStart() const { return dataPartStart_; }

std::uint64_t ErklHandler::getDataPartEnd() const { return dataPartEnd_; }

std::uint32_t ErklHandler::getErrorCode() const { return errorCode_; }

void ErklHandler::setDocumentLocator(const xercesc::Locator* const locator) { locator_ = locator; }

void ErklHandler::startElement(const XMLCh* const /*uri*/, const XMLCh* const localname, const XMLCh* const /*qname*/,
                               const xercesc::Attributes& attrs) {
    previousStartOffset_ = startOffset_;
    startOffset_ = reader_->getSrcOffset();
    toUtf8(currentElement_, localname, kTerminated);
    textBuffer_.clear();
    if (++depth_ > kMaxDepth) {
        raiseError(RAVO_IO_PARSE_FEHLER, "Element " + currentElement_ + " ist tiefer als " + util::toText(kMaxDepth) +
                                             " Ebenen verschachtelt");
    }

    const int r = matchElement("Nutzdatenblock", nutzdatenblock_, 2, true);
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
    std::string text;
    textBuffer_ += toUtf8(text, chars, length);
}

void ErklHandler::warning(const xercesc::SAXParseException& /*exc*/) {}

void ErklHandler::startDTD(const XMLCh* const /*name*/, const XMLCh* const /*publicId*/,
                           const XMLCh* const /*systemId*/) {
    raiseError(RAVO_IO_PARSE_FEHLER, kDokumenttypNichtZulaessig);
}

void ErklHandler::logOmittedWarnings() const {
    for (const std::string& kind : omittedKinds_) {
        const std::uint64_t omitted = warningCounts_.at(kind) - kWarningRepeats;
        util::writeLog(util::loglevel::kWarning,
                       util::toText(omitted) + " weitere gleiche Warnungen ausgelassen: " + kind);
    }
}

void ErklHandler::error(const xercesc::SAXParseException& exc) { fatalError(exc); }

void ErklHandler::fatalError(const xercesc::SAXParseException& exc) {
    std::string message;
    toUtf8(message, exc.getMessage(), kTerminated);
    errorCode_ = RAVO_IO_PARSE_FEHLER;
    throw ReaderException(RAVO_IO_PARSE_FEHLER, "Zeile " + util::toText(exc.getLineNumber()) + " (Spalte " +
                                                    util::toText(exc.getColumnNumber()) + ") : " + message);
}

bool ErklHandler::handleNutzdatenHeader(const xercesc::Attributes& attrs) {
    const int r = matchElement("NutzdatenHeader", nutzdatenHeader_, 1, true);
    if (r == kElementGefunden) {
        readNutzdatenHeaderAttributes(attrs);
        return true;
    }
    if (r == kNichtImElement) {
        return false;
    }
    if (currentElement_ == "NutzdatenTicket") {
        rejectAttributes(currentElement_, attrs);
    } else if (currentElement_ == "Empfaenger") {
        readEmpfaengerAttributes(currentElement_, attrs);
    } else if (currentElement_ == "SigUser") {
        // accepted as it is
    } else {
        const int r2 = matchElement("Hersteller", hersteller_, 1, true);
        if (r2 == kElementGefunden) {
            rejectAttributes(currentElement_, attrs);
        } else if (r2 == kImElement) {
            if (currentElement_ == "ProduktName" || currentElement_ == "ProduktVersion") {
                rejectAttributes(currentElement_, attrs);
            } else {
                warnUnknownElement(" in Hersteller wird ignoriert");
            }
        } else if (currentElement_ == "DatenLieferant") {
            rejectAttributes(currentElement_, attrs);
        } else if (currentElement_ == "RC") {
            warn("Element RC soll nicht gesetzt werden - wird ignoriert");
        } else if (currentElement_ == "Zusatz") {
            warn("Element Zusatz wird ignoriert");
        } else {
            warnUnknownElement(" Nutzdatenheader wird ignoriert");
        }
    }
    return true;
}

bool ErklHandler::handleNutzdaten(const xercesc::Attributes& attrs) {
    const int r = matchElement("Nutzdaten", nutzdaten_, 2, true);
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
    const int r = matchElement("Jahressteuererklaerung", jahressteuererklaerung_, 1, false);
    if (r == kElementGefunden) {
        readJahressteuererklaerungAttributes(attrs);
        return true;
    }
    if (r == kImElement) {
        if (!handleVorsatz(attrs) && !handleFelder(attrs)) {
            warnUnknownElement(" in Jahressteuer wird ignoriert");
        }
        return true;
    }
    return false;
}

void ErklHandler::rejectAttributes(std::string elementName, const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (!isSchemaInstanceAttribute(attrs, i)) {
            warnUnknownAttribute(attributeName(attrs, i), " in " + elementName + " wird ignoriert");
        }
    }
}

void ErklHandler::readEmpfaengerAttributes(std::string elementName, const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::string name = attributeName(attrs, i);
        if (name == "id") {
            target_->setEmpfaengerId(attributeValue(attrs, i));
        } else if (!isSchemaInstanceAttribute(attrs, i)) {
            warnUnknownAttribute(name, " in Element " + elementName);
        }
    }
}

bool ErklHandler::handleVorsatz(const xercesc::Attributes& attrs) {
    const int r = matchElement("Vorsatz", vorsatz_, 1, true);
    if (r == kElementGefunden) {
        readVorsatzAttributes(attrs);
        return true;
    }
    if (r == kNichtImElement) {
        return false;
    }
    if (isVorsatzTextElement(currentElement_)) {
        rejectAttributes(currentElement_, attrs);
        return true;
    }
    const int r2 = matchElement("Rueckuebermittlung", rueckuebermittlung_, 1, true);
    if (r2 == kElementGefunden) {
        readRueckuebermittlungAttributes(attrs);
    } else if (r2 == kImElement) {
        if (currentElement_ == "ArtRueckuebermittlung" || currentElement_ == "SchluesselRueckuebermittlung" ||
            currentElement_ == "AdresseRueckuebermittlung") {
            rejectAttributes(currentElement_, attrs);
        } else {
            warnUnknownElement(" in Rückübermittlung wird ignoriert");
        }
    } else {
        warnUnknownElement(" in Vorsatz wird ignoriert");
    }
    return true;
}

bool ErklHandler::isVorsatzTextElement(const std::string& name) const {
    return name == "StNr" || name == "ID" || name == "IDEhefrau" || name == "Zeitraum" || name == "Erstelldatum" ||
           name == "Erstellzeit" || name == "AbsName" || name == "AbsStr" || name == "AbsPlz" || name == "AbsOrt" ||
           name == "Copyright";
}

void ErklHandler::storeVorsatzText(std::string text) {
    using Setter = void (ZALErklDaten::*)(const std::string&);
    struct Entry {
        const char* name;
        Setter setter;
    };
    static const Entry kEntries[] = {
        {"StNr", &ZALErklDaten::setStNr},
        {"ID", &ZALErklDaten::setID},
        {"IDEhefrau", &ZALErklDaten::setIDEhefrau},
        {"Zeitraum", &ZALErklDaten::setZeitraum},
        {"Erstelldatum", &ZALErklDaten::setErstelldatum},
        {"Erstellzeit", &ZALErklDaten::setErstellzeit},
        {"AbsName", &ZALErklDaten::setAbsName},
        {"AbsStr", &ZALErklDaten::setAbsStr},
        {"AbsPlz", &ZALErklDaten::setAbsPlz},
        {"AbsOrt", &ZALErklDaten::setAbsOrt},
        {"Copyright", &ZALErklDaten::setCopyright},
    };
    for (const Entry& entry : kEntries) {
        if (endedElement_ == entry.name) {
            (target_->*entry.setter)(text);
            return;
        }
    }
}

void ErklHandler::storeRueckuebermittlungText(std::string text) {
    if (endedElement_ == "SchluesselRueckuebermittlung") {
        target_->setSchluesselRueckuebermittlung(text);
    } else if (endedElement_ == "AdresseRueckuebermittlung") {
        target_->setAdresseRueckuebermittlung(text);
    } else if (endedElement_ == "ArtRueckuebermittlung") {
        target_->setArtRueckuebermittlung(text);
    }
}

void ErklHandler::storeNutzdatenHeaderText(std::string text) {
    if (endedElement_ == "NutzdatenTicket") {
        target_->setNutzdatenTicket(text);
    } else if (endedElement_ == "Empfaenger") {
        target_->setEmpfaenger(text);
    } else if (endedElement_ == "DatenLieferant") {
        target_->setDatenLieferant(text);
    }
}

void ErklHandler::storeHerstellerText(std::string text) {
    if (endedElement_ == "ProduktName") {
        target_->setProduktName(text);
    } else if (endedElement_ == "ProduktVersion") {
        target_->setProduktVersion(text);
    }
}

void ErklHandler::readRueckuebermittlungAttributes(const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::string name = attributeName(attrs, i);
        if (name == "bescheid") {
            target_->setBescheid(attributeValue(attrs, i));
        } else {
            // Here attributes of the schema-instance namespace are warned about too.
            warnUnknownAttribute(name, " in Element Rueckuebermittlung");
        }
    }
}

void ErklHandler::readVorsatzAttributes(const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::string name = attributeName(attrs, i);
        if (name == "unterfallart") {
            target_->setUnterfallart(attributeValue(attrs, i));
        } else if (name == "ordNrArt") {
            target_->setOrdNrArt(attributeValue(attrs, i));
        } else if (name == "vorgang") {
            target_->setVorgang(attributeValue(attrs, i));
        } else if (!isSchemaInstanceAttribute(attrs, i)) {
            warnUnknownAttribute(name, " in Element Vorsatz");
        }
    }
}

void ErklHandler::readJahressteuererklaerungAttributes(const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::string name = attributeName(attrs, i);
        if (name == "version") {
            target_->setVersionsnummerDatensatz(attributeValue(attrs, i));
        } else if (!isSchemaInstanceAttribute(attrs, i)) {
            warnUnknownAttribute(name, " in Element Jahressteuererklaerung");
        }
    }
}

void ErklHandler::readUsbAttributes(const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::string name = attributeName(attrs, i);
        if (name == "nr") {
            usbText_ = attributeValue(attrs, i);
        } else if (!isSchemaInstanceAttribute(attrs, i)) {
            warnUnknownAttribute(name, " in Element Usb");
        }
    }
}

void ErklHandler::readNutzdatenHeaderAttributes(const xercesc::Attributes& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::string name = attributeName(attrs, i);
        if (name == "version") {
            target_->setNutzdatenHeaderVersion(attributeValue(attrs, i));
        } else if (!isSchemaInstanceAttribute(attrs, i)) {
            warnUnknownAttribute(name, " in Element Nutzdatenheader");
        }
    }
}

void ErklHandler::storeFeldwert() {
    // Progress for the 1st, 129th, 257th ... field.
    if (progress_ != nullptr && (feld_.count - 1) % kProgressFieldInterval == 0) {
        progress_->report(kProgressStageRead, static_cast<std::int64_t>(startOffset_),
                          static_cast<std::int64_t>(inputLength_));
    }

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

    if (metadata_ == nullptr) {
        throw std::logic_error("Keine Metadaten der Datenart vorhanden, Feld " + feldNrText_ +
                               " kann nicht zugeordnet werden");
    }
    std::string name;
    const std::vector<boost::any> params{boost::any(feldNrText_)};
    const boost::any answer = metadata_->getWertParams(kavrelrules_54_0::MetaDatenartKeys::KEY_MetaFeld(), params);
    const auto* feld = boost::any_cast<const kavrelrules_54_0::IMetaFeld*>(answer);
    if (feld == nullptr) {
        warnLimited("Feld … unbekannt", "Feld " + feldNrText_ + " unbekannt");
        name = feldNrText_;
    } else {
        const boost::any& pfadName = feld->getWert(kavrelrules_54_0::MetaFeldKeys::KEY_PfadName());
        if (pfadName.empty()) {
            warnLimited("Feldwert-Typ vom Feld … unbekannt", "Feldwert-Typ vom Feld " + feldNrText_ + " unbekannt");
            name = feldNrText_;
        } else {
            name = boost::any_cast<std::string>(pfadName);
        }
    }

    const ZALIdentifier id(std::move(name), {lfdNr, index}, usb);
    if (notParsable) {
        target_->addNotParsableUntersachbereich(id, usbText_);
    } else if (!target_->insertWert(id, wertText_)) {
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

void ErklHandler::warn(std::string text) {
    const std::string kind = text;
    warnLimited(kind, std::move(text));
}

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
    const std::uint64_t seen = ++warningCounts_[kind];
    if (seen == kWarningRepeats + 1) {
        omittedKinds_.push_back(kind);
    }
    return seen <= kWarningRepeats;
}

void ErklHandler::raiseError(std::uint32_t code, std::string text) {
    errorCode_ = code;
    throw ReaderException(code, positionText() + text);
}

std::string& ErklHandler::toUtf8(std::string& out, const XMLCh* text, XMLSize_t length) {
    try {
        if (length == kTerminated) {
            out = util::transcodeToUtf8(text, transcoder_, util::kTranscodeThrow);
        } else {
            out = util::transcodeToUtf8(text, length, transcoder_, util::kTranscodeThrow);
        }
    } catch (const std::runtime_error& e) {
        raiseError(RAVO_IO_PARSE_FEHLER, e.what());
    }
    return out;
}

int ErklHandler::matchElement(const char* name, GroupState& group, std::uint32_t maximum, bool silent) {
    if (currentElement_ == name) {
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
    previousEndOffset_ = endOffset_;
    endOffset_ = reader_->getSrcOffset();
    --depth_;
    toUtf8(endedElement_, localname, kTerminated);
    std::string text = std::move(textBuffer_);
    textBuffer_.clear();
    return text;
}

bool ErklHandler::endSharedElement(std::string& text) {
    const std::string& ended = endedElement_;
    if (ended == "DatenTeil") {
        dataPartEnd_ = previousEndOffset_;
        dispatchText(std::move(text));
    } else if (ended == "Nutzdatenblock") {
        nutzdatenblock_.open = false;
    } else if (ended == "Nutzdaten") {
        nutzdaten_.open = false;
    } else if (ended == "NutzdatenHeader") {
        nutzdatenHeader_.open = false;
    } else if (ended == "Hersteller") {
        hersteller_.open = false;
    } else if (ended == "Jahressteuererklaerung") {
        jahressteuererklaerung_.open = false;
    } else if (ended == "Vorsatz") {
        vorsatz_.open = false;
    } else if (ended == "Rueckuebermittlung") {
        rueckuebermittlung_.open = false;
    } else {
        return false;
    }
    return true;
}

void ErklHandler::dispatchText(std::string text) {
    if (nutzdatenHeader_.open) {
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

}  // namespace ravo::zal2
