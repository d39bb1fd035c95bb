// The reader entry: what the host's request receives, the data part's span,
// progress reports, trace lines, and the codes of inputs that cannot be read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/ErklaerungssteuerReader.h"
#include "plugin/steps/DataProcessingInfo.h"
#include "plugin/services/PluginInfo.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostRequest.h"
#include "reader_test_support.h"
#include "util/StatusCodes.h"

namespace {

using namespace reader_test;
using namespace ravo::util::status;
using ravo::zal2::ErklaerungssteuerReader;
using ravo::zal2::ZALNutzdatenListe;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Calls the reader through readEds and readNds with a host request, then checks what reached the
// request, which host calls were recorded and what was logged. The fixture's run() does this for
// one input: it builds a reader, empties the records, reads, and keeps the error text for the
// test. Since run() empties the shared call record and log, a test must check one reading before
// it starts the next. The tests of failing metadata skip the request and call readErklXmlDaten
// directly. Trace lines are expected at log level 2 and errors at level 4.
enum class Entry { Eds, Nds };

// Keeps the recorded order, so callers can check the sequence of calls as well as their presence.
std::vector<std::string> callsStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& c : ravo::host::recordedCalls()) {
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a test for a prefix.
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
}

// Must equal the recorded text character for character, including the leading 10 that all expected
// reports share.
std::string progress(std::size_t current, std::size_t total) {
    return "Progress.report(10, " + std::to_string(current) + ", " + std::to_string(total) + ")";
}

class ReaderEntry : public ReaderFixture {
protected:
    // A null context means the fixture's own, so a reading without any context cannot be had
    // through run(); such a test builds its reader itself.
    std::uint32_t run(Entry entry, ravo::host::Request& request, ravo::host::HostContext* context = nullptr) {
        ErklaerungssteuerReader r(context == nullptr ? &hostContext : context);
        // Emptied after the reader is built, so calls made during its construction do not count
        // towards the reading.
        ravo::host::clearRecordedCalls();
        ravo::host::hostLogger().clear();
        const std::uint32_t code = entry == Entry::Eds ? r.readEds(request, &meta) : r.readNds(request, &meta);
        // Copied because the reader ends with this function, while tests look at the text
        // afterwards.
        errorText = r.getErrorText();
        checkInput(request.inputXml, r);
        if (request.dataPartSpan.has_value()) {
            const auto [start, length] = *request.dataPartSpan;
            EXPECT_GE(start, 0);
            EXPECT_GE(length, 0);
            // The end may equal the input's size, as it lies behind the last byte of the span. A
            // negative sum would become a huge unsigned number and fail here too.
            EXPECT_LE(static_cast<std::uint64_t>(start + length), request.inputXml.size())
                << "span handed to the host leaves the input";
        }
        return code;
    }

    // The one block the request received.
    const ravo::zal2::ZALErklDaten& onlyBlock(ravo::host::Request& request) {
        // A request without a list gives a null pointer here and ends in the same exception as a
        // list of the wrong type or size. An exception is used because the function returns a
        // reference, which gtest's ASSERT macros do not allow.
        auto* liste = dynamic_cast<ZALNutzdatenListe*>(request.nutzdaten.get());
        if (liste == nullptr || liste->size() != 1) throw std::logic_error("expected a list of one block");
        // The result refers to the block in the request's list, so the request must outlive its
        // use. A block of another type throws std::bad_cast.
        return dynamic_cast<const ravo::zal2::ZALErklDaten&>(*liste->atConst(0));
    }

    ravo::host::HostContext hostContext;
    // Error text of the latest run(); the reader that produced it is gone by then.
    std::string errorText;
};

// The data part runs from behind the start tag before Nutzdatenblock (here
// DatenTeil's) to behind the end tag of Nutzdatenblock.
std::pair<std::int64_t, std::int64_t> expectedSpan(const std::string& xml) {
    // Finds the first occurrence of each tag, so the input needs a DatenTeil without attributes
    // and a Nutzdatenblock with an end tag. For
    // <DatenTeil><Nutzdatenblock></Nutzdatenblock></DatenTeil> the start is 11, the end 11 + 16 +
    // 17 = 44 and the length 33.
    const auto start = static_cast<std::int64_t>(xml.find("<DatenTeil>") + std::string("<DatenTeil>").size());
    const auto end = static_cast<std::int64_t>(xml.find("</Nutzdatenblock>") + std::string("</Nutzdatenblock>").size());
    return {start, end - start};
}

