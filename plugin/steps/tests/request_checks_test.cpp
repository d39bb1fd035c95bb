/*
 * Checks three steps that judge a whole request: the number of blocks against a configured
 * maximum, the tickets for duplicates and for characters unfit for file names, and the PDF targets
 * of a print for write access. A request is built with one block per ticket, and the returned code
 * is compared along with log lines, numbered findings and recorded file-system calls. Log and call
 * record outlast a single run, so tables and helpers clear them where a case needs a fresh start.
 * The print tests work on real files in a temporary directory of their own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "testing/CheckTestSupport.h"
#include "testing/Unprivileged.h"
#include "plugin/steps/DataProcessingInfo.h"
#include "plugin/steps/RequestChecks.h"

using check_test::callsStartingWith;
using check_test::CheckFixture;
using check_test::kDetail;
using check_test::kError;
using check_test::Line;
using check_test::loggedLines;
using check_test::Numbered;
using check_test::requestWithTickets;
using check_test::wasCalled;
using ravo::zal2::CheckMaxNumSammeldaten;
using ravo::zal2::CheckNutzdatenTickets;
using ravo::zal2::CheckPrintWriteAccess;
using ravo::zal2::DataProcessingInfo;
using ravo::zal2::HostStatusCode;
using ravo::zal2::PropertyList;
namespace fs = std::filesystem;

namespace {

constexpr HostStatusCode OK = 0;
// Goes with a numbered finding in the collector, where the other failure codes here leave the
// collector empty.
constexpr HostStatusCode PRUEF_FEHLER = 610001002;
constexpr HostStatusCode ILLEGAL_STATE = 610001017;
constexpr HostStatusCode INTERN = 610001032;
constexpr HostStatusCode TICKETS_NICHT_EINDEUTIG = 610001865;
constexpr HostStatusCode FORMALE_FEHLER = 610301107;
// Takes precedence over ZU_VIELE_BLOECKE and over a finding id when the maximum is 1.
constexpr HostStatusCode MEHRFACHE_BLOECKE = 610301110;
constexpr HostStatusCode ZU_VIELE_BLOECKE = 610301115;
constexpr HostStatusCode DATEI_PFAD = 610501004;

// All three steps log this line with ILLEGAL_STATE when the request has no block list or one of
// another type.
const Line kWrongFormat{kError, "Inkonsistenter Zustand: Nutzdaten liegen nicht im erwarteten Format vor"};
const std::string kCharacterText =
    "Bei Sammeldaten duerfen die Nutzdatentickets keine Zeichen enthalten, die in Dateinamen nicht zulaessig sind. "
    "Unzulaessig: <>?\":|\\/*";

// Numbering starts at 1, so a ticket tells the position of its block: T3 is the third. A count of
// 0 gives no tickets.
std::vector<std::string> tickets(int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) out.push_back("T" + std::to_string(i));
    return out;
}

// ---------------------------------------------------------------------------
// CheckMaxNumSammeldaten

class MaxNumSammeldaten : public CheckFixture {};

TEST_F(MaxNumSammeldaten, CountAgainstMaximumAndFindingId) {
    struct Case {
        const char* name;
        PropertyList properties;
        // 0 stands for no finding id: surplus blocks are then reported by the return code alone.
        std::uint32_t findingId;
        int blocks;
        HostStatusCode expected;
        std::vector<Numbered> findings;
    };
    // Without the property the maximum is 1. With maximum 2, finding id 4711 and blocks T1 to T4,
    // the finding names T3, the first block beyond the maximum, and T4 gets none. With maximum 0
    // the first surplus block is already T1.
    const Case cases[] = {
        {"default maximum 1, one block", {}, 0, 1, OK, {}},
        {"maximum 1, two blocks", {}, 0, 2, MEHRFACHE_BLOECKE, {}},
        {"maximum 1 wins over a finding id", {{"allowMultipleData", "1"}}, 4711, 2, MEHRFACHE_BLOECKE, {}},
        {"maximum reached exactly", {{"allowMultipleData", "3"}}, 0, 3, OK, {}},
        {"beyond maximum 2 without finding id", {{"allowMultipleData", "2"}}, 0, 3, ZU_VIELE_BLOECKE, {}},
        {"beyond maximum 2: first surplus block", {{"allowMultipleData", "2"}}, 4711, 4, PRUEF_FEHLER, {{"T3", 4711}}},
        {"maximum 0: first block", {{"allowMultipleData", "0"}}, 12, 1, PRUEF_FEHLER, {{"T1", 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ravo::host::hostLogger().clear();
        // A collector per case keeps the finding of one row out of the comparison of the next.
        ravo::host::ErrorCollector findings;
        auto request = requestWithTickets(tickets(c.blocks));
        CheckMaxNumSammeldaten step(DataProcessingInfo(c.properties), c.findingId);
        EXPECT_EQ(step.run(*request, context, findings), c.expected);
        EXPECT_EQ(findings.numberedFindings, c.findings);
        // Too many blocks are not logged, whichever code is returned.
        EXPECT_TRUE(loggedLines().empty());
    }
}

TEST_F(MaxNumSammeldaten, WrongOrMissingBlockListIsLogged) {
    CheckMaxNumSammeldaten step(DataProcessingInfo(PropertyList{}), 0);

    ravo::host::Request noList("<xml/>");
    EXPECT_EQ(step.run(noList, context, collector), ILLEGAL_STATE);

    ravo::host::Request foreignList("<xml/>");
    // An object of the bare interface is present but is no block list, so it is treated like a
    // missing one.
    foreignList.setNutzdaten(std::make_unique<ravo::plugin2::iface::INutzdaten>());
    EXPECT_EQ(step.run(foreignList, context, collector), ILLEGAL_STATE);

    // A proper list without blocks is a different error: INTERN with a text of its own.
    auto empty = requestWithTickets({});
    EXPECT_EQ(step.run(*empty, context, collector), INTERN);

    // The log is not cleared between the three runs, so it holds one line for each, in the order
    // of the calls.
    EXPECT_EQ(loggedLines(), (std::vector<Line>{
                                 kWrongFormat,
                                 kWrongFormat,
                                 {kError, "Inkonsistenter Zustand: Es sind keine Nutzdaten vorhanden"},
                             }));
    EXPECT_TRUE(collector.numberedFindings.empty());
}

TEST_F(MaxNumSammeldaten, MaximumThatIsNoNumberFailsConstruction) {
    // The property is converted in the constructor, so a bad value throws before any request is
    // seen.
    EXPECT_THROW(CheckMaxNumSammeldaten(DataProcessingInfo(PropertyList{{"allowMultipleData", "viele"}}), 0),
                 boost::bad_lexical_cast);
    const CheckMaxNumSammeldaten step(DataProcessingInfo(PropertyList{{"allowMultipleData", "7"}}), 3);
    EXPECT_EQ(step.getMaximum(), 7u);
    EXPECT_EQ(step.getFindingId(), 3u);
}

// ---------------------------------------------------------------------------
// CheckNutzdatenTickets

class NutzdatenTickets : public CheckFixture {};

TEST_F(NutzdatenTickets, UniqueTicketsAndFileNameCharacters) {
    struct Case {
        const char* name;
        std::vector<std::string> tickets;
        HostStatusCode expected;
        std::string errorText;  // empty: no error line
    };
    // Tickets are taken in list order and the first failure ends the check. For "A:1" twice, the
    // colon of the first block is reported before the second could count as a duplicate. For A, B,
    // A, C* the repeated A at the third place is reported and C* does not matter. A single ticket
    // skips the character test, so "A/1" passes alone and fails beside "B".
    const Case cases[] = {
        {"single ticket may hold a slash", {"A/1"}, OK, ""},
        {"collective delivery: slash in the first ticket", {"A/1", "B"}, FORMALE_FEHLER, kCharacterText},
        {"collective delivery: clean tickets", {"A1", "B2", "C3"}, OK, ""},
        {"case counts", {"a1", "A1"}, OK, ""},
        {"duplicate on the second block",
         {"A1", "A1"},
         TICKETS_NICHT_EINDEUTIG,
         "Nutzdatenticket A1 kommt mehrfach vor"},
        {"duplicate later in the list",
         {"A", "B", "A"},
         TICKETS_NICHT_EINDEUTIG,
         "Nutzdatenticket A kommt mehrfach vor"},
        {"character test of block 1 before duplicate test of block 2", {"A:1", "A:1"}, FORMALE_FEHLER, kCharacterText},
        {"duplicate test before character test of the same ticket",
         {"A", "B", "A", "C*"},
         TICKETS_NICHT_EINDEUTIG,
         "Nutzdatenticket A kommt mehrfach vor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ravo::host::hostLogger().clear();
        auto request = requestWithTickets(c.tickets);
        CheckNutzdatenTickets step;
        EXPECT_EQ(step.run(*request, context, collector), c.expected);
        // The detail line is written for good and bad tickets alike; a failure adds exactly one
        // error line after it.
        std::vector<Line> expectedLines{{kDetail, "NutzdatenTickets-Checks"}};
        if (!c.errorText.empty()) expectedLines.push_back({kError, c.errorText});
        EXPECT_EQ(loggedLines(), expectedLines);
    }
    EXPECT_TRUE(collector.numberedFindings.empty());
}

TEST_F(NutzdatenTickets, EveryImpermissibleCharacterFailsInCollectiveDelivery) {
    // The nine characters are those listed in the error text, and each is tried by itself.
    for (const char c : std::string("<>?\":|\\/*")) {
        SCOPED_TRACE(std::string(1, c));
        // The first ticket is there to make the delivery collective: a single ticket with the same
        // character would pass.
        auto request = requestWithTickets({"ok", std::string("x") + c + "y"});
        CheckNutzdatenTickets step;
        EXPECT_EQ(step.run(*request, context, collector), FORMALE_FEHLER);
    }
    // Other punctuation and umlauts are permitted.
    auto request = requestWithTickets({"a-b_c.d", "Prüfung 1+2"});
    CheckNutzdatenTickets step;
    EXPECT_EQ(step.run(*request, context, collector), OK);
}

TEST_F(NutzdatenTickets, WrongOrEmptyBlockList) {
    CheckNutzdatenTickets step;
    ravo::host::Request noList("<xml/>");
    EXPECT_EQ(step.run(noList, context, collector), ILLEGAL_STATE);
    auto empty = requestWithTickets({});
    EXPECT_EQ(step.run(*empty, context, collector), INTERN);
    // The detail line is absent here, so it is written only once a list with at least one block
    // has been found.
    EXPECT_EQ(loggedLines(),
              (std::vector<Line>{kWrongFormat, {kError, "Interner Fehler: Es liegen keine Nutzdaten vor"}}));
}

// ---------------------------------------------------------------------------
// CheckPrintWriteAccess

class PrintWriteAccess : public CheckFixture {
protected:
    // Gives each test a directory of its own, so files of one test can't influence another.
    void SetUp() override {
        CheckFixture::SetUp();
        // mkdtemp overwrites the six X in place, so it needs a writable string, which afterwards
        // holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "chk_print_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // A directory without owner rights could not be emptied, so they are added before the
        // removal. Errors go into a variable that is ignored, so cleaning up neither throws nor
        // fails the test.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
        CheckFixture::TearDown();
    }

    // Printing into files wanted, with the PDF target.
    void printInto(const std::string& target, bool noFileWrite = false) {
        // A print goes into files only with printWanted set and noFileWrite unset. All three
        // values are written on each call, so a second call within a test fully replaces the
        // first.
        editProfile([&](ravo::host::HostProfile& p) {
            p.flags["printWanted"] = true;
            p.flags["noFileWrite"] = noFileWrite;
            p.texts["pdfTarget"] = target;
        });
    }

    HostStatusCode runFor(const std::vector<std::string>& blockTickets) {
        auto request = requestWithTickets(blockTickets);
        // Cleared after the request is built, so the record holds only what the step itself calls.
        // The log is left alone; a test that runs several cases clears it itself.
        ravo::host::clearRecordedCalls();
        CheckPrintWriteAccess step;
        return step.run(*request, context, collector);
    }

    static std::string contentOf(const std::string& path) {
        // A file that cannot be opened gives an empty text, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir;
};

TEST_F(PrintWriteAccess, NothingToDoWithoutPrintIntoFiles) {
    // noFileWrite wins although printWanted is set.
    printInto(dir + "/out.pdf", /*noFileWrite=*/true);
    EXPECT_EQ(runFor({"T1"}), OK);
    EXPECT_FALSE(wasCalled("getFactoryFuncById(3)"));

    editProfile([](ravo::host::HostProfile& p) {
        p.flags["printWanted"] = false;
        p.flags["noFileWrite"] = false;
    });
    EXPECT_EQ(runFor({"T1"}), OK);
    EXPECT_FALSE(wasCalled("getFactoryFuncById(3)"));
    // When no print is wanted at all, the step does not even fetch the block list.
    EXPECT_FALSE(wasCalled("Request.getNutzdaten()"));

    EXPECT_TRUE(loggedLines().empty());
    EXPECT_FALSE(fs::exists(dir + "/out.pdf"));
}

