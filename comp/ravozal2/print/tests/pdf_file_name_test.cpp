#include <gtest/gtest.h>

#include <string>

#include "comp/ravozal2/print/PdfFileName.h"

using ravo::zal2::makePdfFileName;

namespace {

struct Case {
    const char* name;
    std::string pattern;
    std::string ticket;
    bool nameOnly;
    bool multipleBlocks;
    std::string expected;
};

class PdfFileName : public ::testing::TestWithParam<Case> {};

TEST_P(PdfFileName, BuildsTheNameOfTheBlocksFile) {
    const Case& c = GetParam();
    EXPECT_EQ(makePdfFileName(c.pattern, c.ticket, c.nameOnly, c.multipleBlocks), c.expected);
}

const Case kCases[] = {
    // One block: the pattern as given, a "%t" included.
    {"OneBlockKeepsPattern", "/out/beleg.pdf", "T1", false, false, "/out/beleg.pdf"},
    {"OneBlockKeepsPlaceholder", "/out/%t.pdf", "T1", false, false, "/out/%t.pdf"},
    {"OneBlockEmptyPatternGivesNoName", "", "T1", false, false, ""},
    // Several blocks without "%t": the ticket behind the stem, before the extension.
    {"SeveralBlocksTicketBehindStem", "/out/beleg.pdf", "T1", false, true, "/out/beleg_T1.pdf"},
    {"SeveralBlocksNoExtension", "/out/beleg", "T1", false, true, "/out/beleg_T1"},
    {"SeveralBlocksLastDotOnly", "/out/beleg.2016.pdf", "T1", false, true, "/out/beleg.2016_T1.pdf"},
    {"SeveralBlocksRelativeName", "beleg.pdf", "T1", false, true, "beleg_T1.pdf"},
    {"SeveralBlocksInRoot", "/beleg.pdf", "T1", false, true, "/beleg_T1.pdf"},
    {"SeveralBlocksDotInDirectoryOnly", "/out.d/beleg", "T1", false, true, "/out.d/beleg_T1"},
    // A backslash is an ordinary character of a file name here.
    {"SeveralBlocksBackslashIsNoSeparator", "C:\\out\\beleg.pdf", "T1", false, true, "C:\\out\\beleg_T1.pdf"},
    // Several blocks with "%t": every one replaced, the replacement not searched again.
    {"SeveralBlocksPlaceholder", "/out/%t.pdf", "T1", false, true, "/out/T1.pdf"},
    {"SeveralBlocksEveryPlaceholder", "/out/%t/beleg_%t.pdf", "T1", false, true, "/out/T1/beleg_T1.pdf"},
    {"TicketHoldingPlaceholderIsNotReplacedAgain", "/out/%t.pdf", "a%tb", false, true, "/out/a%tb.pdf"},
    {"TicketWithUmlautStaysUtf8", "/out/%t.pdf", "Prüf\xC3\x9F", false, true, "/out/Prüf\xC3\x9F.pdf"},
    // Several blocks: a ticket that would lead out of the directory gives no name.
    {"TicketWithSlashGivesNoName", "/out/%t.pdf", "../etc/x", false, true, ""},
    {"TicketWithSlashBehindStemGivesNoName", "/out/beleg.pdf", "a/b", false, true, ""},
    {"DotDotTicketGivesNoName", "/out/%t/beleg.pdf", "..", false, true, ""},
    {"DotTicketGivesNoName", "/out/%t/beleg.pdf", ".", false, true, ""},
    {"TicketWithZeroByteGivesNoName", "/out/%t.pdf", std::string("a\0b", 3), false, true, ""},
    {"TicketWithDotsInsideIsAName", "/out/%t.pdf", "a..b", false, true, "/out/a..b.pdf"},
    {"OneBlockIgnoresTheTicket", "/out/beleg.pdf", "../x", false, false, "/out/beleg.pdf"},
    // Name only: the ticket, or the fallback name; nothing else added.
    {"NameOnlyGivesTicket", "/out/beleg.pdf", "T1", true, true, "T1"},
    {"NameOnlyEmptyTicket", "/out/beleg.pdf", "", true, false, "Uebertragungsprotokoll"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PdfFileName, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