TEST_F(ReaderEntry, ReadEdsHandsTheBlockAndTheSpanToTheRequest) {
    const std::string xml = readTestFile("eds_erklaerung.xml");
    ravo::host::Request request(xml);
    ASSERT_EQ(run(Entry::Eds, request), 0u) << errorText;

    EXPECT_EQ(onlyBlock(request).getNutzdatenTicket(), "EDS-0001");
    EXPECT_EQ(feldwerte(onlyBlock(request)).size(), 6u);
    ASSERT_TRUE(request.dataPartSpan.has_value());
    EXPECT_EQ(*request.dataPartSpan, expectedSpan(xml));
    // Cutting the input with the span itself checks that the pair means offset and length, not
    // offset and end.
    const std::string part = xml.substr(request.dataPartSpan->first, request.dataPartSpan->second);
    // The line break and indentation between DatenTeil's start tag and the block belong to the
    // span.
    EXPECT_THAT(part, StartsWith("\n    <Nutzdatenblock>"));
    EXPECT_THAT(part, ::testing::EndsWith("</Nutzdatenblock>"));

    const auto [start, length] = expectedSpan(xml);
    // Fixes number and order: the input is fetched once, then the list is set, then the span.
    EXPECT_THAT(callsStartingWith("Request."),
                ElementsAre("Request.getInputXml()", "Request.setNutzdaten()",
                            "Request.setDataPartSpan(" + std::to_string(start) + ", " + std::to_string(length) + ")"));
}

TEST_F(ReaderEntry, ReadNdsHandsTheBlockAndTheSpanToTheRequest) {
    const std::string xml = readTestFile("nds_erklaerung.xml");
    ravo::host::Request request(xml);
    ASSERT_EQ(run(Entry::Nds, request), 0u) << errorText;
    // The telephone number shows that the handler of the reduced form did the reading.
    EXPECT_EQ(onlyBlock(request).getTeleNummer(), "0211 123456");
    EXPECT_EQ(feldwerte(onlyBlock(request)).size(), 4u);
    ASSERT_TRUE(request.dataPartSpan.has_value());
    EXPECT_EQ(*request.dataPartSpan, expectedSpan(xml));
}

// Both forms must give the specific code for repeated Nutzdaten, not the general parse error.
TEST_F(ReaderEntry, RefusedInputLeavesTheRequestWithoutListAndSpan) {
    for (const Entry entry : {Entry::Eds, Entry::Nds}) {
        const std::string xml = "<DatenTeil><Nutzdatenblock><Nutzdaten/><Nutzdaten/></Nutzdatenblock></DatenTeil>";
        ravo::host::Request request(xml);
        EXPECT_EQ(run(entry, request), RAVO_IO_READER_MEHRFACHE_NUTZDATEN_ELEMENTE);
        EXPECT_EQ(request.nutzdaten, nullptr);
        EXPECT_FALSE(request.dataPartSpan.has_value());
        // Neither setter may be called at all; checking the members alone would miss a call that
        // passes an empty list or span.
        EXPECT_THAT(callsStartingWith("Request."), ElementsAre("Request.getInputXml()"));
        const std::string text =
            "XML Reader: " + positionAfter(xml, "<Nutzdaten/><Nutzdaten/>") + "Zu Viele Nutzdaten Elemente gefunden";
        EXPECT_EQ(errorText, text);
        // One error, one log line, with the same wording that getErrorText returns.
        EXPECT_THAT(loggedAt(4), ElementsAre(text));
    }
}

