/*
 * Pins the constant tables of the data type to expected values: descriptor, fields, formats,
 * containers, positions, form lines and code points. The fixture walks the tables up to their end
 * records before each test and indexes fields by name and format records by label and by address.
 * Most tests then combine a complete count with chosen samples, so a shifted or lost row shows up
 * even where no single row is named. The fixture's pointers refer to the static tables and own
 * nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rules-generated/tables/DataTypeTables.h"

using kavrelrules_54_0::DatumFormatBeschreibung;
using kavrelrules_54_0::EnumerationFormatBeschreibung;
using kavrelrules_54_0::GeneratedContainerRecord;
using kavrelrules_54_0::GeneratedFieldRecord;
using kavrelrules_54_0::JaFormatBeschreibung;
using kavrelrules_54_0::JaNeinFormatBeschreibung;
using kavrelrules_54_0::StringFormatBeschreibung;
using kavrelrules_54_0::VordefiniertFormatBeschreibung;
using kavrelrules_54_0::ZahlFormatBeschreibung;

namespace {

// Umlauts are written as UTF-8 bytes, here C3 9C, so the comparison does not depend on the
// encoding of the source file.
const char* const kAnlEuer801 = "/EUER/AnlE\xC3\x9CR801";
const char* const kAnlV811 = "/AVEUER/AnlE\xC3\x9CRAnlV811";

// The field table read the way the metadata reads it: chunk by chunk up to
// each end record.
class DataTypeTables : public ::testing::Test {
protected:
    void SetUp() override {
        // Two end marks are nested: a null pointer ends the list of chunks, and a record with a
        // null path ends one chunk. The counted size leaves that end record out.
        for (auto chunks = ravo_77_2016::fieldTableChunks(); *chunks != nullptr; ++chunks) {
            std::size_t size = 0;
            for (const GeneratedFieldRecord* r = *chunks; r->path != nullptr; ++r, ++size) {
                fields.push_back(r);
                // emplace keeps the first record of a repeated name, so a duplicate makes this map
                // smaller than the field list; the uniqueness test relies on that.
                byName.emplace(r->uniqueName, r);
            }
            chunkSizes.push_back(size);
        }
        for (const GeneratedContainerRecord* c = ravo_77_2016::containerTable(); c->path != nullptr; ++c) {
            containers.push_back(c);
        }
        for (auto l = ravo_77_2016::formatRecordLabels(); l->label != nullptr; ++l) {
            // Fields refer to their format by address. The two maps translate between address and
            // label, so expectations can be written with short labels such as "N1".
            labelOf.emplace(l->record, l->label);
            recordOf.emplace(l->label, l->record);
        }
    }

    const GeneratedFieldRecord& field(const std::string& name) const {
        const auto it = byName.find(name);
        if (it == byName.end()) {
            // An unknown name ends the test with a message that names the field, where
            // dereferencing the end iterator would be undefined behaviour.
            throw std::out_of_range("no field " + name);
        }
        return *it->second;
    }

    std::string labelOfField(const std::string& name) const { return labelOf.at(field(name).formatRecord); }

    // The record type is not checked: the table stores untyped pointers, so the caller must name
    // the type that belongs to the label, for example ZahlFormatBeschreibung for "N1". An unknown
    // label throws from at().
    template <typename Record>
    const Record& format(const std::string& label) const {
        return *static_cast<const Record*>(recordOf.at(label));
    }

    static bool startsWith(const std::string& text, const std::string& prefix) {
        // A text shorter than the prefix compares unequal and does not throw, because the compared
        // length is cut to what the text has.
        return text.compare(0, prefix.size(), prefix) == 0;
    }

    // Cuts the last path segment: "/Vorsatzdat/Vorsatzdaten/StNr" gives
    // "/Vorsatzdat/Vorsatzdaten".
    static std::string containerOf(const GeneratedFieldRecord& r) {
        const std::string path = r.path;
        return path.substr(0, path.rfind('/'));
    }

    // In table order across both chunks, so an index here can be compared with internalNumber.
    std::vector<const GeneratedFieldRecord*> fields;
    std::map<std::string, const GeneratedFieldRecord*> byName;
    std::vector<std::size_t> chunkSizes;
    std::vector<const GeneratedContainerRecord*> containers;
    std::map<const void*, std::string> labelOf;
    std::map<std::string, const void*> recordOf;
};

// Copies a null-terminated list into strings, so that lists compare by content and not by pointer.
// The list itself must not be null.
std::vector<std::string> textList(const char* const* list) {
    std::vector<std::string> result;
    for (; *list != nullptr; ++list) {
        result.emplace_back(*list);
    }
    return result;
}

}  // namespace

TEST_F(DataTypeTables, DescriptorIdentifiesTheDataType) {
    const auto& d = *ravo_77_2016::dataTypeDescriptor();
    EXPECT_STREQ(d.runtimeVersion, "54.0.1");
    EXPECT_EQ(d.decimalSeparator, ',');
    EXPECT_STREQ(d.datenart, "77");
    EXPECT_EQ(d.assessmentPeriod, 2016);
    EXPECT_EQ(d.referenceYear, 2016);
    EXPECT_STREQ(d.appVersion, "2016");
    EXPECT_STREQ(d.anwendung, "ravo");
    EXPECT_STREQ(d.version, "6.0");
    EXPECT_STREQ(d.branchUrsprung, "");
    EXPECT_EQ(d.vzBasiert, 1);
    EXPECT_EQ(d.eXMLRootGroupLevelAsRoot, 0);
    EXPECT_STREQ(d.eXMLRootElementName, "");
    EXPECT_STREQ(d.eXMLSchemaSpecificationVersion, "");
    EXPECT_STREQ(d.dvlNamespace, "");
    EXPECT_STREQ(d.anhaengeVersion, "1");
    // Stops here on null, because the next line builds a std::string from the pointer.
    ASSERT_NE(d.anhaengeNamespace, nullptr);
    // Checks the prefix alone and prints the whole value on failure.
    EXPECT_TRUE(startsWith(d.anhaengeNamespace, "urn:")) << d.anhaengeNamespace;
    EXPECT_EQ(d.z81DV, 0);
    EXPECT_EQ(d.annotations, nullptr);
    // The type name joins application, data type, period and runtime version.
    EXPECT_EQ(
        std::string(d.anwendung) + "_" + d.datenart + "_" + std::to_string(d.assessmentPeriod) + "_" + d.runtimeVersion,
        "ravo_77_2016_54.0.1");
}

TEST_F(DataTypeTables, FieldTableIsTwoChunksOf860FieldsNumberedInOrder) {
    EXPECT_EQ(chunkSizes, (std::vector<std::size_t>{500, 360}));
    ASSERT_EQ(fields.size(), 860u);
    // Numbering continues across the chunk border: the last field of the first chunk has number
    // 499 and the first of the second chunk 500.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i]->internalNumber, static_cast<std::int32_t>(i)) << fields[i]->uniqueName;
    }
    // One side is made a std::string because comparing two char pointers with EXPECT_EQ would
    // compare addresses.
    EXPECT_EQ(ravo_77_2016::fieldTableChunks()[0][0].uniqueName, std::string("ordNrArt"));
    EXPECT_EQ(ravo_77_2016::fieldTableChunks()[1][0].internalNumber, 500);
    EXPECT_EQ(ravo_77_2016::fieldTableChunks()[2], nullptr);
}

TEST_F(DataTypeTables, ChunkEndRecordsHoldTheEndMarks) {
    for (std::size_t chunk = 0; chunk < chunkSizes.size(); ++chunk) {
        // The chunk size is also the index of the end record, which is slot 500 in the first chunk
        // and slot 360 in the second.
        const GeneratedFieldRecord& end = ravo_77_2016::fieldTableChunks()[chunk][chunkSizes[chunk]];
        SCOPED_TRACE(chunk);
        EXPECT_EQ(end.path, nullptr);
        EXPECT_EQ(end.uniqueName, nullptr);
        EXPECT_EQ(end.internalNumber, 0);
        // No field uses this code; the type codes counted over all fields lie between 0 and 7.
        EXPECT_EQ(end.formatTypeCode, 10);
        EXPECT_EQ(end.formatRecord, nullptr);
        EXPECT_EQ(end.hierarchyLevel4UsbMapping, -1);
        EXPECT_STREQ(end.customErrorMessageForRequired, "");
        EXPECT_EQ(end.positionCount, 0);
        EXPECT_EQ(end.positions, nullptr);
        EXPECT_EQ(end.annotations, nullptr);
    }
}

TEST_F(DataTypeTables, NamesAreUniqueAndEndThePathsOfListedContainers) {
    // Equal sizes mean that no name was dropped as a duplicate when the map was filled.
    EXPECT_EQ(byName.size(), fields.size());
    std::set<std::string> containerPaths;
    for (const auto* c : containers) {
        containerPaths.insert(c->path);
    }
    for (const auto* r : fields) {
        const std::string path = r->path;
        // The unique name must repeat the last path segment, so "6000302" ends its own path.
        EXPECT_EQ(path.substr(path.rfind('/') + 1), r->uniqueName);
        EXPECT_TRUE(containerPaths.count(containerOf(*r))) << path;
    }
    // Header fields are found by their short name, which the writer needs.
    EXPECT_STREQ(field("StNr").path, "/Vorsatzdat/Vorsatzdaten/StNr");
    EXPECT_EQ(std::string(field("6000302").path), std::string(kAnlEuer801) + "/6000302");
    EXPECT_EQ(std::string(field("6507011").path), "/AVSE/AnlAVSE851/6507011");
    EXPECT_EQ(std::string(field("6517391").path), "/AVSE/AnlAVSE851/6517391");
}

TEST_F(DataTypeTables, HeaderFieldsComeFirstInTheirOrder) {
    const std::vector<std::string> header = {
        "ordNrArt",  "unterfallart", "vorgang", "Erstelldatum", "Erstellzeit", "StNr",   "ID",
        "IDEhefrau", "Zeitraum",     "AbsName", "AbsStr",       "AbsPlz",      "AbsOrt", "Bundesfinanzamtsnummer"};
    for (std::size_t i = 0; i < header.size(); ++i) {
        EXPECT_EQ(fields[i]->uniqueName, header[i]);
        EXPECT_EQ(containerOf(*fields[i]), "/Vorsatzdat/Vorsatzdaten");
    }
    // The field after the fourteen listed ones lies in another container, so a fifteenth header
    // field added at that place would be noticed.
    EXPECT_NE(containerOf(*fields[header.size()]), "/Vorsatzdat/Vorsatzdaten");
}

TEST_F(DataTypeTables, EveryFormatRecordIsUsedByItsFieldsWithItsMark) {
    struct Case {
        const char* label;
        std::int32_t typeCode;
        const char* mark;
        std::size_t fields;
    };
    // The expected counts add up to 860, the size of the whole field table: 725 for N, 104 for T,
    // 8 for D, 2 for J, 3 for Y, 14 for V and 4 for E. A field moved from one format to another
    // changes two of them.
    const Case cases[] = {
        {"N1", 0, "P", 264}, {"N2", 0, "%", 455}, {"N3", 0, "%", 2},  {"N4", 0, "R", 2},   {"N5", 0, "S", 2},
        {"T1", 1, "C", 1},   {"T2", 1, "O", 1},   {"T3", 1, "O", 1},  {"T4", 1, "O", 1},   {"T5", 1, "O", 1},
        {"T6", 1, "C", 1},   {"T7", 1, "C", 2},   {"T8", 1, "O", 1},  {"T9", 1, "C", 2},   {"T10", 1, "C", 65},
        {"T11", 1, "C", 1},  {"T12", 1, "O", 1},  {"T13", 1, "C", 4}, {"T14", 1, "C", 16}, {"T15", 1, "C", 6},
        {"D1", 2, "T", 1},   {"D2", 2, "D", 7},   {"J1", 4, "X", 1},  {"J2", 4, "J", 1},   {"Y1", 5, "Y", 3},
        {"V1", 6, "A", 5},   {"V2", 6, "I", 5},   {"V3", 6, "C", 4},  {"E1", 7, "H", 1},   {"E2", 7, "H", 1},
        {"E3", 7, "H", 1},   {"E4", 7, "H", 1},
    };
    // Both directions are counted: a repeated label shrinks the first map, and two labels on one
    // record shrink the second.
    ASSERT_EQ(recordOf.size(), std::size(cases));
    ASSERT_EQ(labelOf.size(), std::size(cases));  // 32 distinct records
    std::map<std::string, std::size_t> used;
    for (const auto* r : fields) {
        // A field whose format has no label ends the test here with its name, before at() would
        // throw without one.
        ASSERT_TRUE(labelOf.count(r->formatRecord)) << r->uniqueName;
        ++used[labelOf.at(r->formatRecord)];
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(recordOf.count(c.label));
        EXPECT_EQ(used[c.label], c.fields);
        for (const auto* r : fields) {
            if (labelOf.at(r->formatRecord) == c.label) {
                EXPECT_EQ(r->formatTypeCode, c.typeCode) << r->uniqueName;
                EXPECT_STREQ(r->formatKennzeichen, c.mark) << r->uniqueName;
            }
        }
    }
}

TEST_F(DataTypeTables, FormatsThatNameTheirFieldsHaveExactlyThose) {
    // N1, N2 and T10 are left out; they serve 264, 455 and 65 fields and are covered by count. The
    // names stand in table order, which is not always numeric: T14 has 6307305 before 6306705.
    const std::map<std::string, std::vector<std::string>> cases = {
        {"N3", {"6004804", "6304804"}},
        {"N4", {"6607634", "6607635"}},
        {"N5", {"6607636", "6607637"}},
        {"T1", {"ordNrArt"}},
        {"T2", {"unterfallart"}},
        {"T3", {"Erstelldatum"}},
        {"T4", {"Erstellzeit"}},
        {"T5", {"Zeitraum"}},
        {"T6", {"AbsName"}},
        {"T7", {"AbsStr", "6000023"}},
        {"T8", {"AbsPlz"}},
        {"T9", {"AbsOrt", "6000025"}},
        {"T11", {"6000022"}},
        {"T12", {"6000024"}},
        {"T13", {"6000017", "6300001", "6500001", "6600001"}},
        {"T14",
         {"6006705", "6007305", "6007405", "6007505", "6008822", "6008922", "6009022", "6009122", "6307305", "6307405",
          "6307505", "6306705", "6308822", "6308922", "6309022", "6309122"}},
        {"T15", {"6000028", "6000029", "6000030", "6000031", "6000032", "6000033"}},
        {"D1", {"6000302"}},
        {"D2", {"6000303", "6007326", "6007346", "6007366", "6507326", "6507346", "6507366"}},
        {"J1", {"6000021"}},
        {"J2", {"6000502"}},
        {"Y1", {"0100076", "6000019", "6300005"}},
        {"V1", {"StNr", "6000026", "6300002", "6500002", "6600002"}},
        {"V2", {"ID", "IDEhefrau", "6300004", "6500004", "6600004"}},
        {"V3", {"Bundesfinanzamtsnummer", "6300003", "6500003", "6600003"}},
        {"E1", {"vorgang"}},
        {"E2", {"6000602"}},
        {"E3", {"6000603"}},
        {"E4", {"6000604"}},
    };
    std::map<std::string, std::vector<std::string>> actual;
    for (const auto* r : fields) {
        actual[labelOf.at(r->formatRecord)].emplace_back(r->uniqueName);
    }
    for (const auto& [label, names] : cases) {
        // A label that no field uses yields an empty list here and fails the comparison.
        EXPECT_EQ(actual[label], names) << label;
    }
}

TEST_F(DataTypeTables, TypeCodesAndFormatMarksAreDistributedAsCounted) {
    std::map<std::int32_t, int> codes;
    std::map<std::string, int> marks;
    for (const auto* r : fields) {
        ++codes[r->formatTypeCode];
        ++marks[r->formatKennzeichen];
    }
    // These totals follow from the counts per format record: code 0 is 264 + 455 + 2 + 2 + 2 =
    // 725.
    EXPECT_EQ(codes, (std::map<std::int32_t, int>{{0, 725}, {1, 104}, {2, 8}, {4, 2}, {5, 3}, {6, 14}, {7, 4}}));
    // A mark can span several formats and even type codes. "C" has 98 string fields plus the 4
    // fields of V3, which makes 102, and "%" joins N2 and N3 as 455 + 2 = 457.
    const std::map<std::string, int> expectedMarks = {
        {"%", 457}, {"P", 264}, {"C", 102}, {"D", 7}, {"O", 6}, {"A", 5}, {"I", 5},
        {"H", 4},   {"Y", 3},   {"R", 2},   {"S", 2}, {"J", 1}, {"T", 1}, {"X", 1},
    };
    EXPECT_EQ(marks, expectedMarks);
}

TEST_F(DataTypeTables, InsertedMarksOfTheirFieldsOnly) {
    const std::map<std::string, std::vector<std::string>> expected = {
        {"E",
         {"ordNrArt", "unterfallart", "vorgang", "Erstelldatum", "Erstellzeit", "StNr", "ID", "IDEhefrau", "Zeitraum",
          "AbsName", "AbsStr", "AbsPlz", "AbsOrt", "6000026"}},
        {"J", {"Bundesfinanzamtsnummer", "0100070", "0100071", "0100072", "0100073", "0100074", "0100075", "0100076"}},
        {"S", {"6000021"}},
        {"P", {"6000027"}},
    };
    std::map<std::string, std::vector<std::string>> actual;
    std::size_t empty = 0;
    for (const auto* r : fields) {
        // Fields without a mark hold an empty text, not null, and the next line reads the first
        // character.
        ASSERT_NE(r->eingefuegtKennzeichen, nullptr);
        if (*r->eingefuegtKennzeichen == '\0') {
            ++empty;
        } else {
            actual[r->eingefuegtKennzeichen].emplace_back(r->uniqueName);
        }
    }
    EXPECT_EQ(actual, expected);
    // The lists above name 14 + 8 + 1 + 1 = 24 fields, and 24 + 836 gives all 860.
    EXPECT_EQ(empty, 836u);
}

TEST_F(DataTypeTables, MaximumRowsAreOneOr99) {
    std::size_t repeated = 0;
    for (const auto* r : fields) {
        EXPECT_TRUE(r->maxZeile == 1 || r->maxZeile == 99) << r->uniqueName;
        // The comparison adds 1 for each field with 99 rows; the other 525 fields have one row.
        repeated += r->maxZeile == 99;
    }
    EXPECT_EQ(repeated, 335u);
    const std::pair<const char*, std::int32_t> cases[] = {
        {"6000302", 1},  {"6006705", 99}, {"6006706", 99}, {"6006703", 1},  {"6007011", 99}, {"6007013", 1},
        {"6507011", 99}, {"6507013", 1},  {"6507250", 99}, {"6607634", 99}, {"6607635", 1},  {"6600889", 1},
    };
    for (const auto& [name, maxRow] : cases) {
        EXPECT_EQ(field(name).maxZeile, maxRow) << name;
    }
}

TEST_F(DataTypeTables, SpecialBusinessAssetScheduleMirrorsTheAssetSchedule) {
    std::vector<const GeneratedFieldRecord*> source;
    std::vector<const GeneratedFieldRecord*> copy;
    for (const auto* r : fields) {
        // Both containers are collected in table order, so equal positions in the two lists must
        // form a pair.
        if (containerOf(*r) == kAnlV811) {
            source.push_back(r);
        } else if (containerOf(*r) == "/AVSE/AnlAVSE851") {
            copy.push_back(r);
        }
    }
    ASSERT_EQ(source.size(), 179u);
    ASSERT_EQ(copy.size(), 179u);
    // The sizes are asserted first because the loop indexes both lists.
    for (std::size_t i = 0; i < source.size(); ++i) {
        const std::string name = source[i]->uniqueName;
        ASSERT_TRUE(startsWith(name, "60")) << name;
        // The first two digits change and the rest stays: "6007011" becomes "65" + "07011" =
        // "6507011".
        EXPECT_EQ(copy[i]->uniqueName, "65" + name.substr(2));
        // Compares addresses: a pair must share one format record, and an equal copy would fail.
        EXPECT_EQ(copy[i]->formatRecord, source[i]->formatRecord) << name;
        EXPECT_EQ(copy[i]->maxZeile, source[i]->maxZeile) << name;
        EXPECT_EQ(copy[i]->positionCount, source[i]->positionCount) << name;
        // Fields without a position have a null pointer here, so the entry is read just for a
        // count of 1. The copy has its own sachbereich but keeps the kennzahl.
        if (copy[i]->positionCount == 1) {
            EXPECT_STREQ(copy[i]->positions->sachbereich, "56") << name;
            EXPECT_STREQ(copy[i]->positions->kennzahl, source[i]->positions->kennzahl) << name;
        }
    }
    // It lies between the participant groups of the two annexes.
    EXPECT_EQ(containerOf(*fields[copy.front()->internalNumber - 1]), "/AVSE/AVSE_Beteiligter");
    EXPECT_EQ(containerOf(*fields[copy.back()->internalNumber + 1]), "/ER/ER_Beteiligter");
}

TEST_F(DataTypeTables, NumberFormats) {
    struct Case {
        const char* label;
        std::uint8_t sign, zero;
        // The largest lengths agree with the digits: 12 digits, a separator and 2 decimals make
        // 15, and the sign of N1 and N5 makes 16. N3 has 6 + 1 + 2 = 9. The smallest length 4 is
        // one digit, the separator and 2 decimals. N3 is the one row whose checked lengths equal
        // the reported ones.
        std::int32_t digits, checkedMin, minLaenge, checkedMax, maxLaenge;
        const char* upper;
    };
    const Case cases[] = {
        {"N1", 1, 1, 12, -1, 4, -1, 16, ""},      {"N2", 0, 1, 12, -1, 4, -1, 15, ""},
        {"N3", 0, 1, 6, 4, 4, 9, 9, "200000.00"}, {"N4", 0, 0, 12, -1, 4, -1, 15, ""},
        {"N5", 1, 0, 12, -1, 4, -1, 16, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto& f = format<ZahlFormatBeschreibung>(c.label);
        EXPECT_EQ(f.negativeAllowed, c.sign);
        EXPECT_EQ(f.zeroAllowed, c.zero);
        // From here, expectations with a constant hold for all five formats; the others come from
        // the row.
        EXPECT_EQ(f.leadingZerosAllowed, 0);
        EXPECT_EQ(f.digitsBeforePoint, c.digits);
        EXPECT_EQ(f.decimalPlaces, 2);
        EXPECT_EQ(f.decimalPlacesMax, 2);
        EXPECT_EQ(f.checkedMinLength, c.checkedMin);
        EXPECT_EQ(f.minLaenge, c.minLaenge);
        EXPECT_EQ(f.checkedMaxLength, c.checkedMax);
        EXPECT_EQ(f.maxLaenge, c.maxLaenge);
        EXPECT_EQ(f.moneyAmount, 1);
        EXPECT_STREQ(f.minValue, "");
        EXPECT_STREQ(f.maxValue, c.upper);
    }
}

TEST_F(DataTypeTables, StringFormats) {
    struct Case {
        const char* label;
        // Checked and reported lengths are separate columns and may differ: T4 has 999 as its
        // checked maximum but reports 6, and its pattern alone fixes six digits.
        std::int32_t checkedMin, checkedMax, reportedMin, reportedMax;
        // Taken as a whole, the T4 pattern accepts 235959 but not 240000. The T3 pattern limits
        // month and day separately, so 20160231 still matches it.
        const char* pattern;
        // '$Feld$' is compared literally, as the tables hold the text before any field name is put
        // in.
        const char* fehlertext;
    };
    const Case cases[] = {
        {"T1", -1, 1, 1, 1, "S|O",
         "Aktuell werden nur die Werte \"S\" f\xC3\xBCr Steuernummer und \"O\" f\xC3\xBCr Ordnungsbegriff "
         "(Beantragung neuer Steuernummer, sogenannte Neuaufnahme) im Feld '$Feld$' unterst\xC3\xBCtzt."},
        {"T2", 2, 2, 2, 2, "77", "Bei der E\xC3\x9CR ist die Unterfallart 77 im Feld '$Feld$' anzugeben."},
        {"T3", 8, 8, 8, 8, "\\d{4}((0[1-9])|(1[0-2]))((3[0-1])|(2[0-9])|(1[0-9])|(0[1-9]))",
         "Das Erstelldatum ist im Feld '$Feld$' als g\xC3\xBCltiges 8-stelliges Datum im Format JJJJMMTT anzugeben."},
        {"T4", -1, 999, 6, 6, "(2[0-3]|[0-1][0-9])([0-5][0-9]){2}",
         "Die Erstellzeit ist im Feld '$Feld$' als g\xC3\xBCltige 6-stellige Zeitangabe im Format hhmmss anzugeben."},
        {"T5", 4, 4, 4, 4, "[0-9]+",
         "Der Veranlagungszeitraum ist im Feld '$Feld$' als 4-stellige Jahreszahl im Format JJJJ anzugeben."},
        {"T6", -1, 45, 1, 45, "", ""},
        {"T7", -1, 30, 1, 30, "", ""},
        {"T8", -1, 5, 5, 5, "[0-9]{5}",
         "Die Angabe der Absenderangabe \"Postleitzahl\" im Feld '$Feld$' ist 5-stellig numerisch vorzunehmen. "
         "Bei Auslandspostleitzahlen lassen Sie bitte ggf. die Angabe der Postleitzahl in diesem Feld weg und "
         "nehmen Sie die Postleitzahl in die Angabe des Absenderortes mit auf."},
        {"T9", -1, 29, 1, 29, "", ""},
        {"T10", -1, 999, 1, 999, "", ""},
        {"T11", -1, 60, 1, 60, "", ""},
        {"T12", -1, 5, 1, 5, "\\d+", "Das Feld '$Feld$' enth\xC3\xA4lt eine ung\xC3\xBCltige Postleitzahl."},
        {"T13", -1, 25, 1, 25, "", ""},
        {"T14", -1, 120, 1, 120, "", ""},
        {"T15", -1, 55, 1, 55, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto& f = format<StringFormatBeschreibung>(c.label);
        EXPECT_EQ(f.checkedMinLength, c.checkedMin);
        EXPECT_EQ(f.checkedMaxLength, c.checkedMax);
        EXPECT_EQ(f.reportedMinLength, c.reportedMin);
        EXPECT_EQ(f.reportedMaxLength, c.reportedMax);
        EXPECT_STREQ(f.pattern, c.pattern);
        EXPECT_STREQ(f.fehlertext, c.fehlertext);
        EXPECT_EQ(f.lineBreaksAllowed, 0);
        EXPECT_EQ(f.valueIgnored, 0);
    }
}

TEST_F(DataTypeTables, DateYesNoAndPredefinedFormats) {
    // D1 is the format without a year and has check1900 off; D2 includes the year and has it on.
    EXPECT_STREQ(format<DatumFormatBeschreibung>("D1").format, "dd.MM.");
    EXPECT_EQ(format<DatumFormatBeschreibung>("D1").check1900, 0);
    EXPECT_STREQ(format<DatumFormatBeschreibung>("D2").format, "dd.MM.yyyy");
    EXPECT_EQ(format<DatumFormatBeschreibung>("D2").check1900, 1);
    EXPECT_EQ(format<DatumFormatBeschreibung>("D1").partialKnowledge, 0);
    EXPECT_EQ(format<DatumFormatBeschreibung>("D2").partialKnowledge, 0);
    EXPECT_STREQ(format<JaFormatBeschreibung>("J1").wertWahr, "X");
    EXPECT_STREQ(format<JaFormatBeschreibung>("J2").wertWahr, "1");
    EXPECT_STREQ(format<JaNeinFormatBeschreibung>("Y1").wertWahr, "1");
    EXPECT_STREQ(format<JaNeinFormatBeschreibung>("Y1").wertFalsch, "2");
    // Minimum and maximum length are the same number in each row, so these formats have one fixed
    // length.
    const std::tuple<const char*, std::int32_t, const char*> predefined[] = {
        {"V1", 13, "Steuernummer"}, {"V2", 11, "IDNr"}, {"V3", 4, "Bundesfinanzamtsnummer"}};
    for (const auto& [label, length, type] : predefined) {
        const auto& f = format<VordefiniertFormatBeschreibung>(label);
        EXPECT_EQ(f.minLength, length) << label;
        EXPECT_EQ(f.maxLength, length) << label;
        EXPECT_STREQ(f.typeName, type) << label;
    }
}

TEST_F(DataTypeTables, EnumerationFormats) {
    const auto& e1 = format<EnumerationFormatBeschreibung>("E1");
    EXPECT_STREQ(e1.fehlertext, "Bei der E\xC3\x9CR ist im Feld '$Feld$' nur der Wert \"01\" zul\xC3\xA4ssig.");
    EXPECT_EQ(textList(e1.codes), (std::vector<std::string>{"01"}));
    EXPECT_EQ(textList(e1.displayTexts), (std::vector<std::string>{"Veranlagung"}));

    const auto& e2 = format<EnumerationFormatBeschreibung>("E2");
    EXPECT_STREQ(e2.fehlertext,
                 "Im Feld '$Feld$' wurde ein ung\xC3\xBCltiger Wert f\xC3\xBCr die Rechtsform des Unternehmens "
                 "eingetragen.");
    const std::vector<std::string> codes = textList(e2.codes);
    const std::vector<std::string> texts = textList(e2.displayTexts);
    // The order is part of the expectation and is not numeric. Display texts are a parallel list,
    // so an entry moved in one list alone would pair codes with wrong texts.
    EXPECT_EQ(codes, (std::vector<std::string>{"31", "25", "26", "49", "14", "20", "91", "92", "36", "28", "81",
                                               "27", "35", "23", "24", "11", "22", "32", "41", "13", "43", "61",
                                               "21", "72", "82", "74", "16", "44", "45", "90", "59", "83", "39",
                                               "73", "19", "29", "79", "12", "15", "71", "37", "51", "42"}));
    // Asserted because the checks below index up to 42. They sample entries 0, 23, 37 and 42,
    // which stand beside the codes "31", "72", "12" and "42".
    ASSERT_EQ(texts.size(), 43u);
    EXPECT_EQ(texts[0], "Aktiengesellschaft");
    // The literal is split after the escape because a hex escape takes in every hex digit that
    // follows, and the "f" of the next letters is one. The "e" after \x9F further down needs the
    // same split.
    EXPECT_EQ(texts[23],
              "\xC3\x96"
              "ffentliche oder unter Staatsaufsicht stehende Sparkasse");
    EXPECT_EQ(texts[37],
              "Sonstige(r) Einzelgewerbetreibende(r) (au\xC3\x9F"
              "er Hausgewerbetreibende oder "
              "gleichgestellte Person nach dem Heimarbeitergesetz)");
    EXPECT_EQ(texts[42],
              "Zentralkasse, die Kredite ausschlie\xC3\x9Flich an ihre Mitglieder gew\xC3\xA4hrt und "
              "sich auf genossenschaftliche Aufgaben beschr\xC3\xA4nkt");

    // E3 and E4 share this message, though their codes stand in different orders.
    const char* const choose =
        "Bitte w\xC3\xA4hlen Sie im Feld '$Feld$' einen zul\xC3\xA4ssigen Wert aus. "
        "Es sind die Werte \"1\", \"2\" und \"3\" erlaubt.";
    const auto& e3 = format<EnumerationFormatBeschreibung>("E3");
    EXPECT_STREQ(e3.fehlertext, choose);
    // The codes follow the alphabetical order of their display texts, so "2" for Gewerbebetrieb
    // comes before "1".
    EXPECT_EQ(textList(e3.codes), (std::vector<std::string>{"2", "1", "3"}));
    EXPECT_EQ(textList(e3.displayTexts),
              (std::vector<std::string>{"Gewerbebetrieb", "Land- und Forstwirtschaft", "Selbst\xC3\xA4ndige Arbeit"}));
    const auto& e4 = format<EnumerationFormatBeschreibung>("E4");
    EXPECT_STREQ(e4.fehlertext, choose);
    EXPECT_EQ(textList(e4.codes), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(textList(e4.displayTexts),
              (std::vector<std::string>{"Beide Ehegatten/Lebenspartner(innen)", "Ehefrau/Lebenspartner(in) B",
                                        "Steuerpflichtige Person/Ehemann/Lebenspartner(in) A/Gesellschaft/"
                                        "K\xC3\xB6rperschaft"}));
    for (const char* label : {"E1", "E2", "E3", "E4"}) {
        const auto& e = format<EnumerationFormatBeschreibung>(label);
        EXPECT_EQ(e.columnNames, nullptr) << label;
        EXPECT_EQ(e.columnTexts, nullptr) << label;
        EXPECT_STREQ(e.sValue, "") << label;
    }
}

TEST_F(DataTypeTables, ContainersAreDataPartsAndTheirGroups) {
    ASSERT_EQ(containers.size(), 81u);
    std::vector<std::string> dataParts;
    std::set<std::string> seen;
    for (const auto* c : containers) {
        const std::string path = c->path;
        // The search starts behind the leading slash: "/SE" has no further slash and is a data
        // part, while "/ER/Minderbetraege" has one and is a group.
        const bool dataPart = path.find('/', 1) == std::string::npos;
        SCOPED_TRACE(path);
        if (dataPart) {
            dataParts.push_back(path);
        } else {
            // Paths are added to the set at the end of each pass, so a parent is found here only
            // if its row came earlier.
            EXPECT_TRUE(seen.count(path.substr(0, path.rfind('/')))) << "parent listed later";
        }
        EXPECT_EQ(c->maxIndex, dataPart ? 1 : 0);
        // Applies to the three data parts themselves; the groups below them have -1 like all other
        // containers.
        const bool instances = path == "/SE" || path == "/AVSE" || path == "/ER";
        EXPECT_EQ(c->maxUsb, instances ? 99999 : -1);
        EXPECT_STREQ(c->indexFieldNames, "");
        EXPECT_STREQ(c->usbIndexFieldPath, "");
        EXPECT_EQ(c->annotations, nullptr);
        seen.insert(path);
    }
    // The table also lists "/ESt1A", which is not among the data parts whose run lists
    // R_ravo_77_2016 visits.
    EXPECT_EQ(dataParts,
              (std::vector<std::string>{"/Vorsatzdat", "/ESt1A", "/EUER", "/AVEUER", "/SZE", "/SE", "/AVSE", "/ER"}));
    EXPECT_TRUE(seen.count(std::string(kAnlEuer801) + "/Sachbereich15"));
    EXPECT_TRUE(seen.count("/SE/SE_Erg\xC3\xA4nzende_Angaben"));
    EXPECT_TRUE(seen.count("/ER/Minderbetraege/Summenfelder"));

    // The record behind the last container is the end record that stopped the fixture's loop.
    const GeneratedContainerRecord& end = ravo_77_2016::containerTable()[containers.size()];
    EXPECT_EQ(end.path, nullptr);
    EXPECT_EQ(end.maxIndex, -1);
    EXPECT_EQ(end.maxUsb, -1);
    EXPECT_EQ(end.indexFieldNames, nullptr);
    EXPECT_EQ(end.usbIndexFieldPath, nullptr);
}

TEST_F(DataTypeTables, FieldsOfInstanceDataPartsAreTheirsOnly) {
    // The sub-area maximum of a field is that of its data part; count the
    // fields below the data parts that give one.
    std::map<std::string, std::int32_t> maxUsbOfPart;
    for (const auto* c : containers) {
        const std::string path = c->path;
        if (path.find('/', 1) == std::string::npos) {
            maxUsbOfPart[path] = c->maxUsb;
        }
    }
    std::map<std::string, int> perPart;
    for (const auto* r : fields) {
        const std::string path = r->path;
        // Keeps the first path segment with its slash: "/AVSE/AnlAVSE851/6507011" gives "/AVSE".
        const std::string part = path.substr(0, path.find('/', 1));
        // Asserted because at() on the next line would throw for a part without a container row.
        ASSERT_TRUE(maxUsbOfPart.count(part)) << path;
        if (maxUsbOfPart.at(part) == 99999) {
            ++perPart[part];
        }
    }
    // The 183 fields of "/AVSE" are the 179 of the mirrored schedule and four more.
    EXPECT_EQ(perPart, (std::map<std::string, int>{{"/SE", 116}, {"/AVSE", 183}, {"/ER", 197}}));
}

TEST_F(DataTypeTables, PositionEntries) {
    std::map<std::string, int> perSachbereich;
    std::size_t placed = 0;
    for (const auto* r : fields) {
        SCOPED_TRACE(r->uniqueName);
        if (r->positionCount == 0) {
            // A count of zero must go with a null pointer, so code may test either one.
            EXPECT_EQ(r->positions, nullptr);
            continue;
        }
        ASSERT_EQ(r->positionCount, 1);
        ++placed;
        // A field with a position has a single row; none of the 335 fields with 99 rows has a
        // position entry.
        EXPECT_EQ(r->maxZeile, 1);
        for (std::int32_t index : r->positions->indices) {
            EXPECT_EQ(index, -1);
        }
        ++perSachbereich[r->positions->sachbereich];
    }
    EXPECT_EQ(placed, 458u);
    // The groups add up to the 458 placed fields counted above, so each placed field falls under
    // one of these thirteen keys.
    EXPECT_EQ(perSachbereich, (std::map<std::string, int>{{"15", 7},
                                                          {"20", 11},
                                                          {"25", 61},
                                                          {"27", 11},
                                                          {"29", 2},
                                                          {"40", 91},
                                                          {"41", 9},
                                                          {"50", 4},
                                                          {"51", 10},
                                                          {"52", 58},
                                                          {"53", 11},
                                                          {"55", 89},
                                                          {"56", 94}}));
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"6000302", "15", "131"}, {"6000604", "15", "104"}, {"6000101", "20", "111"}, {"6001401", "25", "190"},
        {"6007502", "25", "182"}, {"6006701", "29", "123"}, {"6017406", "40", "474"}, {"6013802", "41", "332"},
        {"6300001", "50", "010"}, {"6307202", "52", "219"}, {"6500001", "56", "010"}, {"6507013", "56", "100"},
        {"6517406", "56", "474"}, {"6607635", "55", "481"}, {"6600889", "55", "889"},
    };
    for (const auto& [name, sachbereich, kennzahl] : cases) {
        const GeneratedFieldRecord& r = field(name);
        ASSERT_EQ(r.positionCount, 1) << name;
        EXPECT_STREQ(r.positions->sachbereich, sachbereich) << name;
        EXPECT_STREQ(r.positions->kennzahl, kennzahl) << name;
    }
    // Samples of fields without a position, among them the repeated 6007011 and its counterpart
    // 6507011.
    for (const char* name : {"StNr", "0100070", "6000026", "6000602", "6007011", "6507011", "6300003"}) {
        EXPECT_EQ(field(name).positionCount, 0) << name;
    }
}

TEST_F(DataTypeTables, FormLines) {
    const std::set<std::string> withoutLines = {"/Vorsatzdat/Vorsatzdaten", "/ESt1A/Allgemeine_Angaben",
                                                "/EUER/Signatur", "/EUER/MitwirkungSteuererklaerung"};
    std::size_t lined = 0;
    for (const auto* r : fields) {
        ASSERT_NE(r->vordruckZeilennummer, nullptr);
        const bool empty = *r->vordruckZeilennummer == '\0';
        lined += !empty;
        // An empty line number is expected for the fields of the four containers and for 6000026
        // alone. The comparison works both ways, so a missing number and an unexpected one both
        // fail.
        const bool expectEmpty = withoutLines.count(containerOf(*r)) || std::string(r->uniqueName) == "6000026";
        EXPECT_EQ(empty, expectEmpty) << r->uniqueName;
    }
    // The remaining 29 of the 860 fields have no line number.
    EXPECT_EQ(lined, 831u);
    const std::pair<const char*, const char*> cases[] = {
        {"6000016", "1"},
        {"6000011", "2"},
        {"6000025", "2"},
        {"6000027", "3"},
        {"6000303", "4"},
        {"6000604", "8"},
        {"6000101", "11"},
        {"6002101", "30"},
        {"6007003", "82a"},
        {"6007004", "82b"},
        {"6007508", "75"},
        {"6009124", "93"},
        {"6007011", "3"},
        {"6007226", "9"},
        {"6007250", "9"},
        {"6017399", "19"},
        {"6013901", "26"},
        {"6304002", "53"},
        {"6307507", "75"},
        {"6307508", "75"},
        {"6607244", "9"},
        {"6607226", "9"},
        {"6607627", "28"},
        {"6600889", "39"},
        // The special business asset schedule: +3 up to line 13, +7 from line 14.
        {"6507011", "6"},
        {"6507226", "12"},
        {"6507372", "16"},
        {"6507381", "21"},
        {"6517399", "26"},
        {"6507519", "29"},
    };
    for (const auto& [name, line] : cases) {
        EXPECT_STREQ(field(name).vordruckZeilennummer, line) << name;
    }
}

TEST_F(DataTypeTables, ColumnsThatAreTheSameForEveryField) {
    for (const auto* r : fields) {
        SCOPED_TRACE(r->uniqueName);
        // The one column here with an exception: a single field is expected to have 1.
        EXPECT_EQ(r->transientField, std::string(r->uniqueName) == "Bundesfinanzamtsnummer" ? 1 : 0);
        EXPECT_STREQ(r->sonderdruck, "");
        EXPECT_EQ(r->explicitlyMandatory, 0);
        EXPECT_EQ(r->indexFieldRequired4SbKzQuery, nullptr);
        EXPECT_EQ(r->indexField, 0);
        EXPECT_EQ(r->hierarchyLevel4UsbMapping, -1);
        EXPECT_EQ(r->sbKzRepetition1Count, 0);
        EXPECT_EQ(r->sbKzRepetition1, nullptr);
        EXPECT_STREQ(r->customErrorMessageForRequired, "");
        EXPECT_EQ(r->annotations, nullptr);
        // strlen on the next line needs a non-null text; each mark is exactly one character.
        ASSERT_NE(r->formatKennzeichen, nullptr);
        EXPECT_EQ(std::strlen(r->formatKennzeichen), 1u);
    }
}

TEST_F(DataTypeTables, LegalCodePointRanges) {
    // Both ends belong to a range, so 0x0A to 0x0A admits one code point. The ranges ascend
    // without overlap, and what lies between them is left out, for example the tab 0x09 and 0xA4.
    const std::pair<std::uint32_t, std::uint32_t> expected[] = {
        {0x0A, 0x0A},   {0x0D, 0x0D},   {0x20, 0x7E},   {0xA1, 0xA3},     {0xA5, 0xA5}, {0xA7, 0xA7},
        {0xAA, 0xAC},   {0xAE, 0xB3},   {0xB5, 0xB5},   {0xB9, 0xBB},     {0xBF, 0xFF}, {0x152, 0x153},
        {0x160, 0x161}, {0x178, 0x178}, {0x17D, 0x17E}, {0x20AC, 0x20AC},
    };
    // Asserted first so that the loop does not read past the table. The constructor of
    // Meta_ravo_77_2016 computes its end pointer from the same count.
    ASSERT_EQ(ravo_77_2016::legalCodePointRangeCount(), std::size(expected));
    const auto* ranges = ravo_77_2016::legalCodePointRanges();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(ranges[i].first, expected[i].first) << i;
        EXPECT_EQ(ranges[i].last, expected[i].second) << i;
    }
}