TEST_F(PrintWriteAccess, MissingFileIsCreatedAndRemovedAgain) {
    const std::string target = dir + "/out.pdf";
    printInto(target);
    EXPECT_EQ(runFor({"T1"}), OK);
    // None of the calls listed below is a removal, so only this line shows that the trial file is
    // gone again.
    EXPECT_FALSE(fs::exists(target));
    // The prefix without a dot also catches the factory call. A missing file leads from test(0) to
    // create() and afterCreation(), and the object is released at the end.
    EXPECT_EQ(callsStartingWith("FileSystem"),
              (std::vector<std::string>{"FileSystemFactory(context)", "FileSystem.setPath(" + target + ")",
                                        "FileSystem.test(0)", "FileSystem.create()", "FileSystem.afterCreation()",
                                        "FileSystem.~FileSystem()"}));
    EXPECT_TRUE(loggedLines().empty());
}

TEST_F(PrintWriteAccess, ExistingWritableFileIsLeftAsItIs) {
    const std::string target = dir + "/out.pdf";
    std::ofstream(target) << "%PDF-1.4 alt";
    printInto(target);
    EXPECT_EQ(runFor({"T1"}), OK);
    EXPECT_EQ(contentOf(target), "%PDF-1.4 alt");
    // For a file that exists, a second test, test(2), takes the place of create(), so the old
    // content survives.
    EXPECT_EQ(callsStartingWith("FileSystem."),
              (std::vector<std::string>{"FileSystem.setPath(" + target + ")", "FileSystem.test(0)",
                                        "FileSystem.test(2)", "FileSystem.~FileSystem()"}));
}

