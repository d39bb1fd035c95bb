// Field names kept across readings: a reading with a cache asks the metadata
// only for the field numbers that no earlier reading with the same metadata
// met, and reads and warns exactly as a reading without one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "io/ErklaerungssteuerReader.h"
#include "io/FeldNamenCache.h"
#include "plugin/model/ZALErklDaten.h"
#include "reader_test_support.h"

namespace {

using namespace reader_test;
using ravo::zal2::ErklaerungssteuerReader;
using ravo::zal2::FeldNamenCache;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

// A known field, one the data type does not know, and one it knows without
// a path name, each twice.
const std::string kFelder =
    "<Feld nr=\"6000026\" index=\"1\" lfdNr=\"1\" wert=\"5\"/>"
    "<Feld nr=\"1234567\" index=\"1\" lfdNr=\"1\" wert=\"6\"/>"
    "<Feld nr=\"0100099\" index=\"1\" lfdNr=\"1\" wert=\"7\"/>"
    "<Feld nr=\"6000026\" index=\"2\" lfdNr=\"1\" wert=\"8\"/>"
    "<Feld nr=\"1234567\" index=\"2\" lfdNr=\"1\" wert=\"9\"/>"
    "<Feld nr=\"0100099\" index=\"2\" lfdNr=\"1\" wert=\"10\"/>";

struct Reading {
    std::uint32_t code = 0;
    std::vector<std::string> felder;
    std::vector<std::string> warnings;
    std::vector<std::string> asked;  // the metadata queries of the reading
};

class FeldNamenCacheTest : public ReaderFixture {
protected:
    Reading read(FeldNamenCache* cache, const FakeDatenart& metadata, std::uint32_t mode = 0) {
        ravo::zal2::ZALErklDaten target;
        ErklaerungssteuerReader r(nullptr, cache);
        ravo::host::hostLogger().clear();
        metadata.asked.clear();
        Reading reading;
        reading.code = r.readErklXmlDaten(target, mode, declaration(kFelder), &metadata);
        reading.felder = feldwerte(target);
        reading.warnings = warnings();
        reading.asked = metadata.asked;
        return reading;
    }
};

TEST_F(FeldNamenCacheTest, LaterReadingsAskNothingAndReadTheSame) {
    const Reading without = read(nullptr, meta);
    ASSERT_EQ(without.code, 0u);
    ASSERT_THAT(without.asked, Contains("MetaFeld:6000026"));

    FeldNamenCache cache;
    const Reading first = read(&cache, meta);
    const Reading second = read(&cache, meta);
    for (const Reading* reading : {&first, &second}) {
        EXPECT_EQ(reading->code, 0u);
        EXPECT_EQ(reading->felder, without.felder);
        EXPECT_EQ(reading->warnings, without.warnings);
    }
    EXPECT_EQ(first.asked, without.asked);
    EXPECT_THAT(second.asked, IsEmpty());
    // The unknown and the path-less field still warn in every reading.
    EXPECT_THAT(second.warnings, Contains(::testing::HasSubstr("Feld 1234567 unbekannt")));
    EXPECT_THAT(second.warnings, Contains(::testing::HasSubstr("Feldwert-Typ vom Feld 0100099 unbekannt")));
}

TEST_F(FeldNamenCacheTest, AnswersOnlyForTheMetadataItFirstServed) {
    FakeDatenart other;
    other.addFeld("6000026", "/EUER/Andere/6000026");

    FeldNamenCache cache;
    ASSERT_EQ(read(&cache, meta).code, 0u);
    const Reading withOther = read(&cache, other);
    EXPECT_EQ(withOther.code, 0u);
    EXPECT_THAT(withOther.asked, Contains("MetaFeld:6000026"));
    EXPECT_THAT(withOther.felder, Contains("/EUER/Andere/6000026[1,1]=5"));
    EXPECT_THAT(withOther.felder, Not(Contains("/EUER/AnlEÜR801/6000026[1,1]=5")));

    // What the other metadata said was not kept for the first.
    const Reading again = read(&cache, meta);
    EXPECT_THAT(again.asked, IsEmpty());
    EXPECT_THAT(again.felder, Contains("/EUER/AnlEÜR801/6000026[1,1]=5"));
}

}  // namespace
