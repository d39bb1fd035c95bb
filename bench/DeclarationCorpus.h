#pragma once

// Declarations for the reading and writing benchmarks, built from the data
// type's field table: a header, fields of the main forms without a sub-area
// instance, and for each participant fields of the SE, AVSE and ER annexes
// under the participant's number, in either input form. Beside them the
// bare SAX parse of the same bytes under the readers' parser settings, the
// yardstick of the benchmarks, and the data type's metadata that the readers
// and the writer are given.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "rules-generated/Meta_ravo_77_2016.h"
#include "rules-generated/tables/DataTypeTables.h"
#include "rules-runtime/meta/MetaEntity.h"

namespace bench_io {

struct TableField {
    std::string number;
    std::string path;
    std::string format;  // the format mark
    std::int32_t maxRow;
    bool transient;
};

// The fields of the data type in table order.
inline const std::vector<TableField>& tableFields() {
    static const std::vector<TableField> fields = [] {
        std::vector<TableField> out;
        for (auto chunk = ravo_77_2016::fieldTableChunks(); *chunk != nullptr; ++chunk) {
            for (const auto* r = *chunk; r->path != nullptr; ++r) {
                out.push_back({r->uniqueName, r->path, r->formatKennzeichen != nullptr ? r->formatKennzeichen : "",
                               r->maxZeile, r->transientField != 0});
            }
        }
        return out;
    }();
    return fields;
}

// The data type's own metadata, as the readers and the writer are given it.
inline const kavrelrules_54_0::IMetaDatenartVZApp& metadata() { return ravo_77_2016::Meta_ravo_77_2016::instance(); }

enum class Form { Eds, Nds };

// A value of the field's kind for the n-th occurrence; texts hold umlauts
// and a character that the writer escapes.
inline std::string valueFor(const TableField& f, std::uint32_t n) {
    const char mark = f.format.empty() ? 'C' : f.format[0];
    switch (mark) {
        case 'P':
        case '%':
        case 'R':
        case 'S': return std::to_string(100 + (n * 7919) % 900000) + "," + std::to_string(10 + n % 90);
        case 'C': return "Müller & Söhne Grundstücks GbR " + std::to_string(n);
        case 'D': return "31.12.2016";
        default: return "1";
    }
}

class DeclarationBuilder {
public:
    explicit DeclarationBuilder(Form form) : form_(form) {}

    // Fields of the main forms (data parts without participants), and the
    // fields every participant gives.
    static std::vector<const TableField*> mainFields(std::size_t count) {
        return pick({"/EUER/", "/AVEUER/", "/SZE/"}, count);
    }
    static std::vector<const TableField*> participantFields() {
        std::vector<const TableField*> out;
        for (const char* part : {"/SE/", "/AVSE/", "/ER/"}) {
            for (const TableField* f : pick({part}, 6)) out.push_back(f);
        }
        return out;
    }

    // A whole declaration: the header, the main fields, then the
    // participants 1 .. participants.
    std::string build(std::size_t mainCount, std::uint32_t participants) const {
        std::string xml = head();
        xml += mainPart(mainCount);
        for (std::uint32_t p = 1; p <= participants; ++p) xml += participantPart(p);
        xml += tail();
        return xml;
    }

    // The participant count that brings the declaration to about the size.
    std::uint32_t participantsFor(std::size_t bytes, std::size_t mainCount) const {
        const std::size_t fixed = head().size() + mainPart(mainCount).size() + tail().size();
        const std::size_t each = participantPart(1000).size();
        return bytes > fixed ? static_cast<std::uint32_t>((bytes - fixed) / each) : 0;
    }

private:
    static std::vector<const TableField*> pick(std::initializer_list<const char*> prefixes, std::size_t count) {
        std::vector<const TableField*> out;
        for (const TableField& f : tableFields()) {
            if (out.size() == count) break;
            if (f.transient) continue;
            for (const char* prefix : prefixes) {
                if (f.path.rfind(prefix, 0) == 0) out.push_back(&f);
            }
        }
        return out;
    }

