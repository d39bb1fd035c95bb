// The stand-in host's objects of a print request: print settings with their
// transfer record, the tax-number converter with the print form of tax
// numbers, and the PDF output made from the output a user names.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/PdfOutput.h"
#include "ravo/host/StandInHost.h"

using namespace ravo::host;

namespace {

// Tests in this fixture share two pieces of process-wide state, the active profile and the list of
// recorded calls. Each test may replace the profile as often as it likes, since teardown puts the
// defaults back.
class HostPrint : public ::testing::Test {
protected:
    // Calls recorded by an earlier test would otherwise still be in the list, and the exact
    // comparison in ConverterPrintsThroughTheTaxNumberService would fail.
    void SetUp() override { clearRecordedCalls(); }
    // GoogleTest runs this after a failed ASSERT too, so a profile set by a test that stops early
    // does not reach the next one.
    void TearDown() override { setActiveProfile(HostProfile::defaults()); }
};

TEST_F(HostPrint, PrintSettingsAnswerTheProfilesPatternAndATargetOnlyWhenNoFileIsWritten) {
    setActiveProfile(HostProfile::fromJson(
        R"({"flags": {"preview": true}, "texts": {"pdfTarget": "/out/euer.pdf", "footerText": "Kanzlei"}})"));
    Request request("<xml/>");
    // The pointer is fetched once and then asked under three profiles. The getters therefore have
    // to read the active profile at the time of the call: values copied when the request was built
    // would still answer preview and "/out/euer.pdf" further down.
    const auto* settings = request.getPrintSettings();
    ASSERT_NE(settings, nullptr);
    // The print and the processing's check of the print file see one name.
    EXPECT_EQ(settings->getPdfFilePattern(), "/out/euer.pdf");
    EXPECT_EQ(request.getProcessingObject()->getPdfTarget(), "/out/euer.pdf");
    // No target: every file is named by the pattern, never by a ticket alone.
    EXPECT_EQ(settings->getPdfTarget(), nullptr);
    EXPECT_TRUE(settings->isPreview());
    EXPECT_EQ(settings->getFooterText(), "Kanzlei");
    setActiveProfile(HostProfile::defaults());
    EXPECT_FALSE(settings->isPreview());  // a live print
    EXPECT_EQ(settings->getPdfTarget(), nullptr);

    // While no file may be written, the settings hand out the request's own
    // target, one and the same on every call, as the processing object says.
    setActiveProfile(HostProfile::fromJson(R"({"flags": {"noFileWrite": true}, "texts": {"pdfTarget": "/out"}})"));
    EXPECT_TRUE(request.getProcessingObject()->isNoFileWrite());
    // Comparing addresses shows that the target is a member of the request and not a new object.
    // The caller does not own it, and it is gone once the request is.
    EXPECT_EQ(settings->getPdfTarget(), &request.printSettings.memoryTarget);
    EXPECT_EQ(settings->getPdfTarget(), settings->getPdfTarget());
    // The flag changes the target but not the pattern, which still follows the profile's text.
    EXPECT_EQ(settings->getPdfFilePattern(), "/out");
}

// The same facts are reachable by two routes, the print settings' record and the processing
// object's transfer data. A print that read one and a transmission that read the other must not
// disagree.
TEST_F(HostPrint, TransferRecordAgreesWithTheRequestsTransferData) {
    setActiveProfile(HostProfile::fromJson(R"({"flags": {"authenticated": true},
        "texts": {"procedure": "send-Auth", "producerId": "74931", "hashCode": "ab12",
                  "transmissionTime": "20170315093000", "pdfNameText": "_x_"}})"));
    Request request("<xml/>");
    const auto& record = request.getPrintSettings()->getTransferRecord();
    auto* transfer = request.getProcessingObject()->getTransferData();
    // Agreement alone would also hold if both sides were wrong in the same way, so the signature
    // and the procedure are checked against the profile's values as well.
    EXPECT_EQ(record.isSigned(), transfer->isAuthenticated());
    EXPECT_TRUE(record.isSigned());
    EXPECT_EQ(record.getShippingKind(), transfer->getProcedure());
    EXPECT_EQ(record.getShippingKind(), "send-Auth");
    EXPECT_EQ(record.getProducerId(), "74931");
    EXPECT_EQ(record.getHashCode(), "ab12");
    EXPECT_EQ(record.getTransmissionTime(), "20170315093000");
    EXPECT_EQ(record.getPdfNameText(), "_x_");
}

// The flag decides whether there is a mark at all; the profile's text only replaces the default
// one. So "123" without the flag gives an empty mark, and with the flag gives "123".
TEST_F(HostPrint, TestMarkFollowsTheTestCaseFlag) {
    struct Case {
        const char* profile;
        std::string mark;
    };
    const Case cases[] = {
        {R"({})", ""},                                      // a real case has no mark
        {R"({"texts": {"testMark": "123"}})", ""},          // a mark alone makes no test case
        {R"({"flags": {"testCase": true}})", "700000004"},  // the default mark of a test case
        {R"({"flags": {"testCase": true}, "texts": {"testMark": "123"}})", "123"},
    };
    for (const Case& c : cases) {
        setActiveProfile(HostProfile::fromJson(c.profile));
        Request request("<xml/>");
        EXPECT_EQ(request.getPrintSettings()->getTransferRecord().getTestMark(), c.mark) << c.profile;
        // The expected mark doubles as the expected flag: an empty mark means a real case. A new
        // row for a test case therefore needs a mark that is not empty.
        EXPECT_EQ(request.getProcessingObject()->isTestCase(), !c.mark.empty()) << c.profile;
    }
}

// The first two digits select the layout. With layout 28, "2893012345671" splits into tax office
// 2893, the fixed "0", district 123, distinguishing number 4567 and check digit 1. Two tax-office
// digits keep the last two of 2893, and the separators give "(93) 123.4567-1".
TEST_F(HostPrint, TaxNumbersPrintByTheLayoutOfTheirBundeslandnummer) {
    setActiveProfile(HostProfile::fromJson(R"({"layouts": {
        "91": {"districtDigits": 3, "taxOfficeDigits": 3, "distinguishingDigits": 4,
               "textAfterTaxOffice": "/", "textAfterDistrict": "/"},
        "53": {"districtDigits": 4, "taxOfficeDigits": 3, "distinguishingDigits": 3,
               "textAfterTaxOffice": "/", "textAfterDistrict": "/"},
        "28": {"districtDigits": 3, "taxOfficeDigits": 2, "distinguishingDigits": 4,
               "textBeforeTaxOffice": "(", "textAfterTaxOffice": ") ", "textAfterDistrict": ".",
               "textAfterDistinguishingNumber": "-"},
        "11": {"districtDigits": 4, "taxOfficeDigits": 5, "distinguishingDigits": 3},
        "12": {"districtDigits": 4, "taxOfficeDigits": 2, "distinguishingDigits": 4}}})"));
    struct Case {
        std::string taxNumber;
        std::uint32_t status;
        std::string printed;
    };
    // The refused rows also pin the order of the checks. "9181O81508155" has a letter O at the
    // fifth place and is reported as not numeric, not as invalid. Layout 11 wants five digits from
    // a four-digit tax office, and layout 12 uses 4 + 4 of the eight digits after the "0", which
    // leaves none for the check digit.
    const Case cases[] = {
        {"9181081508155", 0, "181/815/08155"},
        {"9198012345675", 0, "198/123/45675"},
        {"5333081508159", 0, "333/8150/8159"},
        {"2893012345671", 0, "(93) 123.4567-1"},
        {"918108150815", TaxNumberService::kWrongLength, "stale"},
        {"91810815081550", TaxNumberService::kWrongLength, "stale"},
        {"9181O81508155", TaxNumberService::kNotNumeric, "stale"},
        {"9181181508155", TaxNumberService::kInvalidTaxNumber, "stale"},  // no "0" at the fifth place
        {"9201012345678", TaxNumberService::kNoLayout, "stale"},
        {"1116012345678", TaxNumberService::kInvalidTaxNumber, "stale"},  // five tax-office digits
        {"1216012345678", TaxNumberService::kInvalidTaxNumber, "stale"},  // no digit left for the check digit
    };
    TaxNumberService service;
    for (const Case& c : cases) {
        // The text is filled beforehand so that a refused number shows whether the output was
        // touched: on any status but 0 it has to stay "stale".
        std::string printed = "stale";
        EXPECT_EQ(service.printTaxNumber(c.taxNumber, printed), c.status) << c.taxNumber;
        EXPECT_EQ(printed, c.printed) << c.taxNumber;
    }
}