TEST_F(PrintWriteAccess, FilesThatCannotBeWrittenOrCreated) {
    const std::string directory = dir + "/ein_verzeichnis.pdf";
    fs::create_directory(directory);
    const std::string file = dir + "/eine_datei";
    // A regular file used as the parent of a target makes creation fail, as no path can lead
    // through it.
    std::ofstream(file) << "davor";
    struct Case {
        const char* name;
        std::string target;
        std::string text;
    };
    // All rows end in the same code; the text tells a target that exists but cannot be opened for
    // writing from one that cannot be created.
    const Case cases[] = {
        {"target is a directory: exists but does not open", directory,
         "PDF-Datei fuer Ausdruck kann nicht beschrieben werden: " + directory},
        {"directory of the target is missing", dir + "/fehlt/out.pdf",
         "PDF-Datei fuer Ausdruck kann nicht angelegt werden: " + dir + "/fehlt/out.pdf"},
        {"directory of the target is a regular file", file + "/out.pdf",
         "PDF-Datei fuer Ausdruck kann nicht angelegt werden: " + file + "/out.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ravo::host::hostLogger().clear();
        printInto(c.target);
        EXPECT_EQ(runFor({"T1"}), DATEI_PFAD);
        EXPECT_EQ(loggedLines(), (std::vector<Line>{{kError, c.text}}));
        // The file-system object must be released on the failing path too.
        EXPECT_TRUE(wasCalled("FileSystem.~FileSystem()"));
    }
    // A failed check leaves the surroundings as they were: the missing directory is not made and
    // the file in its place keeps its content.
    EXPECT_TRUE(fs::is_directory(directory));
    EXPECT_FALSE(fs::exists(dir + "/fehlt"));
    EXPECT_EQ(contentOf(file), "davor");
}

// Root may write every file, so the read-only file is met by a user without
// its privileges.
TEST_F(PrintWriteAccess, ExistingReadOnlyFileCannotBeWritten) {
    const std::string readOnly = dir + "/readonly.pdf";
    // Written before the mode is changed, since an ordinary user could not open it for writing
    // afterwards.
    std::ofstream(readOnly) << "x";
    ::chmod(readOnly.c_str(), 0444);
    // mkdtemp makes the directory accessible to its owner alone, so it is handed over; otherwise
    // the other user could not reach the file and a different error would be tested.
    ASSERT_TRUE(test_support::handToUnprivilegedUser(dir));
    printInto(readOnly);
    // Return code and log lines are packed into one text inside the call, so that the whole
    // outcome comes back as a single value to compare.
    const auto outcome = test_support::runUnprivileged([&] {
        std::string text = std::to_string(runFor({"T1"}));
        for (const Line& line : loggedLines()) text += "\n" + std::to_string(line.level) + " " + line.text;
        return text;
    });
    EXPECT_EQ(outcome, std::to_string(DATEI_PFAD) + "\n" + std::to_string(kError) +
                           " PDF-Datei fuer Ausdruck kann nicht beschrieben werden: " + readOnly);
    EXPECT_EQ(contentOf(readOnly), "x");
}

TEST_F(PrintWriteAccess, CollectiveDeliveryChecksEveryBlocksFileInOrder) {
    // With several blocks the ticket is put before the extension: beleg.pdf and T2 give
    // beleg_T2.pdf.
    printInto(dir + "/beleg.pdf");
    // The second block's file name is taken by a directory.
    fs::create_directory(dir + "/beleg_T2.pdf");
    EXPECT_EQ(runFor({"T1", "T2", "T3"}), DATEI_PFAD);
    // The check stops at the first file that fails, so no path is set for T3.
    EXPECT_EQ(callsStartingWith("FileSystem.setPath"),
              (std::vector<std::string>{"FileSystem.setPath(" + dir + "/beleg_T1.pdf)",
                                        "FileSystem.setPath(" + dir + "/beleg_T2.pdf)"}));
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{kError, "PDF-Datei fuer Ausdruck kann nicht beschrieben werden: " +
                                                             dir + "/beleg_T2.pdf"}}));
    // The trial file of the first block is removed although a later block fails.
    EXPECT_FALSE(fs::exists(dir + "/beleg_T1.pdf"));

    // A target with %t has the ticket inserted at that place instead of appended: T1 gives T1.pdf.
    printInto(dir + "/%t.pdf");
    EXPECT_EQ(runFor({"T1", "T3"}), OK);
    EXPECT_EQ(
        callsStartingWith("FileSystem.setPath"),
        (std::vector<std::string>{"FileSystem.setPath(" + dir + "/T1.pdf)", "FileSystem.setPath(" + dir + "/T3.pdf)"}));
}