    std::string head() const {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<Sendung xmlns=\"http://www.ravo.invalid/kavrelxml/schema/v11\">\r\n"
            "\t<DatenTeil>\r\n\t\t<Nutzdatenblock>\r\n"
            "\t\t\t<NutzdatenHeader version=\"11\">\r\n\t\t\t\t<NutzdatenTicket>4711</NutzdatenTicket>\r\n"
            "\t\t\t\t<Empfaenger id=\"F\">2166</Empfaenger>\r\n"
            "\t\t\t\t<Hersteller>\r\n\t\t\t\t\t<ProduktName>Probeprogramm</ProduktName>\r\n"
            "\t\t\t\t\t<ProduktVersion>3.1.4</ProduktVersion>\r\n\t\t\t\t</Hersteller>\r\n"
            "\t\t\t</NutzdatenHeader>\r\n\t\t\t<Nutzdaten>\r\n\t\t\t\t<Jahressteuererklaerung version=\"1\">\r\n"
            "\t\t\t\t\t<Vorsatz ordNrArt=\"S\" unterfallart=\"77\" vorgang=\"01\">\r\n";
        if (form_ == Form::Nds) xml += "\t\t\t\t\t\t<TeleNummer>0211 123456</TeleNummer>\r\n";
        xml +=
            "\t\t\t\t\t\t<StNr>2166098765432</StNr>\r\n\t\t\t\t\t\t<Zeitraum>2016</Zeitraum>\r\n"
            "\t\t\t\t\t\t<Erstelldatum>20170315</Erstelldatum>\r\n\t\t\t\t\t\t<Erstellzeit>101500</Erstellzeit>\r\n"
            "\t\t\t\t\t\t<AbsName>Müller &amp; Söhne</AbsName>\r\n\t\t\t\t\t\t<AbsStr>Hauptstraße 1</AbsStr>\r\n"
            "\t\t\t\t\t\t<AbsPlz>40210</AbsPlz>\r\n\t\t\t\t\t\t<AbsOrt>Düsseldorf</AbsOrt>\r\n"
            "\t\t\t\t\t</Vorsatz>\r\n";
        return xml;
    }

    static std::string tail() {
        return "\t\t\t\t</Jahressteuererklaerung>\r\n\t\t\t</Nutzdaten>\r\n\t\t</Nutzdatenblock>\r\n\t</DatenTeil>\r\n"
               "</Sendung>";
    }

    // One field; with a Kz in the reduced form when it has an instance.
    std::string feld(const TableField& f, std::uint32_t row, std::uint32_t usb, std::uint32_t n,
                     const char* indent) const {
        std::string value = valueFor(f, n);
        std::string escaped;
        for (const char c : value) {
            if (c == '&')
                escaped += "&amp;";
            else
                escaped += c;
        }
        const std::string index = row < 10 ? "0" + std::to_string(row) : std::to_string(row);
        if (form_ == Form::Eds) {
            return std::string(indent) + "<Feld nr=\"" + f.number + "\" index=\"" + index + "\" lfdNr=\"1\" wert=\"" +
                   escaped + "\"/>\r\n";
        }
        const std::string format = f.format.empty() ? "C" : f.format.substr(0, 1);
        std::string xml = std::string(indent) + "<Feld format=\"" + format + "\" index=\"" + index + "\" nr=\"" +
                          f.number + "\" wert=\"" + escaped + "\"";
        if (usb == 0) return xml + "/>\r\n";
        return xml + ">\r\n" + indent + "\t<Kz usb=\"" + std::to_string(usb) + "\"/>\r\n" + indent + "</Feld>\r\n";
    }