// No profile is set here, so the default one has to bring a layout for 91 and none for 25.
TEST_F(HostPrint, ConverterPrintsThroughTheTaxNumberService) {
    TaxNumberService service;
    TaxNumberConverter converter(service);
    std::string printed;
    EXPECT_EQ(converter.convertTaxNumber("9181081508155", printed), 0u);
    EXPECT_EQ(printed, "181/815/08155");
    EXPECT_EQ(converter.convertTaxNumber("2516012345678", printed), TaxNumberService::kNoLayout);
    // The converter records its call before it passes the number on, so its entry comes first in
    // each pair. The refused number is recorded by both as well.
    EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"TaxNumberConverter.convertTaxNumber(9181081508155)",
                                                         "TaxNumberService.printTaxNumber(9181081508155)",
                                                         "TaxNumberConverter.convertTaxNumber(2516012345678)",
                                                         "TaxNumberService.printTaxNumber(2516012345678)"}));
    // No reference data for unit-value file references.
    std::string reference = "stale";
    // Unlike a refused tax number, which leaves the output alone, this call empties it.
    EXPECT_EQ(converter.convertToBescheidEWAz("2800123456789012", reference), TaxNumberConverter::kNotSupported);
    EXPECT_EQ(reference, "");
}

TEST_F(HostPrint, TaxOfficeNamesComeFromTheProfile) {
    TaxNumberService service;
    TaxNumberConverter converter(service);
    // The five outputs are two names followed by three address lines. They start with letters so
    // that one the call does not write is noticed.
    std::string n[5] = {"a", "b", "c", "d", "e"};
    // The default names the tax offices of the examples.
    ASSERT_EQ(converter.getTaxOfficeNames("9181", n[0], n[1], n[2], n[3], n[4], false), 0u);
    EXPECT_EQ(std::vector<std::string>(n, n + 5),
              (std::vector<std::string>{"Probstadt", "Außenstelle Süd", "", "", ""}));
    // The address is asked for, but the default entry has none, so its lines come back empty. The
    // second name left by the call before has to be cleared too.
    ASSERT_EQ(converter.getTaxOfficeNames("9198", n[0], n[1], n[2], n[3], n[4], true), 0u);
    EXPECT_EQ(std::vector<std::string>(n, n + 5), (std::vector<std::string>{"Musterstadt-Nord", "", "", "", ""}));

    setActiveProfile(HostProfile::fromJson(
        R"({"taxOfficeNames": {"2801": ["Karlsruhe-Stadt", "", "Schlossplatz 14", "76131 Karlsruhe", "Postfach"]}})"));
    ASSERT_EQ(converter.getTaxOfficeNames("2801", n[0], n[1], n[2], n[3], n[4], true), 0u);
    EXPECT_EQ(std::vector<std::string>(n, n + 5),
              (std::vector<std::string>{"Karlsruhe-Stadt", "", "Schlossplatz 14", "76131 Karlsruhe", "Postfach"}));
    // Without the address only the names.
    ASSERT_EQ(converter.getTaxOfficeNames("2801", n[0], n[1], n[2], n[3], n[4], false), 0u);
    // The array still held the address lines of the previous call, so the empty strings prove that
    // they are overwritten and not just skipped.
    EXPECT_EQ(std::vector<std::string>(n, n + 5), (std::vector<std::string>{"Karlsruhe-Stadt", "", "", "", ""}));
    // The profile's names replace the default ones.
    EXPECT_EQ(converter.getTaxOfficeNames("9181", n[0], n[1], n[2], n[3], n[4], false),
              TaxNumberConverter::kUnknownTaxOffice);
}

