#include "io/ErklaerungssteuerReader.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "io/ErklEdsHandler.h"
#include "io/ErklNdsHandler.h"
#include "io/InputText.h"
#include "io/ReaderException.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/plugin2/iface/Factory.h"
#include "ravo/plugin2/iface/IHostServices.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "util/Convert.h"
#include "util/Logger.h"
#include "util/Utf8Validation.h"
#include "util/XmlParserSetUp.h"

namespace ravo::zal2 {

namespace {

constexpr const char* kReadErklXmlDatenName = "ravo::zal2::ErklaerungssteuerReader::readErklXmlDaten";
constexpr std::int32_t kProgressStageRead = 10;

// The parser's own UTF-8 decoder passes over some ill-formed sequences (a
// four-byte form beyond U+10FFFF) and places its other decoding errors at
// the start of the document; an input that the parser reads as UTF-8 is
// therefore checked first, and refused at the place of its first ill-formed
// sequence.
void checkUtf8(std::string_view input) {
    if (!isReadAsUtf8(input)) {
        return;
    }
    const std::size_t offset = util::findIllFormedUtf8(input);
    if (offset == util::kWellFormed) {
        return;
    }
    static const char* const kHex = "0123456789ABCDEF";
    std::string bytes;
    for (std::size_t i = offset; i < input.size() && i < offset + 4; ++i) {
        const auto b = static_cast<unsigned char>(input[i]);
        if (i > offset && (b & 0xC0) != 0x80) {
            break;
        }
        bytes += i > offset ? " " : "";
        bytes += kHex[b >> 4];
        bytes += kHex[b & 0xF];
    }
    const TextPosition position = positionOf(input, offset);
    throw ReaderException(util::status::RAVO_IO_PARSE_FEHLER, "Zeile " + util::toText(position.line) + " (Spalte " +
                                                                  util::toText(position.column) +
                                                                  "): Ungültige UTF-8-Bytefolge " + bytes);
}

// The parser names a wide input that declares an 8-bit encoding by an
// empty byte of the declared one; the input is refused in plain words first.
void checkDeclaredEncodingFits(std::string_view input) {
    const std::optional<EncodingMismatch> mismatch = findNarrowEncodingOfWideInput(input);
    if (!mismatch) {
        return;
    }
    throw ReaderException(util::status::RAVO_IO_PARSE_FEHLER,
                          "Zeile " + util::toText(mismatch->behind.line) + " (Spalte " +
                              util::toText(mismatch->behind.column) +
                              "): Die Bytes des Dokuments sind nicht in der deklarierten Kodierung \"" +
                              mismatch->declared + "\", sondern " + mismatch->bytesForm);
}

// The format has no document type. The handler refuses a declaration with
// an internal or external subset when the parser meets it; one that names
// the root alone the parser does not report, so the prolog is looked at
// first.
void checkNoDocumentType(std::string_view input) {
    TextPosition position{};
    if (findDocumentTypeDeclaration(input, position)) {
        throw ReaderException(util::status::RAVO_IO_PARSE_FEHLER, "Zeile " + util::toText(position.line) + " (Spalte " +
                                                                      util::toText(position.column) +
                                                                      "): " + kDokumenttypNichtZulaessig);
    }
}

std::unique_ptr<plugin2::iface::IProgressReporter> createProgressReporter(plugin2::iface::IHostContext* context) {
    const plugin2::iface::FactoryFunc factory = getFactoryFuncById(plugin2::iface::FACTORY_PROGRESS);
    if (factory == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<plugin2::iface::IProgressReporter>(
        static_cast<plugin2::iface::IProgressReporter*>(factory(context)));
}

}  // namespace

ErklaerungssteuerReader::ErklaerungssteuerReader(plugin2::iface::IHostContext* hostContext, FeldNamenCache* feldNamen)
    : hostContext_(hostContext), feldNamen_(feldNamen) {}

util::HostStatusCode ErklaerungssteuerReader::readEds(plugin2::iface::IRequest& request,
                                                      const kavrelrules_54_0::IMetaDatenartVZApp* metadata) {
    const util::TraceScope trace(util::loglevel::kInfo, "ravo::zal2::ErklaerungssteuerReader::readEds");
    return read(request, metadata, 0);
}

util::HostStatusCode ErklaerungssteuerReader::readNds(plugin2::iface::IRequest& request,
                                                      const kavrelrules_54_0::IMetaDatenartVZApp* metadata) {
    const util::TraceScope trace(util::loglevel::kInfo, "ravo::zal2::ErklaerungssteuerReader::readNds");
    return read(request, metadata, 1);
}

util::HostStatusCode ErklaerungssteuerReader::read(plugin2::iface::IRequest& request,
                                                   const kavrelrules_54_0::IMetaDatenartVZApp* metadata,
                                                   std::uint32_t mode) {
    auto block = std::make_unique<ZALErklDaten>();
    // The host's own text, read in place: the span below points into it.
    const std::string& input = request.getInputXml();
    const util::HostStatusCode result = readErklXmlDaten(*block, mode, input, metadata);
    if (result != util::status::RAVO_OK) {
        return result;
    }
    // The block is whole: the room its arrays grew beyond their values goes back.
    block->compact();
    auto liste = std::make_unique<ZALNutzdatenListe>();
    liste->add(std::move(block));
    request.setNutzdaten(std::move(liste));
    // The span is handed over as offsets into the request's own input text.
    // A recorded end below the start (no DatenTeil around the data block)
    // gives an empty span at the start; neither end ever lies behind the
    // input.
    const std::uint64_t size = input.size();
    const std::uint64_t start = std::min(dataPartStart_, size);
    const std::uint64_t end = std::min(dataPartEnd_, size);
    const std::uint64_t length = end >= start ? end - start : 0;
    request.setDataPartSpan(static_cast<std::int64_t>(start), static_cast<std::int64_t>(length));
    return result;
}

util::HostStatusCode ErklaerungssteuerReader::readErklXmlDaten(ZALErklDaten& target, std::uint32_t mode,
                                                               std::string_view input,
                                                               const kavrelrules_54_0::IMetaDatenartVZApp* metadata) {
    const util::TraceScope trace(util::loglevel::kInfo, kReadErklXmlDatenName);
    const auto inputLength = static_cast<std::uint64_t>(input.size());
    std::unique_ptr<plugin2::iface::IProgressReporter> progress = createProgressReporter(hostContext_);
    if (progress) {
        progress->report(kProgressStageRead, 0, static_cast<std::int64_t>(inputLength));
    }

    // Bounds entity expansion (a second guard: a document type declaration,
    // where entities would be declared, is refused); referenced by the
    // parser, so it outlives it.
    xercesc::SecurityManager securityManager;
    std::unique_ptr<xercesc::SAX2XMLReader> parser;
    std::unique_ptr<ErklHandler> handler;
    std::unique_ptr<xercesc::MemBufInputSource> source;
    // The parser library reports a memory that ran out in its own type, here
    // as in the parse below.
    try {
        util::setUpXmlParser();
        parser.reset(xercesc::XMLReaderFactory::createXMLReader(xercesc::XMLPlatformUtils::fgMemoryManager));
        if (mode == 0) {
            handler = std::make_unique<ErklEdsHandler>(&target, inputLength, progress.get(), parser.get());
        } else {
            handler = std::make_unique<ErklNdsHandler>(&target, inputLength, progress.get(), parser.get());
        }
        handler->setMetadata(metadata);
        handler->setFeldNamenCache(feldNamen_);

        parser->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
        parser->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
        parser->setFeature(xercesc::XMLUni::fgXercesCalculateSrcOfs, true);
        parser->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
        // No external entity is fetched, and entity expansion is bounded.
        parser->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        parser->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &securityManager);

        parser->setContentHandler(handler.get());
        parser->setErrorHandler(handler.get());
        // Refuses a document type declaration before its declarations are read.
        parser->setLexicalHandler(handler.get());

        source = std::make_unique<xercesc::MemBufInputSource>(reinterpret_cast<const XMLByte*>(input.data()),
                                                              static_cast<XMLSize_t>(input.size()), "EDS (in memory)",
                                                              false, xercesc::XMLPlatformUtils::fgMemoryManager);
        // The parser reads the caller's bytes in place rather than a copy.
        source->setCopyBufToStream(false);
    } catch (const xercesc::OutOfMemoryException&) {
        throw std::bad_alloc();
    }

