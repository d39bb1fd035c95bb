// The document of check, write and print as the command writes it, one
// finding at a time, against the JSON library's own dump of the whole
// document: the same bytes for every kind of finding and member, also where
// the findings fill many of the writer's blocks, and nothing written where
// the library refuses a text.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "cli/JsonReport.h"

namespace {

using ravo::cli::DeclarationRun;
using ravo::cli::Finish;
using ravo::cli::Options;

void addRecord(DeclarationRun& run, bool error, const std::string& field, const std::string& usb,
               const std::string& text, bool withContext) {
    std::unique_ptr<ravo::plugin2::iface::IErrorRecord> record;
    run.collector.newRecord(record);
    record->setTicket("EUER-2016-0001");
    record->setFieldName(field);
    record->setLastIndex("2");
    record->setFirstIndex("1");
    record->setFormLine("12");
    if (withContext) record->setContext({{"Gruppe", "Grund und Boden"}, {"Bezeichnung", "Acker \"Süd\""}});
    if (!usb.empty()) record->setUsb(usb);
    record->setRuleName(error ? "formalePruefung" : "Regel");
    record->setErrorId(error ? "zahlHatUngueltigeZeichen" : "600013");
    record->setText(text);
    if (error) {
        run.collector.addError(*record);
    } else {
        run.collector.addHint(*record);
    }
}

void addDetailed(DeclarationRun& run, const std::string& field, const std::string& usb) {
    ravo::plugin2::iface::DetailedFinding d;
    d.ticket = "EUER-2016-0001";
    d.fieldName = field;
    d.lastIndex = "1";
    d.firstIndex = "1";
    d.fieldValue = usb;
    d.checkKind = "formalePruefung";
    d.findingCode = "keinUsbAngegeben";
    d.message = "Für das Feld '$" + field + "/1.1@" + usb + "$' wurde kein oder ein ungültiger USB angegeben.";
    run.collector.addDetailedFinding(d);
}

// A run with every kind of finding; findings is the number of records.
void fill(DeclarationRun& run, int findings) {
    run.status = 610001002;
    run.checked = true;
    run.rules = "all";
    for (int i = 0; i < findings; ++i) {
        addRecord(run, i % 3 != 0, std::to_string(6000401 + i), i % 2 ? std::to_string(i % 7 - 1) : "",
                  "Feld '$" + std::to_string(6000401 + i) + "/1.2$': Tab\there, \"quoted\", \\ and \x01.", i % 5 == 0);
    }
    addDetailed(run, "6600001", "x");
    addDetailed(run, "9000000", "a\"b");
    run.collector.addNumberedFinding("EUER-2016-0001", 10432);
    run.collector.addNumberedFinding("", 10422);
}

struct RunCase {
    const char* name;
    Finish finish;
    int findings;
    void (*more)(Options&, DeclarationRun&);
};

// A case is shown by its name (in the test's name too).
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class Documents : public testing::TestWithParam<RunCase> {};

TEST_P(Documents, AreTheLibrarysDumpOfTheWholeDocument) {
    const RunCase& c = GetParam();
    Options opt;
    opt.argument = "examples/typical-errors.xml";
    DeclarationRun run;
    if (c.findings >= 0) fill(run, c.findings);
    if (c.more != nullptr) c.more(opt, run);
    std::ostringstream out;
    ravo::cli::writeDeclarationJson(out, opt, c.finish, run);
    const std::string want = ravo::cli::declarationJson(opt, c.finish, run).dump(2) + "\n";
    EXPECT_EQ(out.str().size(), want.size());
    EXPECT_TRUE(out.str() == want) << out.str().substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(JsonReport, Documents,
                         testing::Values(
                             // Nothing reported at all: a refused run's document.
                             RunCase{"Refused", Finish::Report, -1,
                                     [](Options&, DeclarationRun& run) {
                                         run.status = 610301001;
                                         run.failedStep = "read";
                                         run.failure = "cannot read declaration \"x.xml\"";
                                     }},
                             RunCase{"CheckWithoutFindings", Finish::Report, 0, nullptr},
                             RunCase{"CheckWithFindings", Finish::Report, 7, nullptr},
                             // Many blocks of the writer, their ends falling anywhere in a finding.
                             RunCase{"ManyFindings", Finish::Report, 3000, nullptr},
                             RunCase{"WriteWithDataBlock", Finish::Write, 2,
                                     [](Options&, DeclarationRun& run) {
                                         run.dataBlock = "<Nutzdaten>\n  <Feld/>\n</Nutzdaten>\n";
                                     }},
                             RunCase{"PrintWithFiles", Finish::Print, 2,
                                     [](Options&, DeclarationRun& run) {
                                         run.files = {"out/a.pdf", "out/b.pdf"};
                                     }},
                             RunCase{"FailedStepWithNote", Finish::Print, 2,
                                     [](Options&, DeclarationRun& run) {
                                         run.failedStep = "print";
                                         run.failure = "PDF-Datei kann nicht angelegt werden";
                                         run.note = "the folder may not be written";
                                         run.referenceDataGaps = {"no tax offices of Land 09"};
                                     }}),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// A file name that is not UTF-8: the library refuses the document, and the
// writer raises the same before it writes anything.
TEST(JsonReport, ATextTheLibraryRefusesStopsTheDocumentBeforeItsFirstByte) {
    Options opt;
    opt.argument = "decl\xff.xml";
    DeclarationRun run;
    fill(run, 3000);
    EXPECT_THROW(ravo::cli::declarationJson(opt, Finish::Report, run).dump(2), nlohmann::ordered_json::type_error);
    std::ostringstream out;
    EXPECT_THROW(ravo::cli::writeDeclarationJson(out, opt, Finish::Report, run), nlohmann::ordered_json::type_error);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
