#pragma once

// The common base of the two SAX2 handlers that read an input declaration
// into one declaration block. It follows the parser's byte offsets, collects
// character data, keeps the open grouping elements (an open flag and a
// counter each), reads the data-block header (NutzdatenHeader) and the
// declaration header (Vorsatz), stores the field whose Feld element ended,
// logs warnings with line and column and ends the parse with a
// ReaderException on the first error. The two forms add the field part.
//
// Elements and attributes are recognised by their local name alone.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/any.hpp>

#include <xercesc/sax2/DefaultHandler.hpp>

#include "io/FeldNamenCache.h"
#include "plugin/model/ZALIdentifier.h"
#include "util/Transcode.h"

XERCES_CPP_NAMESPACE_BEGIN
class SAX2XMLReader;
XERCES_CPP_NAMESPACE_END

namespace kavrelrules_54_0 {
class IMetaDatenartVZApp;
}

namespace ravo::plugin2::iface {
class IProgressReporter;
}

namespace ravo::zal2 {

class ZALErklDaten;

// The refusal of a document type declaration.
inline constexpr const char* kDokumenttypNichtZulaessig = "Dokumenttyp-Deklarationen sind nicht zulässig";

class ErklHandler : public xercesc::DefaultHandler {
public:
    // The element names of the vocabulary, so that a name is compared once
    // per tag; Other for every other name.
    enum class Element : std::uint8_t {
        Other,
        Nutzdatenblock,
        NutzdatenHeader,
        NutzdatenTicket,
        Empfaenger,
        Hersteller,
        ProduktName,
        ProduktVersion,
        DatenLieferant,
        SigUser,
        RC,
        Zusatz,
        Nutzdaten,
        Jahressteuererklaerung,
        Vorsatz,
        StNr,
        ID,
        IDEhefrau,
        Zeitraum,
        Erstelldatum,
        Erstellzeit,
        AbsName,
        AbsStr,
        AbsPlz,
        AbsOrt,
        Copyright,
        TeleNummer,
        Rueckuebermittlung,
        ArtRueckuebermittlung,
        SchluesselRueckuebermittlung,
        AdresseRueckuebermittlung,
        DatenTeil,
        Usb,
        Feld,
        Vordruck,
        Kz,
    };
    // The element of the local name (UTF-8, or as the parser gives it).
    static Element elementOf(std::string_view localName);
    static Element elementOf(const XMLCh* localName);

    // The attribute names that the handlers read or accept; Other for every
    // other name.
    enum class Attribute : std::uint8_t {
        Other,
        Nr,
        Index,
        LfdNr,
        Wert,
        Alias,
        Format,
        Usb,
        Name,
        Sb,
        Version,
        Id,
        Unterfallart,
        OrdNrArt,
        Vorgang,
        Bescheid,
    };
    // The attribute of the local name as the parser gives it.
    static Attribute attributeOf(const XMLCh* localName);

    // Open flag and counter of one grouping element. A group is open from
    // its start tag to the end tag of an element of the same local name; the
    // counter counts its starts over the whole document.
    struct GroupState {
        bool open = false;
        std::uint32_t count = 0;
    };

    // The block, the progress reporter (may be null) and the SAX2 reader
    // belong to the caller and must outlive the handler.
    ErklHandler(ZALErklDaten* target, std::uint64_t inputLength, plugin2::iface::IProgressReporter* progress,
                xercesc::SAX2XMLReader* reader);
    ~ErklHandler() override;

    ErklHandler(const ErklHandler&) = delete;
    ErklHandler& operator=(const ErklHandler&) = delete;

    // The data type's metadata (not owned); set before parsing.
    void setMetadata(const kavrelrules_54_0::IMetaDatenartVZApp* metadata);
    // The field names kept across readings with that metadata (not owned;
    // null: asked of the metadata in every reading).
    void setFeldNamenCache(FeldNamenCache* cache);

    // Byte offsets of the data part in the input, as recorded while parsing.
    std::uint64_t getDataPartStart() const;
    std::uint64_t getDataPartEnd() const;
    // Host status code of the error raised last; 0 when none was.
    std::uint32_t getErrorCode() const;

    // ContentHandler
    void setDocumentLocator(const xercesc::Locator* const locator) override;
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override;
    void characters(const XMLCh* const chars, const XMLSize_t length) override;

    // ErrorHandler: warnings are ignored, errors end the parse.
    void warning(const xercesc::SAXParseException& exc) override;
    void error(const xercesc::SAXParseException& exc) override;
    void fatalError(const xercesc::SAXParseException& exc) override;