// ---------------------------------------------------------------------------
// The PDF output of a print.

class PdfOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from deleting each other's
        // folders.
        dir = ::testing::TempDir() + "pdf_output_" + std::to_string(::getpid());
        std::filesystem::create_directories(dir + "/out");
        // This folder has the placeholder "%t" in its own name, for the outputs that must be
        // refused.
        std::filesystem::create_directories(dir + "/a%t");
        std::ofstream(dir + "/old.pdf") << "%PDF-";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(PdfOutputTest, ADirectoryGetsTheDeclarationsNameAFileStaysAsGiven) {
    struct Case {
        std::string output;
        std::string declaration;
        std::string pattern;
        bool existingFile;
    };
    // For a directory, the declaration's own folder is dropped and just its last extension is
    // replaced: "/data/2016.decl.xml" becomes "2016.decl.pdf". A slash at the end of the output is
    // not doubled.
    const Case cases[] = {
        {dir + "/out", "examples/decl.xml", dir + "/out/decl.pdf", false},
        {dir + "/out/", "decl.xml", dir + "/out/decl.pdf", false},
        {dir + "/out", "/data/2016.decl.xml", dir + "/out/2016.decl.pdf", false},
        {dir + "/new.pdf", "decl.xml", dir + "/new.pdf", false},
        {dir + "/old.pdf", "decl.xml", dir + "/old.pdf", true},
        {dir + "/out/euer_%t.pdf", "decl.xml", dir + "/out/euer_%t.pdf", false},  // "%t" in the file name
        {"new.pdf", "decl.xml", "new.pdf", false},
    };
    for (const Case& c : cases) {
        const PdfOutput out = pdfOutputFor(c.output, c.declaration);
        EXPECT_EQ(out.pattern, c.pattern) << c.output;
        EXPECT_EQ(out.existingFile, c.existingFile) << c.output;
    }
}

