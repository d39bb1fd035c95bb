/*
 * Tests a cache that unpacks zlib-compressed CSV tables, and the CSV parser on its own. A helper
 * compresses texts at run time and owns the names and bytes to which the records point. The cache
 * tests pass its record array to the constructor, which is where damaged or wrongly sized data
 * must throw. The parser tests call parseCodeTableCsv directly, so their results do not depend on
 * compression.
 */
#include "rules-runtime/meta/CodeTableCache.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using Column = std::vector<std::string>;

// Packs CSV texts into generated table records that stay valid while the fixture lives.
class TableRecords {
public:
    // unpackedSize 0 stands for the true size of the text.
    void add(const std::string& name, const std::string& csv, std::uint32_t unpackedSize = 0) {
        names_.push_back(name);
        // compressBound gives the largest size the packed data can need. compress then overwrites
        // length with the size really used.
        uLongf length = compressBound(static_cast<uLong>(csv.size()));
        packed_.emplace_back(length);
        EXPECT_EQ(compress(packed_.back().data(), &length, reinterpret_cast<const Bytef*>(csv.data()),
                           static_cast<uLong>(csv.size())),
                  Z_OK);
        // Cuts the buffer down to the packed bytes before the record takes its pointer and length.
        packed_.back().resize(length);
        records_.push_back({names_.back().c_str(),
                            unpackedSize != 0 ? unpackedSize : static_cast<std::uint32_t>(csv.size()),
                            static_cast<std::uint32_t>(length), packed_.back().data()});
    }
    // Takes the bytes as they are, without compressing them, so that a record can hold data that
    // is not a zlib stream.
    void addRaw(const std::string& name, std::vector<unsigned char> data, std::uint32_t unpackedSize) {
        names_.push_back(name);
        packed_.push_back(std::move(data));
        records_.push_back({names_.back().c_str(), unpackedSize, static_cast<std::uint32_t>(packed_.back().size()),
                            packed_.back().data()});
    }
    // Appends the end mark to a copy, so records_ can still grow afterwards. The next call refills
    // the copy, so a pointer returned earlier should not be used after it.
    const GeneratedTableRecord* records() {
        terminated_ = records_;
        terminated_.push_back({nullptr, 0, 0, nullptr});
        return terminated_.data();
    }

private:
    // Lists, because their elements stay in place when more are added. The records keep c_str()
    // and data() pointers, and in a growing vector a short string would move together with its
    // characters.
    std::list<std::string> names_;
    std::list<std::vector<unsigned char>> packed_;
    std::vector<GeneratedTableRecord> records_;
    std::vector<GeneratedTableRecord> terminated_;
};

TEST(CodeTableCacheTest, UnpacksAndParsesEveryTable) {
    TableRecords r;
    r.add("Laender", " code ; text\nDE;Deutschland\n AT ;\tÖsterreich \n");
    r.add("Leer", "a;b;c\r\n1;;3\r\n");
    r.add("Laender", "code\nXX\n");  // a name that occurs twice keeps its first table
    const ITableCache cache(r.records());

    // The size counts columns, not rows. Names and values are trimmed of blanks and tabs, so " AT
    // " is found as "AT".
    const CodeTable& laender = cache.getTable("Laender");
    ASSERT_EQ(laender.size(), 2u);
    EXPECT_EQ(laender.at("code"), (Column{"DE", "AT"}));
    EXPECT_EQ(laender.at("text"), (Column{"Deutschland", "Österreich"}));

    // CR LF lines: the carriage return is trimmed away; an empty middle field stays.
    const CodeTable& leer = cache.getTable("Leer");
    EXPECT_EQ(leer.at("a"), (Column{"1"}));
    EXPECT_EQ(leer.at("b"), (Column{""}));
    EXPECT_EQ(leer.at("c"), (Column{"3"}));

    EXPECT_THROW(cache.getTable("Unbekannt"), std::out_of_range);
}

TEST(CodeTableCacheTest, EmptyArrayAndNullArrayGiveNoTables) {
    TableRecords r;
    // With nothing added, the array consists of the end mark alone.
    const ITableCache empty(r.records());
    EXPECT_THROW(empty.getTable(""), std::out_of_range);
    const ITableCache none(nullptr);
    EXPECT_THROW(none.getTable("x"), std::out_of_range);
}

TEST(CodeTableCacheTest, DamagedOrMisSizedDataFails) {
    {
        TableRecords r;
        r.add("ok", "a\n1\n");
        // These bytes do not start with a zlib header, so unpacking fails whatever size is stated.
        r.addRaw("kaputt", {0x01, 0x02, 0x03, 0x04}, 10);
        try {
            const ITableCache cache(r.records());
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            // The message begins with zlib's return code, whose value is left open: the first
            // blank must be the one that starts " != Z_OK || ", so a single word stands before it.
            EXPECT_EQ(std::string(e.what()).find(" != Z_OK || "), std::string(e.what()).find(' '));
            EXPECT_NE(std::string(e.what()).find(" != static_cast<uLongf>(10)"), std::string::npos) << e.what();
        }
    }
    {
        // The packed text is shorter than the stated size.
        TableRecords r;
        // Unpacking itself succeeds, hence the 0 in the message; the 4 bytes of "a\n1\n" then
        // differ from the stated 10.
        r.add("kurz", "a\n1\n", 10);
        try {
            const ITableCache cache(r.records());
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "0 != Z_OK || 4 != static_cast<uLongf>(10)");
        }
    }
    {
        // The packed text is longer than the stated size.
        TableRecords r;
        // Six bytes of text are stated as 4. The test asks for the exception type only, not for a
        // message.
        r.add("lang", "a\n1\n2\n", 4);
        EXPECT_THROW(ITableCache{r.records()}, std::runtime_error);
    }
}

TEST(CodeTableCsvTest, RowWithWrongFieldCountFails) {
    try {
        // The first row fits the three header fields; the second has two values, and the message
        // quotes that row.
        parseCodeTableCsv("T", "a;b;c\n1;2;3\n1;2\n");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Erroneous csv-file T values 1;2 do not correspond to header size 3");
    }
    // A trailing ";" is one more (empty) field.
    EXPECT_THROW(parseCodeTableCsv("T", "a;b\n1;2;\n"), std::runtime_error);
    // The trailing separator is in the header as well, so both lines have three fields and the
    // third column has an empty name.
    const CodeTable trailing = parseCodeTableCsv("T", "a;b;\n1;2;\n");
    EXPECT_EQ(trailing.at(""), (Column{""}));
}

TEST(CodeTableCsvTest, ColumnsWithTheSameTrimmedNameShareOneColumn) {
    // Both " y " and "y" become "y", and a row appends its fields from left to right. The column
    // therefore holds two values per row, four for two rows, while "x" holds two. The last row
    // counts although no line break ends it.
    const CodeTable t = parseCodeTableCsv("T", "x; y ;y\n1;2;3\n4;5;6");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.at("x"), (Column{"1", "4"}));
    EXPECT_EQ(t.at("y"), (Column{"2", "3", "5", "6"}));
}

TEST(CodeTableCsvTest, HeaderOnlyGivesEmptyColumns) {
    // The blank line gives no row; taken as a row with one field, it would not match the two
    // header fields.
    const CodeTable t = parseCodeTableCsv("T", "a;b\n\n");
    EXPECT_EQ(t.at("a"), Column{});
    EXPECT_EQ(t.at("b"), Column{});
}

}  // namespace
}  // namespace kavrelrules_54_0