TEST_F(ReaderEntry, OnlyOneDataBlockIsTakenAsThePluginAllowsNoMore) {
    // The plug-in's property list sets no "allowMultipleData": one block at most.
    const ravo::zal2::DataProcessingInfo info(ravo::plugin::pluginPropertyList());
    // The limits checked below rest on this value, so the test stops if the property list yields
    // another one.
    ASSERT_EQ(info.allowMultipleData(), 1u);

    ravo::host::Request single(readTestFile("eds_erklaerung.xml"));
    ASSERT_EQ(run(Entry::Eds, single), 0u) << errorText;
    EXPECT_LE(dynamic_cast<ZALNutzdatenListe&>(*single.nutzdaten).size(), info.allowMultipleData());

    // The first block is complete and has a ticket, yet it must not reach the request once a
    // second block follows.
    ravo::host::Request collected(
        "<DatenTeil><Nutzdatenblock><NutzdatenHeader><NutzdatenTicket>1</NutzdatenTicket>"
        "</NutzdatenHeader></Nutzdatenblock><Nutzdatenblock/></DatenTeil>");
    // A second block beside the first has a code of its own; one nested inside the first gives the
    // general parse error, as FailedReadMakesNoFinalProgressReport shows.
    EXPECT_EQ(run(Entry::Nds, collected), RAVO_IO_READER_MEHRFACHE_NUTZDATENBLOCK_ELEMENTE);
    EXPECT_EQ(collected.nutzdaten, nullptr);
    EXPECT_THAT(errorText, ::testing::EndsWith(
                               "): Mehr als ein Nutzdatenblock gefunden. Sammeldaten sind bei dieser Datenart nicht "
                               "erlaubt."));
}