    // LexicalHandler: the declaration format has no document type, so a
    // document type declaration (and with it any internal subset, its
    // entities and attribute defaults) ends the parse with 610301006 before
    // its declarations are read.
    void startDTD(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;

    // One line at level 3 for each kind of warning of which repeats were
    // left out, saying how many; in the order in which the kinds first
    // reached their bound.
    void logOmittedWarnings() const;

    // Elements nested deeper than this end the parse with 610301006; the
    // format itself uses fewer than ten levels.
    static constexpr std::uint32_t kMaxDepth = 256;
    // Warnings of one kind logged per parse; further ones are only counted.
    static constexpr std::uint32_t kWarningRepeats = 20;

    // Result of matchElement.
    static constexpr int kNichtImElement = 0;   // not the group's element, group not open
    static constexpr int kElementGefunden = 1;  // the group's element; the group is now open
    static constexpr int kImElement = 2;        // another element inside the open group

protected:
    // A start tag inside Nutzdatenblock: the NutzdatenHeader subtree.
    virtual bool handleNutzdatenHeader(const xercesc::Attributes& attrs);
    // A start tag inside Nutzdatenblock: the Nutzdaten subtree.
    virtual bool handleNutzdaten(const xercesc::Attributes& attrs);
    // A start tag inside Nutzdaten.
    virtual bool handleJahressteuererklaerung(const xercesc::Attributes& attrs);
    // A start tag inside Jahressteuererklaerung: the Vorsatz subtree with its
    // text elements (isVorsatzTextElement) and the Rueckuebermittlung group.
    virtual bool handleVorsatz(const xercesc::Attributes& attrs);
    // Whether the element is a text element of Vorsatz (outside
    // Rueckuebermittlung): StNr, ID, IDEhefrau, Zeitraum, Erstelldatum,
    // Erstellzeit, AbsName, AbsStr, AbsPlz, AbsOrt and Copyright.
    virtual bool isVorsatzTextElement(Element element) const;
    // A start tag inside Jahressteuererklaerung: the field part.
    virtual bool handleFelder(const xercesc::Attributes& attrs) = 0;
    // Warns about every attribute of an element that takes none.
    virtual void rejectAttributes(std::string elementName, const xercesc::Attributes& attrs);
    virtual void readEmpfaengerAttributes(std::string elementName, const xercesc::Attributes& attrs);
    // Value of an element that ended inside Vorsatz.
    virtual void storeVorsatzText(std::string text);
    // Refuses a header value that a Feld gave already.
    void refuseVorsatzGivenAsFeld(std::string_view name);
    virtual void storeRueckuebermittlungText(std::string text);
    virtual void storeNutzdatenHeaderText(std::string text);
    virtual void storeHerstellerText(std::string text);
    virtual void readFeldAttributes(std::string elementName, const xercesc::Attributes& attrs) = 0;
    virtual void readRueckuebermittlungAttributes(const xercesc::Attributes& attrs);
    virtual void readVorsatzAttributes(const xercesc::Attributes& attrs);
    virtual void readJahressteuererklaerungAttributes(const xercesc::Attributes& attrs);
    virtual void readUsbAttributes(const xercesc::Attributes& attrs);
    virtual void readNutzdatenHeaderAttributes(const xercesc::Attributes& attrs);
    // Stores the field whose Feld element just ended.
    virtual void storeFeldwert();
    // "Zeile <line> (Spalte <column>): <text>" to the host log at level 3;
    // the text is also the kind of the warning (see warnLimited).
    virtual void warn(std::string text);
    // As warn, for a warning of the given kind: a text with the parts taken
    // from the input left out (written "…"), so that the element or place it
    // is about stays in it. Only the first kWarningRepeats warnings of each
    // kind are logged; logOmittedWarnings reports the rest.
    void warnLimited(const std::string& kind, std::string text);
    // "Unbekanntes Element " + current element + rest, as a warning of the
    // kind "Unbekanntes Element …" + rest.
    void warnUnknownElement(const std::string& rest);
    // "Unbekanntes Attribut " + name + rest, as a warning of the kind
    // "Unbekanntes Attribut …" + rest.
    void warnUnknownAttribute(const std::string& name, const std::string& rest);
    // Whether a warning of the kind is still to be logged; counts it.
    bool admitWarning(const std::string& kind);
    // Ends the parse with a ReaderException carrying the code and the text
    // behind the current position.
    [[noreturn]] virtual void raiseError(std::uint32_t code, std::string text);
    // Parser text to UTF-8 into out (its storage is reused); length is the
    // count of UTF-16 units, or kTerminated for a zero-terminated text. A
    // failed conversion raises 610301006.
    virtual std::string& toUtf8(std::string& out, const XMLCh* text, XMLSize_t length);

    static constexpr XMLSize_t kTerminated = static_cast<XMLSize_t>(-1);

    // Compares the current element with the group's element (see
    // kNichtImElement and the following). A group started inside itself, or
    // more often than the maximum (0: no limit), raises 610301006; without
    // silent an element outside the group is warned about.
    int matchElement(Element element, GroupState& group, std::uint32_t maximum, bool silent);

    // The first steps of every endElement: offsets, the ended element's name,
    // and its text (taken from the buffer, which is emptied).
    std::string beginEndElement(const XMLCh* localname);
    // The end tag of the data part or of a grouping element that both forms
    // share (Nutzdatenblock to Rueckuebermittlung): closes the group (the data
    // part: records its end and dispatches the text) and answers true; false
    // for any other element, whose text is left untouched.
    bool endSharedElement(std::string& text);
    // Hands the text of an element that is no grouping element to the storer
    // of the open header group; dropped elsewhere.
    void dispatchText(std::string text);
    // Whether dispatchText would hand on a text that ends now: character data
    // elsewhere is not collected (only checked for convertibility).
    bool collectsText() const;
    // Whether the attribute belongs to the XML Schema instance namespace.
    static bool isSchemaInstanceAttribute(const xercesc::Attributes& attrs, XMLSize_t index);
    // Position prefix "Zeile <line> (Spalte <column>): ".
    std::string positionText() const;
    // Local name and value of an attribute in UTF-8.
    std::string attributeName(const xercesc::Attributes& attrs, XMLSize_t index);
    std::string attributeValue(const xercesc::Attributes& attrs, XMLSize_t index);
    // The value of an attribute in UTF-8 into out, reusing its storage.
    void readAttributeValue(std::string& out, const xercesc::Attributes& attrs, XMLSize_t index);

    // What the metadata says of a field number, asked once per number and
    // parse, or once for all readings that share a cache.
    using FeldName = FeldNamenCache::FeldName;
    static constexpr std::uint8_t kFeldBekannt = FeldNamenCache::kFeldBekannt;
    static constexpr std::uint8_t kFeldUnbekannt = FeldNamenCache::kFeldUnbekannt;
    static constexpr std::uint8_t kFeldOhnePfad = FeldNamenCache::kFeldOhnePfad;
    // Kept per parse for this many numbers and index pairs; beyond, each field
    // gets its own.
    static constexpr std::size_t kCacheLimit = 65536;
    FeldName lookUpFeldName(const std::string& nr);
    const FeldName& feldNameOf(const std::string& nr);
    ZALIdentifier::SharedIndices indicesOf(std::int32_t lfdNr, std::int32_t index);

    std::uint32_t errorCode_ = 0;
    std::uint64_t dataPartStart_ = 0;
    std::uint64_t dataPartEnd_ = 0;
    const kavrelrules_54_0::IMetaDatenartVZApp* metadata_ = nullptr;
    ZALErklDaten* target_;
    std::uint64_t inputLength_;
    plugin2::iface::IProgressReporter* progress_;
    xercesc::SAX2XMLReader* reader_;
    util::TranscoderHandle transcoder_;
    const xercesc::Locator* locator_ = nullptr;
    std::uint64_t startOffset_ = 0;
    std::uint64_t previousStartOffset_ = 0;
    std::uint64_t endOffset_ = 0;
    std::uint64_t previousEndOffset_ = 0;
    // Elements open around the parser's position.
    std::uint32_t depth_ = 0;
    // Warnings met per kind, and the kinds of which some were left out.
    std::map<std::string, std::uint64_t> warningCounts_;
    std::vector<std::string> omittedKinds_;

    GroupState nutzdatenblock_;
    GroupState nutzdatenHeader_;
    GroupState hersteller_;
    GroupState nutzdaten_;
    GroupState jahressteuererklaerung_;
    GroupState vorsatz_;
    GroupState rueckuebermittlung_;
    GroupState usb_;
    GroupState feld_;

    std::string textBuffer_;
    std::string currentElement_;
    // The element last started, and the one last ended.
    Element currentToken_ = Element::Other;
    Element endedToken_ = Element::Other;
    std::unordered_map<std::string, FeldName> feldNamen_;
    FeldNamenCache* feldNamenCache_ = nullptr;
    std::vector<boost::any> feldParams_;
    std::unordered_map<std::uint64_t, ZALIdentifier::SharedIndices> indexListen_;
    static constexpr std::int32_t kKleineLfdNr = 8;
    static constexpr std::int32_t kKleinerIndex = 128;
    std::vector<ZALIdentifier::SharedIndices> kleineIndexListen_;
    std::string lfdNrText_;
    std::string feldNrText_;
    std::string indexText_;
    std::string usbText_;
    std::string wertText_;
    std::string aliasText_;
    // The header values given as a Feld (by their paths): the header's own
    // element or attribute may not give them again.
    std::vector<std::string> vorsatzAlsFeld_;
};

}  // namespace ravo::zal2
