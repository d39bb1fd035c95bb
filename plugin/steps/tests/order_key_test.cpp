/*
 * Pins down the string that EUEROrdnungsmerkmal builds from a declaration block, and the log lines
 * it writes when a part is missing. The fixture registers the field for the kind of business in
 * fake metadata, block() makes the input and build() returns the resulting key. Table rows go
 * through both and are compared by key and log; two single tests cover a value stored at other
 * indices and a field the metadata does not know.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "testing/ModelTestSupport.h"
#include "plugin/steps/OrderKey.h"
#include "plugin/steps/ProcessingStep.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "testing/FakeMetadata.h"
#include "testing/TestNames.h"

using model_test::Line;
using model_test::loggedLines;
using ravo::euer::EUEROrdnungsmerkmal;
using ravo::zal2::ProcessingContext;
using ravo::zal2::ZALErklDaten;
using ravo::zal2::ZALIdentifier;

namespace {

const std::string kPfadArt = "/EUER/AnlEÜR801/6000017";
const std::string kTextEmpfaenger = "Ordnungsmerkmal: Kein Empfaenger angegeben";
const std::string kTextArt = "Ordnungsmerkmal: Art des Betriebs nicht angegeben";
const std::string kTextZeitraum = "Ordnungsmerkmal: Zeitraum ist nicht 4 Zeichen lang";
const std::string kTextTele = "Ordnungsmerkmal: Telenummer wurde nicht generiert";

class OrderKeyTest : public model_test::LoggerFixture {
protected:
    void SetUp() override {
        LoggerFixture::SetUp();
        meta.addFeld("6000017", kPfadArt);
    }

    ZALErklDaten block(const std::string& empfaenger, const std::string& art, const std::string& zeitraum,
                       const std::string& teleNummer) {
        ZALErklDaten b;
        b.setNutzdatenTicket("T-1");
        b.setEmpfaenger(empfaenger);
        // An empty art adds no value at all, so the block lacks the field instead of holding an
        // empty text.
        if (!art.empty()) {
            const ZALIdentifier feld(kPfadArt, false);
            b.addWert(&feld, art);
        }
        b.setZeitraum(zeitraum);
        b.setTeleNummer(teleNummer);
        return b;
    }

    std::string build(const ZALErklDaten& b) {
        // Starts non-empty so that an expected "" proves the builder cleared the key; left
        // untouched, it would come back as "vorher".
        std::string key = "vorher";
        EUEROrdnungsmerkmal(meta).buildOrdnungsmerkmal(key, nullptr, b, context);
        return key;
    }

    meta_test::FakeDatenart meta;
    ProcessingContext context{nullptr, nullptr};
};

struct KeyCase {
    std::string empfaenger;
    std::string art;
    std::string zeitraum;
    std::string teleNummer;
    std::string expectedKey;
    std::vector<Line> log;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << "'" << c.empfaenger << "' '" << c.art << "' '" << c.zeitraum << "' '" << c.teleNummer << "'";
}

class OrderKeyCases : public OrderKeyTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(OrderKeyCases, JoinsReceiverKindPeriodAndTeleNummer) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(build(block(c.empfaenger, c.art, c.zeitraum, c.teleNummer)), c.expectedKey);
    EXPECT_EQ(loggedLines(), c.log);
}

// First row: "2613", "MLLR" from "Müller GmbH", "16" from 2016 and "A7K" join to 2613MLLR16A7K.
// "Bo" is too short for four letters, so X fills it up to BOXX. One missing part is enough for an
// empty key, yet the checks go on, so the last row logs four lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderKeyCases,
    ::testing::Values(
        // Receiver, four normalised letters, the period's last two digits, TeleNummer.
        KeyCase{"2613", "Müller GmbH", "2016", "A7K", "2613MLLR16A7K", {}},
        KeyCase{"9198", "Schmidt & Partner", "2016", "3Z9", "9198YMDT163Z9", {}},
        KeyCase{"2613", "Bo", "1999", "111", "2613BOXX99111", {}},
        // Parts are taken as they stand: their form is not tested.
        KeyCase{" 2613", "Wagner", "2016", "AB", " 2613WNRE16AB", {}},
        // Each missing part writes its own line, in the order of the parts.
        KeyCase{"2613", "Müller GmbH", "16", "A7K", "", {{4, kTextZeitraum}}},
        KeyCase{"2613", "Müller GmbH", "20160", "A7K", "", {{4, kTextZeitraum}}},
        KeyCase{"", "Müller GmbH", "2016", "", "", {{4, kTextEmpfaenger}, {4, kTextTele}}},
        KeyCase{"2613", "", "2016", "A7K", "", {{4, kTextArt}}},
        KeyCase{"", "", "", "", "", {{4, kTextEmpfaenger}, {4, kTextArt}, {4, kTextZeitraum}, {4, kTextTele}}}),
    [](const auto& info) {
        return testnames::from(info.param.empfaenger, info.param.art, info.param.zeitraum, info.param.teleNummer);
    });

// The value is present, but at indices 1, 2. The builder must treat the kind as missing and not
// fall back to another line.
TEST_F(OrderKeyTest, ReadsKindOfBusinessOnlyAtIndicesOneOne) {
    ZALErklDaten b = block("2613", "", "2016", "A7K");
    const ZALIdentifier zweiteZeile(kPfadArt, std::vector<int>{1, 2});
    b.addWert(&zweiteZeile, "Müller GmbH");
    EXPECT_EQ(build(b), "");
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{4, kTextArt}}));
}

// With the field removed, the lookup throws instead of logging the kind as missing. The empty
// receiver makes the order visible: its line is already written when the exception leaves.
TEST_F(OrderKeyTest, FieldUnknownToMetadataThrowsAfterEarlierChecks) {
    meta.removeFeld("6000017");
    const ZALErklDaten b = block("", "", "2016", "A7K");
    EXPECT_THROW(build(b), std::runtime_error);
    // The receiver is checked before the field is resolved.
    EXPECT_EQ(loggedLines(), (std::vector<Line>{{4, kTextEmpfaenger}}));
}

}  // namespace