struct SpanCase {
    const char* name;
    std::string xml;
    // Offset in bytes from the beginning of the input.
    std::int64_t start;
    // Length in bytes, not the end offset.
    std::int64_t length;
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

class DataPartSpan : public ReaderEntry, public ::testing::WithParamInterface<SpanCase> {};

// Compares with literal numbers instead of expectedSpan, which cannot describe inputs that lack a
// DatenTeil or a block.
TEST_P(DataPartSpan, IsHandedAsRecorded) {
    ravo::host::Request request(GetParam().xml);
    ASSERT_EQ(run(Entry::Eds, request), 0u) << errorText;
    ASSERT_TRUE(request.dataPartSpan.has_value());
    EXPECT_EQ(request.dataPartSpan->first, GetParam().start);
    EXPECT_EQ(request.dataPartSpan->second, GetParam().length);
}

// The numbers are sums of tag lengths. NoDatenTeil starts behind <Sendung>, at 9; the end of 0
// would give -9, and the host receives 0. SiblingBefore starts at 11 + 7 = 18, behind <Info/>, and
// the block is 17 bytes long. In NoBlock the start stays 0 and the end is 9 + 11 + 10 = 30, just
// before DatenTeil's end tag.
INSTANTIATE_TEST_SUITE_P(Cases, DataPartSpan,
                         ::testing::Values(
                             // The data block as the root: from 0, and for want of a DatenTeil it ends at 0.
                             SpanCase{"BlockAsRoot", "<Nutzdatenblock><NutzdatenHeader/></Nutzdatenblock>", 0, 0},
                             // An outer element but no DatenTeil: the end stays 0, below the start,
                             // which gives an empty span at the start.
                             SpanCase{"NoDatenTeil", "<Sendung><Nutzdatenblock/></Sendung>", 9, 0},
                             // The start tag before the block need not be its parent.
                             SpanCase{"SiblingBefore", "<DatenTeil><Info/><Nutzdatenblock/></DatenTeil>", 18, 17},
                             SpanCase{"NoBlock", "<Sendung><DatenTeil><Anderes/></DatenTeil></Sendung>", 0, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderEntry, SpanCountsBytesAlsoInALargeInput) {
    // Multi-byte characters and more text than the parser reads at once
    // before the data part.
    std::string padding;
    // Each line has four letters of two bytes and an &amp; that takes five bytes for one
    // character. An offset counted in characters of the source would already be 4 * 20000 = 80000
    // too low at the data part.
    for (int i = 0; i < 20000; ++i) padding += "<Zeile>Grüße, Äpfel &amp; Öl</Zeile>\n";
    // substr(11) removes as many characters as <DatenTeil> has, because that tag is written out
    // here, behind the padding.
    const std::string xml =
        "<Sendung><Kopf>" + padding + "</Kopf><DatenTeil>" + declaration("").substr(11) + "</Sendung>";
    ravo::host::Request request(xml);
    ASSERT_EQ(run(Entry::Eds, request), 0u) << errorText;
    ASSERT_TRUE(request.dataPartSpan.has_value());
    EXPECT_EQ(*request.dataPartSpan, expectedSpan(xml));
    EXPECT_EQ(onlyBlock(request).getNutzdatenTicket(), "T1");
}

// ---- Progress and trace ----

std::string manyFields(int count) {
    // The running index gives each field its own identifier; repeated ones would be refused as
    // duplicates.
    std::string felder;
    for (int i = 1; i <= count; ++i) {
        felder +=
            "<Feld nr=\"6000026\" index=\"" + std::to_string(i) + "\" lfdNr=\"1\" wert=\"" + std::to_string(i) + "\"/>";
    }
    return declaration(felder);
}

// Offset behind the start tag of the n-th Feld (counting from 1).
std::size_t behindFeld(const std::string& xml, int n) {
    std::size_t pos = 0;
    // Stepping one character past each hit lets the next search find the following field instead
    // of the same one.
    for (int i = 0; i < n; ++i) pos = xml.find("<Feld ", pos) + 1;
    // The first "/>" from there closes this field, since manyFields writes no such text into its
    // attributes.
    return xml.find("/>", pos) + 2;
}

// With 130 fields there are two reports in between, at field 1 and at field 1 + 128 = 129; the
// next would be due at field 257. The offsets are those behind the field's tag, and the last
// report gives the full size. The reporter is destroyed after that report.
TEST_F(ReaderEntry, ProgressIsReportedBeforeAfterAndEvery128Fields) {
    const std::string xml = manyFields(130);
    ravo::host::Request request(xml);
    ASSERT_EQ(run(Entry::Eds, request), 0u) << errorText;
    EXPECT_EQ(feldwerte(onlyBlock(request)).size(), 130u);
    EXPECT_THAT(callsStartingWith("Progress."),
                ElementsAre(progress(0, xml.size()), progress(behindFeld(xml, 1), xml.size()),
                            progress(behindFeld(xml, 129), xml.size()), progress(xml.size(), xml.size()),
                            "Progress.~Progress()"));
}

// A host must be able to tell a broken reading from a finished one, so the current value stays at
// 0 here and does not jump to the total. The reporter is still destroyed.
TEST_F(ReaderEntry, FailedReadMakesNoFinalProgressReport) {
    ravo::host::Request request("<Nutzdatenblock><Nutzdatenblock/></Nutzdatenblock>");
    EXPECT_EQ(run(Entry::Nds, request), RAVO_IO_PARSE_FEHLER);
    EXPECT_THAT(callsStartingWith("Progress."),
                ElementsAre(progress(0, request.inputXml.size()), "Progress.~Progress()"));
}

// run() would replace the null context with the fixture's, so the reader is built here, and
// clearing the calls and checking the input are repeated by hand.
TEST_F(ReaderEntry, WithoutProgressReporterReadingIsTheSame) {
    ravo::host::Request request(manyFields(3));
    ErklaerungssteuerReader r(nullptr);  // the stand-in's factory gives no reporter without a context
    ravo::host::clearRecordedCalls();
    ASSERT_EQ(r.readEds(request, &meta), 0u) << r.getErrorText();
    checkInput(request.inputXml, r);
    EXPECT_THAT(callsStartingWith("Progress."), IsEmpty());
    EXPECT_EQ(feldwerte(onlyBlock(request)).size(), 3u);
}

TEST_F(ReaderEntry, EntryAndExitAreTracedAtLevelTwo) {
    const std::string eds = "ravo::zal2::ErklaerungssteuerReader::readEds";
    const std::string nds = "ravo::zal2::ErklaerungssteuerReader::readNds";
    const std::string parse = "ravo::zal2::ErklaerungssteuerReader::readErklXmlDaten";
    ravo::host::Request good(readTestFile("eds_erklaerung.xml"));
    ASSERT_EQ(run(Entry::Eds, good), 0u) << errorText;
    // The parse step's pair of lines lies inside the entry's pair, so the closing lines come in
    // reverse order.
    EXPECT_THAT(loggedAt(2), ElementsAre("{{ >>" + eds + "<<", "{{ >>" + parse + "<<", "}} >>" + parse + "<<",
                                         "}} >>" + eds + "<<"));

    ravo::host::Request bad("kein XML");
    ASSERT_EQ(run(Entry::Nds, bad), RAVO_IO_PARSE_FEHLER);
    // The error is logged while the parse step is still open, and both closing lines follow
    // although the reading failed.
    EXPECT_THAT(loggedLines(), ElementsAre(Line{2, "{{ >>" + nds + "<<"}, Line{2, "{{ >>" + parse + "<<"},
                                           Line{4, "XML Reader: Zeile 1 (Spalte 1) : invalid document structure"},
                                           Line{2, "}} >>" + parse + "<<"}, Line{2, "}} >>" + nds + "<<"}));
}

// ---- Inputs that are not a readable declaration ----

struct BadInput {
    const char* name;
    std::string xml;
    // The punctuation tells who reports: the XML parser's own errors have " : " behind the
    // position, the reader's have ": " directly after the bracket.
    std::string message;  // what the logged text holds behind "XML Reader: Zeile "
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

// Crosses both entries with the eleven inputs, giving 22 tests.
class UnreadableInput : public ReaderEntry, public ::testing::WithParamInterface<std::tuple<Entry, BadInput>> {};

// Searches for the message inside the text instead of comparing all of it, so a case can leave out
// wording or a position that is the parser's own.
TEST_P(UnreadableInput, GivesTheParseErrorCode) {
    const auto& [entry, c] = GetParam();
    ravo::host::Request request(c.xml);
    EXPECT_EQ(run(entry, request), RAVO_IO_PARSE_FEHLER);
    EXPECT_EQ(request.nutzdaten, nullptr);
    EXPECT_FALSE(request.dataPartSpan.has_value());
    EXPECT_THAT(errorText, StartsWith("XML Reader: Zeile "));
    EXPECT_THAT(errorText, HasSubstr(c.message));
}

// "Binary" passes its length because the first byte is zero and would otherwise end the string at
// once. Columns count from 1: in InvalidUtf8 the tags take 16 + 17 = 33 characters, so C3 stands
// in column 34. C3 announces a second byte, but 28 cannot continue it, so C3 alone is named. In
// WrongEndTag the parser stands behind "</", at 33 + 2 + 1 = 36.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableInput,
    ::testing::Combine(
        ::testing::Values(Entry::Eds, Entry::Nds),
        ::testing::Values(
            BadInput{"Empty", "", "1 (Spalte 1) : invalid document structure"},
            BadInput{"PlainText", "Nutzdatenblock", "1 (Spalte 1) : invalid document structure"},
            BadInput{"Binary", std::string("\x00\x01\xff\xfe\x02", 5), "1 (Spalte 3): Ungültige UTF-8-Bytefolge FF"},
            BadInput{"Truncated", "<DatenTeil><Nutzdatenblock><NutzdatenHeader>", " : "},
            BadInput{"WrongEndTag", "<Nutzdatenblock><NutzdatenHeader></Nutzdatenblock>",
                     "1 (Spalte 36) : expected end of tag 'NutzdatenHeader'"},
            BadInput{"TwoRoots", "<Nutzdatenblock/><Nutzdatenblock/>", " : comment or processing instruction expected"},
            BadInput{"InvalidUtf8", "<Nutzdatenblock><NutzdatenTicket>\xC3\x28</NutzdatenTicket></Nutzdatenblock>",
                     "1 (Spalte 34): Ungültige UTF-8-Bytefolge C3"},
            BadInput{"UnknownEncoding", "<?xml version=\"1.0\" encoding=\"EBCDIC-XYZ\"?><Nutzdatenblock/>",
                     "unable to create converter for 'EBCDIC-XYZ' encoding"},
            BadInput{"UndeclaredPrefix", "<x:Nutzdatenblock/>", "prefix 'x' can not be resolved to namespace URI"},
            BadInput{"ForbiddenCharacterReference", "<Nutzdatenblock><StNr>&#0;</StNr></Nutzdatenblock>", " : "},
            BadInput{"UndefinedEntity", "<Nutzdatenblock><StNr>&unbekannt;</StNr></Nutzdatenblock>", " : "})),
    [](const auto& info) {
        // The prefix keeps names unique, because each input occurs once per entry.
        return std::string(std::get<0>(info.param) == Entry::Eds ? "Eds_" : "Nds_") + std::get<1>(info.param).name;
    });

// The format has no document type: any declaration of one is refused before
// its declarations are read, so no entity is expanded or fetched and no
// attribute default or element is slipped in.
struct DoctypeCase {
    const char* name;
    std::string xml;
    // The default fits inputs whose very first character opens the declaration; cases with
    // something in front give their own position.
    std::string position = "Zeile 1 (Spalte 1): ";  // where the declaration starts; empty: not checked
};

// <?xml version="1.0" encoding="IBM037"?><!DOCTYPE Nutzdatenblock [<!ENTITY t "T-1">]><Nutzdatenblock/> in EBCDIC.
const std::string kEbcdicDoctype(
    "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x40\x85\x95\x83\x96\x84\x89\x95\x87"
    "\x7E\x7F\xC9\xC2\xD4\xF0\xF3\xF7\x7F\x6F\x6E\x4C\x5A\xC4\xD6\xC3\xE3\xE8\xD7\xC5\x40\xD5\xA4\xA3\xA9\x84\x81\xA3"
    "\x85\x95\x82\x93\x96\x83\x92\x40\xBA\x4C\x5A\xC5\xD5\xE3\xC9\xE3\xE8\x40\xA3\x40\x7F\xE3\x60\xF1\x7F\x6E\xBB\x6E"
    "\x4C\xD5\xA4\xA3\xA9\x84\x81\xA3\x85\x95\x82\x93\x96\x83\x92\x61\x6E",
    101);

void PrintTo(const DoctypeCase& c, std::ostream* os) { *os << c.name; }

class DocumentType : public ReaderEntry, public ::testing::WithParamInterface<std::tuple<Entry, DoctypeCase>> {};

// The same refusal can come about in two ways: normally the position is that of the declaration's
// first character, but when the parser is the one to meet it, the column is further on and cannot
// be compared exactly.
TEST_P(DocumentType, IsRefused) {
    const auto& [entry, c] = GetParam();
    ravo::host::Request request(c.xml);
    EXPECT_EQ(run(entry, request), RAVO_IO_PARSE_FEHLER);
    EXPECT_EQ(request.nutzdaten, nullptr);
    EXPECT_FALSE(request.dataPartSpan.has_value());
    if (c.position.empty()) {
        // Met by the parser, which stands behind the declaration's start.
        EXPECT_THAT(errorText, StartsWith("XML Reader: Zeile 1 (Spalte "));
        EXPECT_THAT(errorText, ::testing::EndsWith("): Dokumenttyp-Deklarationen sind nicht zulässig"));
    } else {
        EXPECT_EQ(errorText, "XML Reader: " + c.position + "Dokumenttyp-Deklarationen sind nicht zulässig");
    }
    // Exactly one line at the error level, so the declaration is not reported a second time.
    EXPECT_THAT(loggedAt(4), ElementsAre(errorText));
}

// The argument goes in as markup without escaping, which is what lets callers put entity
// references there.
std::string ticketOf(const std::string& ticket) {
    return "<Nutzdatenblock><NutzdatenHeader version=\"11\"><NutzdatenTicket>" + ticket +
           "</NutzdatenTicket></NutzdatenHeader></Nutzdatenblock>";
}

// About 10 kB of input that would grow to 2000 * 4000 = 8,000,000 characters if the references
// were expanded.
std::string largeEntityReferencedOften() {
    std::string refs;
    for (int i = 0; i < 2000; ++i) refs += "&e;";
    return "<!DOCTYPE Nutzdatenblock [<!ENTITY e \"" + std::string(4000, '9') + "\">]>" + ticketOf(refs);
}

// Each level refers ten times to the one below: a0 has 10 characters, a1 has 100, and a8 would
// have 1,000,000,000. The refusal has to come before expansion for this case to finish at all
// reasonably.
std::string nestedEntities() {
    std::string dtd = "<!ENTITY a0 \"xxxxxxxxxx\">";
    for (int i = 1; i <= 8; ++i) {
        std::string ten;
        for (int k = 0; k < 10; ++k) ten += "&a" + std::to_string(i - 1) + ";";
        dtd += "<!ENTITY a" + std::to_string(i) + " \"" + ten + "\">";
    }
    return "<!DOCTYPE Nutzdatenblock [" + dtd + "]>" + ticketOf("&a8;");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentType,
    ::testing::Combine(
        ::testing::Values(Entry::Eds, Entry::Nds),
        ::testing::
            Values(DoctypeCase{"NameOnly", "<!DOCTYPE Nutzdatenblock>" + ticketOf("T")},
                   DoctypeCase{"ExternalSubset",
                               "<!DOCTYPE Nutzdatenblock SYSTEM \"file:///nicht/vorhanden.dtd\">" + ticketOf("T")},
                   DoctypeCase{
                       "ExternalEntity",
                       "<!DOCTYPE Nutzdatenblock [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>" + ticketOf("&e;")},
                   DoctypeCase{"SmallInternalEntity",
                               "<!DOCTYPE Nutzdatenblock [<!ENTITY t \"T-1\">]>" + ticketOf("&t;")},
                   DoctypeCase{"LargeEntityReferencedOften", largeEntityReferencedOften()},
                   DoctypeCase{"NestedEntities", nestedEntities()},
                   DoctypeCase{
                       "AttributeDefault",
                       "<?xml version=\"1.0\"?>\n<!-- Kopf -->\r\n  <!DOCTYPE Nutzdatenblock [<!ATTLIST "
                       "NutzdatenHeader version CDATA \"99\">]>" +
                           ticketOf("T"),
                       "Zeile 3 (Spalte 3): "},
                   DoctypeCase{
                       "Utf16",
                       [] {
                           // UTF-16 LE with its mark: each character followed by a zero byte.
                           std::string wide("\xFF\xFE", 2);
                           // The joined string is a temporary that the range-based loop keeps
                           // alive until it ends.
                           for (const char c : "\n<!DOCTYPE Nutzdatenblock []>" + ticketOf("T")) {
                               wide += c;
                               // A zero as high byte is right because the text is pure ASCII.
                               wide += '\0';
                           }
                           return wide;
                       }(),
                       "Zeile 2 (Spalte 1): "},
                   DoctypeCase{"EbcdicSeenByTheParser", kEbcdicDoctype, ""},
                   DoctypeCase{"DataBlockFromAnEntity", "<!DOCTYPE DatenTeil [<!ENTITY b '" + ticketOf("T") +
                                                            "'>]><DatenTeil>&b;</DatenTeil>"})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == Entry::Eds ? "Eds_" : "Nds_") + std::get<1>(info.param).name;
    });

// ---- Exceptions out of the data model and the metadata ----

// Metadata whose field query fails in the chosen way.
class FailingDatenart : public FakeDatenart {
public:
    // Selects the failure: 0 throws a standard exception, 1 returns a value of an unexpected type,
    // and other numbers throw an int.
    explicit FailingDatenart(int how) : how_(how) {}
    boost::any getWertParams(const std::string&, const std::vector<boost::any>&) const override {
        if (how_ == 0) throw std::runtime_error("Metadaten nicht lesbar");
        // Nothing is thrown here; the failure arises later, when the caller takes the any for the
        // type it expects.
        if (how_ == 1) return boost::any(std::string("kein Zeiger"));
        // An int does not derive from std::exception, so a handler for standard exceptions lets it
        // through.
        throw 42;  // not a standard exception
    }

private:
    int how_;
};

TEST_F(ReaderEntry, StandardExceptionsGiveTheParseErrorCode) {
    const std::string xml = declaration("<Feld nr=\"6000026\" index=\"1\" lfdNr=\"1\" wert=\"5\"/>");
    ravo::zal2::ZALErklDaten target;
    ErklaerungssteuerReader r(nullptr);

    const FailingDatenart throwing(0);
    // Calling readErklXmlDaten directly lets the test pass its own metadata in place of the
    // fixture's.
    EXPECT_EQ(r.readErklXmlDaten(target, 0, xml, &throwing), RAVO_IO_PARSE_FEHLER);
    EXPECT_EQ(r.getErrorText(), "XML Reader: Metadaten nicht lesbar");
    EXPECT_THAT(loggedAt(4), ::testing::Contains("XML Reader: Metadaten nicht lesbar"));

    const FailingDatenart wrongType(1);
    // Uses mode 1, so the field needs a Vordruck around it to supply the serial number.
    EXPECT_EQ(r.readErklXmlDaten(target, 1,
                                 declaration("<Vordruck lfdNr=\"1\"><Feld nr=\"1\" index=\"1\" wert=\"\"/>"
                                             "</Vordruck>"),
                                 &wrongType),
              RAVO_IO_PARSE_FEHLER);
    // The wording behind the prefix is that of the failed conversion and is left open.
    EXPECT_THAT(r.getErrorText(), StartsWith("XML Reader: "));
    // After a failure both offsets are 0, so no part of a span remains from the broken reading.
    EXPECT_EQ(r.getDataPartStart(), 0u);
    EXPECT_EQ(r.getDataPartEnd(), 0u);
}

// The fields agree in nr, index and lfdNr, so the Usb number is all that could separate them, and
// neither "x" nor "y" is a number.
TEST_F(ReaderEntry, SecondPrivateKennnummerForOneFieldIsAnError) {
    // Two fields whose instance cannot be read share the identifier; the
    // second alias is refused by the block.
    const std::string xml = declaration(
        "<Usb nr=\"x\"><Feld nr=\"6000026\" index=\"1\" lfdNr=\"1\" wert=\"a\" alias=\"K1\"/></Usb>"
        "<Usb nr=\"y\"><Feld nr=\"6000026\" index=\"1\" lfdNr=\"1\" wert=\"b\" alias=\"K2\"/></Usb>");
    EXPECT_EQ(parse(xml, 0), RAVO_IO_PARSE_FEHLER);
    EXPECT_THAT(reader->getErrorText(), StartsWith("XML Reader: "));
}

TEST_F(ReaderEntry, OtherExceptionsAreLoggedAndPassedOn) {
    const FailingDatenart odd(2);
    ravo::zal2::ZALErklDaten target;
    // Needs a real context, because without one there would be no reporter whose destruction could
    // be checked.
    ErklaerungssteuerReader r(&hostContext);
    ravo::host::clearRecordedCalls();
    // Expecting int shows that the thrown 42 leaves the reader with its type unchanged, not
    // wrapped in another exception.
    EXPECT_THROW(
        (void)r.readErklXmlDaten(target, 0, declaration("<Feld nr=\"1\" index=\"1\" lfdNr=\"1\" wert=\"\"/>"), &odd),
        int);
    // This text names the function and lacks the "XML Reader: " prefix that errors turned into a
    // return code have.
    const std::string text = "Exception in ravo::zal2::ErklaerungssteuerReader::readErklXmlDaten";
    EXPECT_EQ(r.getErrorText(), text);
    EXPECT_THAT(loggedAt(4), ElementsAre(text));
    // The trace is closed and the reporter destroyed on this way out too.
    EXPECT_EQ(loggedAt(2).back(), "}} >>ravo::zal2::ErklaerungssteuerReader::readErklXmlDaten<<");
    EXPECT_EQ(callsStartingWith("Progress.").back(), "Progress.~Progress()");
}

}  // namespace
