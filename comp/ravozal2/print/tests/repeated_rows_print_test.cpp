// Repeated groups in the print: every row's fields print together, in row
// order, under the row's number, in the order of the form's columns, and the
// group's sums follow its rows. One group of each form that has repeated
// groups (the interest-deduction annex SZE has none), and the SE's lines 74
// and 75, whose fields the field table holds in another order, all in one
// declaration, read back with pdftotext.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "comp/ravozal2/print/PrintOperation.h"
#include "host/print2/tests/PrintTestSupport.h"
#include "ravo/host/HostObjects.h"
#include "ravo/print2/HaruPdfCreator.h"

using namespace print_test;
using printtest::fileText;
using printtest::pdfPages;

namespace {

struct Group {
    const char* form;                                                    // where the form's part of the print starts
    int usb;                                                             // the participant, or none
    std::vector<std::pair<std::string, std::vector<std::string>>> rows;  // field path, its value in row 1 and 2
    std::string sumPath;
    std::string sum;
};

// Values as entered; amounts print with a thousands separator.
std::string printed(const std::string& value) {
    const auto comma = value.find(',');
    if (comma != 4 || value.find_first_not_of("0123456789,") != std::string::npos) return value;
    return value.substr(0, 1) + "." + value.substr(1);
}

const std::vector<Group>& groups() {
    static const std::vector<Group> all = {
        {"Ermittlung des Gewinns",
         ravo::zal2::kUsbNichtGesetzt,
         {{"/EUER/AnlEÜR803/6007305", {"Drucker Nord", "Scanner Nord"}},
          {"/EUER/AnlEÜR803/6007306", {"1101,00", "2201,00"}},
          {"/EUER/AnlEÜR803/6007307", {"1102,00", "2202,00"}}},
         "/EUER/AnlEÜR803/6007302",
         "3304,00"},
        {"Anlage AVEÜR",
         ravo::zal2::kUsbNichtGesetzt,
         {{"/AVEUER/AnlEÜRAnlV811/6007011", {"Acker Ost", "Wiese Ost"}},
          {"/AVEUER/AnlEÜRAnlV811/6007012", {"1111,00", "2211,00"}},
          {"/AVEUER/AnlEÜRAnlV811/6007014", {"1112,00", "2212,00"}},
          {"/AVEUER/AnlEÜRAnlV811/6007022", {"1113,00", "2213,00"}}},
         "/AVEUER/AnlEÜRAnlV811/6007013",
         "3322,00"},
        {"Anlage SE, Beteiligte(r) 1",
         1,
         {{"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307305", {"Drucker Süd", "Scanner Süd"}},
          {"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307306", {"1121,00", "2221,00"}},
          {"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307307", {"1122,00", "2222,00"}}},
         "/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307302",
         "3344,00"},
        // Lines 74 and 75 hold their fields in another order than the form's columns.
        {"Anlage SE, Beteiligte(r) 1",
         1,
         {{"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307405", {"Regal Süd", "Theke Süd"}},
          {"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307406", {"1151,00", "2251,00"}},
          {"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307407", {"1152,00", "2252,00"}},
          {"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307408", {"1153,00", "2253,00"}}},
         "/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307402",
         "3403,00"},
        {"Anlage SE, Beteiligte(r) 1",
         1,
         {{"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307505", {"Kasse Süd", "Waage Süd"}},
          {"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307506", {"1161,00", "2261,00"}},
          {"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307507", {"1162,00", "2262,00"}},
          {"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307508", {"1163,00", "2263,00"}}},
         "/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307502",
         "3424,00"},
        {"Anlage AVSE, Beteiligte(r) 1",
         1,
         {{"/AVSE/AnlAVSE851/6507011", {"Acker West", "Wiese West"}},
          {"/AVSE/AnlAVSE851/6507012", {"1131,00", "2231,00"}},
          {"/AVSE/AnlAVSE851/6507014", {"1132,00", "2232,00"}}},
         "/AVSE/AnlAVSE851/6507013",
         "3362,00"},
        {"Anlage ER, Beteiligte(r) 1",
         1,
         {{"/ER/Mehrbetraege/Grund_und_Boden/6607011", {"Acker Mitte", "Wiese Mitte"}},
          {"/ER/Mehrbetraege/Grund_und_Boden/6607012", {"1141,00", "2241,00"}},
          {"/ER/Mehrbetraege/Grund_und_Boden/6607014", {"5,17", "6,28"}}},
         "/ER/Mehrbetraege/Grund_und_Boden/6607013",
         "3382,00"},
    };
    return all;
}

class RepeatedRowsPrint : public model_test::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        directory = ::testing::TempDir() + "euer2016_rows_" + std::to_string(::getpid());
        ::mkdir(directory.c_str(), 0700);
        settings.pattern = directory + "/euer2016.pdf";
    }
    void TearDown() override {
        for (const auto& file : files) std::remove(file.c_str());
        ::rmdir(directory.c_str());
        HostFixture::TearDown();
    }
    std::string print(std::unique_ptr<ZALErklDaten> block) {
        auto list = std::make_unique<ravo::zal2::ZALNutzdatenListe>();
        list->add(std::move(block));
        request.nutzdaten = std::move(list);
        ravo::print2::HaruPdfCreator creator;
        EXPECT_EQ(ravo::zal2::printRequest(&context, &request, &settings, &converter, &creator, {}, &validator), 0U)
            << creator.lastError();
        files = creator.writtenFiles();
        std::string text;
        for (const auto& file : files) {
            for (const auto& page : pdfPages(fileText(file))) text += page;
        }
        return text;
    }

    std::string directory;
    ravo::host::HostContext context;
    ravo::host::Request request{""};
    PrintSettings settings;
    TaxNumberConverter converter;
    MetaValidator validator{&tableMetadata()};
    std::vector<std::string> files;
};

TEST_F(RepeatedRowsPrint, EachRowPrintsWholeUnderItsNumberAndTheSumsFollowTheRows) {
    auto block = erklaerung();
    // The rows are entered in the data's own order: the sum first, row 2 before row 1.
    for (const Group& g : groups()) {
        feld(*block, g.sumPath, g.sum, 1, g.usb);
        for (int row = 2; row >= 1; --row) {
            for (const auto& [path, values] : g.rows) feld(*block, path, values[row - 1], row, g.usb);
        }
    }
    const std::string text = print(std::move(block));
    for (const Group& g : groups()) {
        SCOPED_TRACE(g.sumPath);
        auto at = text.find(g.form);
        ASSERT_NE(at, std::string::npos) << text;
        // The group's first value, then each row under its number with its fields in the form's order.
        at = text.find(printed(g.rows.front().second[0]), at);
        ASSERT_NE(at, std::string::npos) << text;
        at = text.rfind("lfd. Nr. 1", at);
        std::vector<std::string> order;
        for (int row = 1; row <= 2; ++row) {
            order.push_back("lfd. Nr. " + std::to_string(row));
            for (const auto& field : g.rows) order.push_back(printed(field.second[row - 1]));
        }
        order.push_back(printed(g.sum));
        std::size_t secondRow = std::string::npos;
        for (const auto& expected : order) {
            const auto next = text.find(expected, at);
            ASSERT_NE(next, std::string::npos) << expected << " after the one before\n" << text.substr(at, 3000);
            if (expected == "lfd. Nr. 2") secondRow = next;
            at = next + expected.size();
        }
        // Nothing of row 1 stands after row 2 began.
        for (const auto& field : g.rows) {
            EXPECT_EQ(text.find(printed(field.second[0]), secondRow), std::string::npos) << field.first;
        }
    }
}

}  // namespace