TEST_F(PdfOutputTest, RefusesOutputsThatLeaveTheDirectoryGivenOrNameNone) {
    struct Case {
        std::string output;
        std::string message;
    };
    // A slash at the end asks for a directory, so "/old.pdf/" is refused although "/old.pdf" is
    // accepted above. Likewise "%t" is allowed in a file name but not in a directory.
    const Case cases[] = {
        {"", "no output given for the PDF files"},
        {dir + "/old.pdf/", "output \"" + dir + "/old.pdf/\" is no directory"},
        {dir + "/missing/", "output \"" + dir + "/missing/\" names a directory that does not exist"},
        {dir + "/missing/x.pdf", "output \"" + dir + "/missing/x.pdf\" is in a directory that does not exist"},
        {dir + "/a%t/x.pdf", "output \"" + dir + "/a%t/x.pdf\" holds \"%t\" in its directory"},
        {dir + "/a%t", "output \"" + dir + "/a%t\" is a directory whose name holds \"%t\""},
    };
    for (const Case& c : cases) {
        try {
            pdfOutputFor(c.output, "decl.xml");
            // Reached only when the call returns without throwing. ADD_FAILURE does not throw, so
            // the remaining rows still run.
            ADD_FAILURE() << c.output;
        } catch (const std::invalid_argument& e) {
            // The expected message is a std::string, so the texts are compared and not the
            // pointers.
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

}  // namespace
