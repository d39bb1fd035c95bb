// Declarations checked with Xerces-C against the resolved main schema, as a
// host validates them: the module's schemas come from its schema-resolver
// service, the host's basis schemas (transfer header, data-block header)
// from host/schemas/. The schemas describe the full form only (fields by
// number, index and serial number); the reduced form is not theirs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <deque>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "plugin/services/ServiceGetters.h"
#include "ravo/host/HostObjects.h"
#include "service_test_support.h"

namespace {

namespace x = xercesc;
using service_test::readSourceFile;

// Converts Xerces text to the local code page. transcode() allocates the buffer, which has to go
// back through XMLString::release() once it is copied. Null gives an empty string, as an exception
// may carry no system id.
std::string narrow(const XMLCh* text) {
    if (text == nullptr) return {};
    char* bytes = x::XMLString::transcode(text);
    std::string out(bytes);
    x::XMLString::release(&bytes);
    return out;
}

// Resolves the include names of the schemas as the host does: the module's
// own schemas through its resolver service, the basis schemas from the host.
class SchemaSet : public x::EntityResolver {
public:
    SchemaSet() : resolver_(ravo::plugin::createSchemaResolverService(new ravo::host::HostContext("validation"))) {}

    // Xerces calls this for the includes while the grammar loads, and takes ownership of the
    // returned source. The source does not copy or own its bytes, so the text has to stay in
    // texts_ for as long as the parser may read it.
    x::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override {
        const std::string name = narrow(systemId);
        const std::string* text = find(name);
        // Returning null would make Xerces open the system id itself. The name is recorded
        // instead, and the tests require that list to be empty.
        if (text == nullptr) {
            unresolved.push_back(name);
            text = &texts_.emplace_back();  // an empty source fails; nothing is read from disk
        }
        // The name becomes the source's system id, which Collected puts in front of its messages.
        return new x::MemBufInputSource(reinterpret_cast<const XMLByte*>(text->data()), text->size(), name.c_str());
    }

    // The reference points into texts_ and stays valid when includes add further texts. Each call
    // stores another copy.
    const std::string& mainSchema() {
        std::string name;
        EXPECT_TRUE(resolver_->getMainSchemaName(name));
        return texts_.emplace_back(service_test::resolvedSchemaText(*resolver_, name));
    }

    std::vector<std::string> unresolved;

private:
    // Asks the module first, then the host's files. The service matches names exactly, so
    // "./eds_000002_11.xsd" is looked up as "eds_000002_11.xsd". A name such as
    // "../../../KavrelBasisSchema/Schema/th000011_extern.xsd" is read from
    // host/schemas/th000011_extern.xsd. Null means that neither side knows the name.
    const std::string* find(const std::string& name) {
        const std::string own = name.rfind("./", 0) == 0 ? name.substr(2) : name;
        const std::uint8_t* data = nullptr;
        std::uint64_t inflated = 0, compressed = 0;
        if (resolver_->resolveSchema(own, data, inflated, compressed)) {
            return &texts_.emplace_back(service_test::inflateExactly(data, compressed, inflated));
        }
        const std::string basis = "../../../KavrelBasisSchema/Schema/";
        if (name.rfind(basis, 0) == 0)
            return &texts_.emplace_back(readSourceFile("host/schemas/" + name.substr(basis.size())));
        return nullptr;
    }

    std::unique_ptr<ravo::plugin2::iface::ISchemaResolverService> resolver_;
    std::deque<std::string> texts_;  // stable addresses for the parser's buffers
};

// Gathers messages instead of throwing, so parsing can go on after a validation error and one
// document may yield several findings. Fatal errors join the ordinary ones, so a document that is
// not well-formed counts as refused too.
class Collected : public x::ErrorHandler {
public:
    void warning(const x::SAXParseException& e) override { warnings.push_back(text(e)); }
    void error(const x::SAXParseException& e) override { errors.push_back(text(e)); }
    void fatalError(const x::SAXParseException& e) override { errors.push_back(text(e)); }
    // The interface demands this method. Nothing is cleared here; validate() uses a fresh object
    // for each document instead.
    void resetErrors() override {}