    std::string mainPart(std::size_t count) const {
        std::string xml;
        const char* indent = form_ == Form::Eds ? "\t\t\t\t\t" : "\t\t\t\t\t\t";
        std::string current;
        std::uint32_t n = 0;
        for (const TableField* f : mainFields(count)) {
            const std::string form = f->path.substr(1, f->path.find('/', 1) - 1);
            if (form_ == Form::Nds && form != current) {
                if (!current.empty()) xml += "\t\t\t\t\t</Vordruck>\r\n";
                xml += "\t\t\t\t\t<Vordruck lfdNr=\"1\" name=\"" + form + "\">\r\n";
                current = form;
            }
            // A repeated field gives three rows.
            const std::uint32_t rows = f->maxRow > 1 ? 3 : 1;
            for (std::uint32_t row = 1; row <= rows; ++row) xml += feld(*f, row, 0, ++n, indent);
        }
        if (!current.empty()) xml += "\t\t\t\t\t</Vordruck>\r\n";
        return xml;
    }

    std::string participantPart(std::uint32_t p) const {
        std::string xml;
        if (form_ == Form::Eds) {
            xml += "\t\t\t\t\t<Usb nr=\"" + std::to_string(p) + "\">\r\n";
            for (const TableField* f : participantFields()) xml += feld(*f, 1, p, p, "\t\t\t\t\t\t");
            return xml + "\t\t\t\t\t</Usb>\r\n";
        }
        std::string current;
        for (const TableField* f : participantFields()) {
            const std::string form = f->path.substr(1, f->path.find('/', 1) - 1);
            if (form != current) {
                if (!current.empty()) xml += "\t\t\t\t\t</Vordruck>\r\n";
                xml += "\t\t\t\t\t<Vordruck lfdNr=\"1\" name=\"" + form + "\">\r\n";
                current = form;
            }
            xml += feld(*f, 1, p, p, "\t\t\t\t\t\t");
        }
        return xml + "\t\t\t\t\t</Vordruck>\r\n";
    }

    Form form_;
};

// The declaration of one benchmark size: about 5 KB without participants,
// 500 participants (about 0.7 MB), about 10 MB and about 50 MB.
inline std::string declarationOfSize(std::int64_t sizeCase, Form form) {
    const DeclarationBuilder builder(form);
    switch (sizeCase) {
        case 0: return builder.build(55, 0);
        case 1: return builder.build(150, 500);
        case 2: return builder.build(150, builder.participantsFor(10'000'000, 150));
        default: return builder.build(150, builder.participantsFor(50'000'000, 150));
    }
}

inline const char* sizeName(std::int64_t sizeCase) {
    static const char* const names[] = {"5KB", "0.7MB", "10MB", "50MB"};
    return names[sizeCase];
}

// Counts what the parser reports and converts nothing: the yardstick.
class CountingHandler : public xercesc::DefaultHandler {
public:
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                      const xercesc::Attributes& attrs) override {
        ++elements;
        attributes += attrs.getLength();
    }
    void characters(const XMLCh* const, const XMLSize_t length) override { characterCount += length; }
    void fatalError(const xercesc::SAXParseException&) override { ++errors; }

    std::uint64_t elements = 0;
    std::uint64_t attributes = 0;
    std::uint64_t characterCount = 0;
    std::uint64_t errors = 0;
};

inline void initialiseParser() {
    static const bool done = [] {
        xercesc::XMLPlatformUtils::Initialize();
        return true;
    }();
    static_cast<void>(done);
}

// A bare SAX2 parse of the bytes with the features and the input source the
// readers set up; the number of elements.
inline std::uint64_t bareParse(const std::string& xml) {
    initialiseParser();
    xercesc::SecurityManager securityManager;
    std::unique_ptr<xercesc::SAX2XMLReader> parser(
        xercesc::XMLReaderFactory::createXMLReader(xercesc::XMLPlatformUtils::fgMemoryManager));
    CountingHandler handler;
    parser->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    parser->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
    parser->setFeature(xercesc::XMLUni::fgXercesCalculateSrcOfs, true);
    parser->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    parser->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    parser->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &securityManager);
    parser->setContentHandler(&handler);
    parser->setErrorHandler(&handler);
    parser->setLexicalHandler(&handler);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "EDS (in memory)",
                                      false, xercesc::XMLPlatformUtils::fgMemoryManager);
    // The parser reads the caller's bytes in place.
    source.setCopyBufToStream(false);
    parser->parse(source);
    return handler.elements;
}

}  // namespace bench_io