    // The parser counts its source offsets behind a byte-order mark; the
    // recorded offsets are offsets into the input as given.
    const std::uint64_t markLength = byteOrderMarkLength(input);
    try {
        checkUtf8(input);
        checkDeclaredEncodingFits(input);
        checkNoDocumentType(input);
        parser->parse(*source);
        handler->logOmittedWarnings();
        dataPartStart_ = handler->getDataPartStart() + markLength;
        dataPartEnd_ = handler->getDataPartEnd() + markLength;
        if (progress) {
            progress->report(kProgressStageRead, static_cast<std::int64_t>(inputLength),
                             static_cast<std::int64_t>(inputLength));
        }
        return util::status::RAVO_OK;
    } catch (const ReaderException& e) {
        handler->logOmittedWarnings();
        errorText_ = "XML Reader: " + e.message;
        util::writeLog(util::loglevel::kError, errorText_);
        return e.code;
    } catch (const xercesc::OutOfMemoryException&) {
        util::writeLog(util::loglevel::kError,
                       std::string(kReadErklXmlDatenName) + ": Nicht genuegend Arbeitsspeicher ");
        throw std::bad_alloc();
    } catch (const std::exception& e) {
        handler->logOmittedWarnings();
        errorText_ = std::string("XML Reader: ") + e.what();
        util::writeLog(util::loglevel::kError, errorText_);
        return util::status::RAVO_IO_PARSE_FEHLER;
    } catch (...) {
        handler->logOmittedWarnings();
        errorText_ = std::string("Exception in ") + kReadErklXmlDatenName;
        util::writeLog(util::loglevel::kError, errorText_);
        throw;
    }
}

std::uint64_t ErklaerungssteuerReader::getDataPartStart() const { return dataPartStart_; }

std::uint64_t ErklaerungssteuerReader::getDataPartEnd() const { return dataPartEnd_; }

const std::string& ErklaerungssteuerReader::getErrorText() const { return errorText_; }

}  // namespace ravo::zal2