    std::vector<std::string> warnings, errors;

private:
    // Gives messages such as "declaration:12: ...", with system id, line and text.
    static std::string text(const x::SAXParseException& e) {
        return narrow(e.getSystemId()) + ":" + std::to_string(e.getLineNumber()) + ": " + narrow(e.getMessage());
    }
};

class SchemaValidation : public ::testing::Test {
protected:
    // Xerces has to be initialised before any other use of it, including the transcoding in
    // narrow(). Each test's reader is destroyed with its fixture, before the suite calls
    // Terminate().
    static void SetUpTestSuite() { x::XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { x::XMLPlatformUtils::Terminate(); }

    void SetUp() override {
        reader_.reset(x::XMLReaderFactory::createXMLReader());
        reader_->setFeature(x::XMLUni::fgSAX2CoreNameSpaces, true);
        reader_->setFeature(x::XMLUni::fgSAX2CoreValidation, true);
        // With validation on and dynamic validation off, a document is checked even if no grammar
        // fits it. An unknown root or namespace is then an error instead of passing unchecked.
        reader_->setFeature(x::XMLUni::fgXercesDynamic, false);
        reader_->setFeature(x::XMLUni::fgXercesSchema, true);
        reader_->setFeature(x::XMLUni::fgXercesSchemaFullChecking, true);
        // Makes parse() use the grammar that loadGrammar() caches below. As schema loading is
        // switched off in the next line, that cache is the source of schemas for the documents.
        reader_->setFeature(x::XMLUni::fgXercesUseCachedGrammarInParse, true);
        reader_->setFeature(x::XMLUni::fgXercesLoadSchema, false);  // schemaLocation hints load nothing
        reader_->setFeature(x::XMLUni::fgXercesLoadExternalDTD, false);
        // Has to be set before loadGrammar(), which resolves the includes of the main schema
        // through it.
        reader_->setEntityResolver(&schemas_);
        reader_->setErrorHandler(&grammarErrors_);
        const std::string& main = schemas_.mainSchema();
        x::MemBufInputSource source(reinterpret_cast<const XMLByte*>(main.data()), main.size(),
                                    ravo::plugin::kMainSchemaName);
        // The last argument puts the grammar into the cache. A fatal failure in SetUp() keeps the
        // test body from running, so no document is judged against a grammar that is absent or
        // faulty.
        ASSERT_NE(reader_->loadGrammar(source, x::Grammar::SchemaGrammarType, true), nullptr);
        // Checked separately from the pointer, so that problems reported while loading fail the
        // test even when a grammar comes back.
        ASSERT_THAT(grammarErrors_.errors, ::testing::IsEmpty());
        ASSERT_THAT(grammarErrors_.warnings, ::testing::IsEmpty());
        ASSERT_THAT(schemas_.unresolved, ::testing::IsEmpty());
    }

    // The findings of validating the document.
    std::vector<std::string> validate(const std::string& xml) {
        // Local to this call, so the reader must get grammarErrors_ back before the function
        // returns; otherwise it would keep a pointer to a destroyed handler.
        Collected findings;
        reader_->setErrorHandler(&findings);
        x::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "declaration");
        try {
            reader_->parse(source);
        } catch (const x::SAXParseException&) {
            // Already collected as a fatal error.
        }
        reader_->setErrorHandler(&grammarErrors_);
        // The document itself must not have asked for an entity that SchemaSet does not know.
        EXPECT_THAT(schemas_.unresolved, ::testing::IsEmpty());
        // Warnings are collected but not returned, so they do not make a document invalid.
        return findings.errors;
    }