TEST_F(PrintWriteAccess, TicketThatLeadsOutOfTheTargetDirectoryIsNotTouched) {
    fs::create_directory(dir + "/sub");
    printInto(dir + "/sub/%t.pdf");
    ravo::host::Request request("<xml/>");
    ravo::host::clearRecordedCalls();
    // The function behind the step is called directly with its tickets. "../T2" would turn
    // sub/%t.pdf into a path outside sub, so no name is determined and no path is set for it; T1
    // comes earlier in the list and has been handled by then.
    EXPECT_EQ(ravo::zal2::checkPrintWriteAccess(&hostContext, *request.getProcessingObject(), {"T1", "../T2"}), INTERN);
    EXPECT_EQ(callsStartingWith("FileSystem.setPath"),
              (std::vector<std::string>{"FileSystem.setPath(" + dir + "/sub/T1.pdf)"}));
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{kError, "Vollstaendiger PDF-Dateiname kann nicht bestimmt werden"}}));
}

TEST_F(PrintWriteAccess, NoFileNameOrNoFileSystemObject) {
    printInto("");
    // An empty target gives no file name. That is found out only after the file-system object was
    // made, so its release is checked as well.
    EXPECT_EQ(runFor({"T1"}), INTERN);
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{kError, "Vollstaendiger PDF-Dateiname kann nicht bestimmt werden"}}));
    EXPECT_TRUE(wasCalled("FileSystem.~FileSystem()"));

    // Without a host context the host's factory makes no object.
    ravo::host::hostLogger().clear();
    printInto(dir + "/out.pdf");
    ravo::zal2::ProcessingContext noHost(nullptr, nullptr);
    auto request = requestWithTickets({"T1"});
    CheckPrintWriteAccess step;
    // runFor would use the fixture's context, so the step is run directly with the one that has no
    // host.
    EXPECT_EQ(step.run(*request, noHost, collector), INTERN);
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{kError, "Dateisystemobjekt kann nicht instanziiert werden"}}));
}

TEST_F(PrintWriteAccess, WrongBlockListAndNoBlocks) {
    printInto(dir + "/out.pdf");
    ravo::host::Request noList("<xml/>");
    CheckPrintWriteAccess step;
    EXPECT_EQ(step.run(noList, context, collector), ILLEGAL_STATE);
    EXPECT_EQ(loggedLines(), (std::vector<Line>{kWrongFormat}));

    // No blocks: the file-system object is made and released, nothing is checked.
    ravo::host::hostLogger().clear();
    // Unlike the two other steps, which answer INTERN to an empty list, this one accepts it.
    EXPECT_EQ(runFor({}), OK);
    EXPECT_EQ(callsStartingWith("FileSystem"),
              (std::vector<std::string>{"FileSystemFactory(context)", "FileSystem.~FileSystem()"}));
    EXPECT_TRUE(loggedLines().empty());
}

}  // namespace
