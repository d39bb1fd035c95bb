// The installed table of the fields (tools/data/fields.tsv) says of every
// field what the command's own table says, so that a host resolving the
// module's field references with it names each field as the command does;
// its last column marks the fields the module fills in itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/FieldTable.h"

namespace {

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    std::string::size_type from = 0;
    for (;;) {
        const auto tab = line.find('\t', from);
        out.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return out;
        from = tab + 1;
    }
}

std::string tablePath() {
    const char* root = std::getenv("RAVO_TEST_DATA");
    return std::string(root != nullptr ? root : ".") + "/tools/data/fields.tsv";
}

TEST(InstalledFieldTable, HoldsEveryFieldOfTheCommandsTableAsItDoes) {
    std::ifstream in(tablePath(), std::ios::binary);
    ASSERT_TRUE(in) << tablePath();
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "field\tform\tzeile\tkz\tlabel\trows\tfilledBy");

    std::map<std::string, std::vector<std::string>> rows;
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        auto cells = splitTabs(line);
        ASSERT_EQ(cells.size(), 7u) << "line " << lineNo << ": " << line;
        // The last column marks a field the module fills in itself, or is empty.
        EXPECT_TRUE(cells[6].empty() || cells[6] == "module") << "line " << lineNo << ": " << line;
        cells.pop_back();
        EXPECT_TRUE(rows.emplace(cells[0], cells).second) << "line " << lineNo << ": " << cells[0] << " twice";
    }

    const auto table = ravo::cli::fieldTable();
    EXPECT_EQ(rows.size(), table.size());
    for (const auto& f : table) {
        const auto it = rows.find(f.name);
        if (it == rows.end()) {
            ADD_FAILURE() << f.name << " is missing";
            continue;
        }
        const std::vector<std::string> expected{f.name, f.form, f.line, f.kz, f.label, std::to_string(f.maxRow)};
        EXPECT_EQ(it->second, expected) << f.name;
    }
}

// A few fields as a reader of the table finds them: a labelled field, a
// repeated one and a header field without form line or Kennzahl.
TEST(InstalledFieldTable, NamesKnownFields) {
    std::ifstream in(tablePath(), std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    for (const char* expected : {"\n6000401\tEÜR\t14\t112\t", "\n6007014\tAVEÜR\t3\t\t", "\nErstelldatum\tVorsatz\t\t\t"}) {
        EXPECT_NE(text.str().find(expected), std::string::npos) << expected;
    }
}

}  // namespace