    static std::string sample() { return readSourceFile("io/tests/data/eds_erklaerung.xml"); }

private:
    // The reader keeps plain pointers to schemas_ and grammarErrors_. Members are destroyed in
    // reverse order, so reader_ has to stay declared after both.
    SchemaSet schemas_;
    Collected grammarErrors_;
    std::unique_ptr<x::SAX2XMLReader> reader_;
};

// A change of the sample declaration: each step replaces the first match of
// its pattern (every match when `all`); the pattern must match.
struct Step {
    // An ECMAScript regular expression, in which "." stops at a line end while "[^]" matches any
    // character. Patterns that span several lines therefore use "[^]*".
    const char* pattern;
    // A format string, not plain text: $1, $2 and so on insert the groups of the pattern.
    std::string replacement;
    bool all = false;
};

struct Variant {
    const char* name;
    std::vector<Step> steps;
};

// Each step works on the result of the one before, so their order matters.
std::string changed(std::string xml, const Variant& v) {
    for (const Step& step : v.steps) {
        const std::regex re(step.pattern);
        // Without this check, a pattern that no longer fits the sample would leave the document
        // unchanged, and a variant expected to be valid would pass without testing anything.
        EXPECT_TRUE(std::regex_search(xml, re)) << v.name << ": " << step.pattern << " not in the document";
        xml = std::regex_replace(
            xml, re, step.replacement,
            step.all ? std::regex_constants::format_default : std::regex_constants::format_first_only);
    }
    return xml;
}

TEST_F(SchemaValidation, TheReaderSampleOfTheFullFormIsValid) { EXPECT_THAT(validate(sample()), ::testing::IsEmpty()); }

TEST_F(SchemaValidation, TheExampleDeclarationsOfTheFullFormAreValid) {
    // The typical errors lie in field values, which the schemas leave to the module.
    for (const char* name : {"small-business-full.xml", "typical-errors.xml", "partnership-three-participants.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_THAT(validate(readSourceFile(std::string("examples/") + name)), ::testing::IsEmpty());
    }
}

TEST_F(SchemaValidation, ValidVariantsOfTheFullForm) {
    // Several entries sit exactly on a limit whose other side is tested among the malformed ones:
    // 45 characters for the sender name, 999 for a value, 99 for the index. The last variant binds
    // the namespace to the prefix k and then rewrites each start and end tag, so "</Usb>" becomes
    // "</k:Usb>". The XML declaration stays as it is because "?" is not a letter, and the
    // attributes stay without a prefix.
    const Variant variants[] = {
        {"NegativeFieldNumber", {{R"(nr="0100070")", R"(nr="-100070")"}}},
        {"TaxNumberOfTheSecondKind", {{R"(<StNr>\d+</StNr>)", "<StNr>9198ABCD12XY9</StNr>"}}},
        {"OptionalHeaderElementsLeftOut",
         {{R"(<StNr>.*</StNr>\s*<ID>.*</ID>(\s*<Zeitraum>.*</Zeitraum>)\s*<Erstelldatum>.*</Erstelldatum>\s*)"
           R"(<Erstellzeit>.*</Erstellzeit>)",
           "$1"},
          {R"(<AbsPlz>.*</AbsPlz>)", ""}}},
        {"NoReturnTransmissionDetails",
         {{R"(<Rueckuebermittlung bescheid="ja">[^]*</Rueckuebermittlung>)",
           R"(<Rueckuebermittlung bescheid="nein"/>)"}}},
        {"LongestSenderName", {{"<AbsName>[^<]*</AbsName>", "<AbsName>" + std::string(45, 'N') + "</AbsName>"}}},
        {"LongestValue", {{R"(wert="80")", "wert=\"" + std::string(999, '8') + "\""}}},
        {"HighestIndexAndSerialNumber", {{R"(index="2" lfdNr="1")", R"(index="99" lfdNr="99999")"}}},
        {"SubAreaRightAfterTheHeader", {{R"((</Vorsatz>)[^]*(<Usb nr="2">))", "$1\n$2"}}},
        {"PrefixedElementsWithUnqualifiedAttributes",
         {{R"(xmlns=)", "xmlns:k="}, {R"(<(/?)([A-Za-z]))", "<$1k:$2", true}}},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        EXPECT_THAT(validate(changed(sample(), v)), ::testing::IsEmpty());
    }
}

TEST_F(SchemaValidation, MalformedDeclarationsAreRefused) {
    // The counterparts of the limits above: 46 characters, 1000 characters, index 100.
    // "91981234X5678" has the same 13 characters as the valid "9198ABCD12XY9", so length alone
    // does not make a tax number. "SubAreaWithoutFields" uses the lazy "[^]*?" to stop at the
    // first "</Usb>", whereas "NoFields" runs greedily to the end of the declaration.
    // "QualifiedAttribute" needs two steps, since the prefix k has to be bound before an attribute
    // can carry it.
    const Variant variants[] = {
        {"BescheidNeitherJaNorNein", {{R"(bescheid="ja")", R"(bescheid="2")"}}},
        {"FieldWithoutValue", {{R"( wert="80")", ""}}},
        {"FieldWithoutSerialNumber", {{R"( lfdNr="3")", ""}}},
        {"EmptyValue", {{R"(wert="80")", R"(wert="")"}}},
        {"ValueTooLong", {{R"(wert="80")", "wert=\"" + std::string(1000, '8') + "\""}}},
        {"FieldNumberOfSixDigits", {{R"(nr="0100070")", R"(nr="100070")"}}},
        {"IndexAboveRange", {{R"(index="2")", R"(index="100")"}}},
        {"SerialNumberZero", {{R"(lfdNr="3")", R"(lfdNr="0")"}}},
        {"SubAreaNumberNotANumber", {{R"(<Usb nr="2">)", R"(<Usb nr="x">)"}}},
        {"SubAreaWithoutFields", {{R"((<Usb nr="2">)[^]*?(</Usb>))", "$1$2"}}},
        {"NoFields", {{R"((</Vorsatz>)[^]*(</Jahressteuererklaerung>))", "$1$2"}}},
        {"DeclarationWithoutVersion", {{R"(<Jahressteuererklaerung version="7")", "<Jahressteuererklaerung"}}},
        {"TaxNumberOfTwelveCharacters", {{R"(<StNr>\d+</StNr>)", "<StNr>919801234567</StNr>"}}},
        {"TaxNumberFittingNeitherKind", {{R"(<StNr>\d+</StNr>)", "<StNr>91981234X5678</StNr>"}}},
        {"IdentificationNumberTooShort", {{R"(<ID>\d+</ID>)", "<ID>0445239768</ID>"}}},
        {"UnknownCaseKind", {{R"(unterfallart="77")", R"(unterfallart="11")"}}},
        {"UnknownOperation", {{R"(vorgang="01")", R"(vorgang="02")"}}},
        {"OrderNumberKindInLowerCase", {{R"(ordNrArt="S")", R"(ordNrArt="s")"}}},
        {"CreationDateOfMonth13", {{R"(<Erstelldatum>\d+</Erstelldatum>)", "<Erstelldatum>20171314</Erstelldatum>"}}},
        {"CreationTimeOfHour24", {{R"(<Erstellzeit>\d+</Erstellzeit>)", "<Erstellzeit>241500</Erstellzeit>"}}},
        {"SenderNameTooLong", {{"<AbsName>[^<]*</AbsName>", "<AbsName>" + std::string(46, 'N') + "</AbsName>"}}},
        {"HeaderElementsOutOfOrder", {{R"((<ID>.*</ID>)(\s*)(<Zeitraum>.*</Zeitraum>))", "$3$2$1"}}},
        {"CopyrightMissing", {{R"(<Copyright>.*</Copyright>)", ""}}},
        {"TeleNummerInTheFullForm", {{R"((<Copyright>.*</Copyright>))", "$1<TeleNummer>0211 1</TeleNummer>"}}},
        {"EmptyReturnKey",
         {{R"(<SchluesselRueckuebermittlung>.*</SchluesselRueckuebermittlung>)",
           "<SchluesselRueckuebermittlung></SchluesselRueckuebermittlung>"}}},
        {"OtherNamespace", {{R"(/kavrelxml/schema/v11")", R"(/kavrelxml/schema/v10")"}}},
        {"QualifiedAttribute",
         {{R"(xmlns=")", R"(xmlns:k="http://www.ravo.invalid/kavrelxml/schema/v11" xmlns=")"},
          {R"( nr="6000027")", R"( k:nr="6000027")"}}},
        {"SecondDataBlock", {{R"((<Nutzdatenblock>[^]*</Nutzdatenblock>))", "$1$1"}}},
        // The basis schemas of the host take part as well.
        {"DataBlockHeaderWithoutTicket", {{R"(<NutzdatenTicket>.*</NutzdatenTicket>)", ""}}},
        {"TransferHeaderWithoutProcedure", {{R"(<Verfahren>.*</Verfahren>)", ""}}},
        {"NotWellFormed", {{R"(</Kavrel>)", ""}}},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // Any finding satisfies this, whichever rule it comes from, so a new variant should break
        // just the one thing it is named after.
        EXPECT_THAT(validate(changed(sample(), v)), ::testing::Not(::testing::IsEmpty()));
    }
}

TEST_F(SchemaValidation, TheReducedFormIsNotDescribedByTheseSchemas) {
    // Its root and fields (Vordruck, Feld without lfdNr, Kz) are outside the vocabulary.
    for (const char* file : {"io/tests/data/nds_erklaerung.xml", "examples/small-business-reduced.xml"}) {
        SCOPED_TRACE(file);
        // These documents are refused, not skipped, because the reader validates even where the
        // grammar does not know the root element.
        EXPECT_THAT(validate(readSourceFile(file)), ::testing::Not(::testing::IsEmpty()));
    }
}

}  // namespace
