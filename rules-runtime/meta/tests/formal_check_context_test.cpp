/*
 * Checks how a formal error gets from a check context to the result collector. A context bundles
 * the value under test with the field, the collector, the suppression flag and the data object
 * that knows field paths. Reporting first puts the field's path into the message and then submits
 * it, and the numeric result depends on the error key alone. The fixture supplies a recording
 * collector and a fake data object, so that findings and path lookups can be compared exactly. The
 * last tests cover the catalogue texts and the defaults a format inherits from its interface.
 */
#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/meta/IFormatDefinition.h"

#include "testing/FakeRuntime.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kavrelrules_54_0 {
namespace {

using runtime_test::FakeDaten;
using runtime_test::Finding;
using runtime_test::RecordingErgebnis;
using runtime_test::TestIdentifier;

class FormalCheckContextTest : public ::testing::Test {
protected:
    // Registers the path that the placeholder tests expect in their messages. A test that needs
    // another path overwrites it with a further setPfad call.
    FormalCheckContextTest() { daten.setPfad(field, "/[]/6000302[1]"); }

    // The context is given the fixture's own field, collector and data object, so it must not
    // outlive the fixture. The three null pointers are the display options, the tax number
    // defaults and the logger, none of which these tests need.
    FormalCheckContext context(std::string value, bool suppressed = false) {
        return FormalCheckContext(std::move(value), field, &ergebnis, suppressed, nullptr, nullptr, nullptr, &daten);
    }

    TestIdentifier field{"6000302", {1, 1}};
    FakeDaten daten;
    RecordingErgebnis ergebnis;
};

TEST_F(FormalCheckContextTest, ReportPutsThePathIntoTheMessageAndAnswersByKey) {
    // Runs both known outcomes with and without suppression. The result follows the key:
    // "testIDNummer" gives 2 and the other keys here give 1, whether or not a finding is recorded.
    const struct {
        const char* key;
        bool suppressed;
        std::int32_t result;
        bool reported;
    } cases[] = {
        {"wertZuLang", false, 1, true},   {"wertZuLang", true, 1, false},    {"testIDNummer", false, 2, true},
        {"testIDNummer", true, 2, false}, {"testIDNummer ", false, 1, true},  // compared byte for byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.suppressed ? " suppressed" : ""));
        // The collector is shared by all rows, so a finding left from the previous row would break
        // both the exact comparison and the emptiness check below.
        ergebnis.findings.clear();
        const std::int32_t result =
            reportFormalError(c.key, "Das Feld '$<fieldName>$' ist zu lang.", context("x", c.suppressed));
        EXPECT_EQ(result, c.result);
        if (c.reported) {
            EXPECT_EQ(ergebnis.findings,
                      (std::vector<Finding>{{"Fehler", "formalePruefung", c.key, runtime_test::keyOf(field),
                                             "Das Feld '$/[]/6000302[1]$' ist zu lang."}}));
        } else {
            EXPECT_TRUE(ergebnis.findings.empty());
        }
    }
}

TEST_F(FormalCheckContextTest, SubmitLeavesTheMessageAsGiven) {
    EXPECT_EQ(submitFormalError(&ergebnis, "k", field, "<fieldName> bleibt", false), 1);
    ASSERT_EQ(ergebnis.findings.size(), 1u);
    EXPECT_EQ(ergebnis.findings[0].message, "<fieldName> bleibt");
    // Submitting formats no path. Replacing the placeholder belongs to the reporting step before
    // it, so a caller that submits directly must pass a finished message.
    EXPECT_EQ(daten.formatPfadCalls, 0);
    // Without a collector there is nothing to hand the finding to; the result stays.
    EXPECT_EQ(submitFormalError(nullptr, "testIDNummer", field, "m", false), 2);
}

TEST_F(FormalCheckContextTest, FieldNamePlaceholderIsReplacedEverywhereWithoutRescanning) {
    // The path is itself the placeholder here. If inserted text were searched again, the
    // replacement would find its own output and never come to an end.
    daten.setPfad(field, "<fieldName>");
    EXPECT_EQ(replaceFieldNamePlaceholder("<fieldName> und <fieldName>", &daten, field), "<fieldName> und <fieldName>");
    daten.setPfad(field, "P");
    EXPECT_EQ(replaceFieldNamePlaceholder("a<fieldName>b<fieldName>", &daten, field), "aPbP");
    EXPECT_EQ(replaceFieldNamePlaceholder("kein Platzhalter", &daten, field), "kein Platzhalter");
    // Without a data object the path is empty, and there is no failure.
    EXPECT_EQ(formatFieldPath(nullptr, field), "");
}

TEST_F(FormalCheckContextTest, FeldWertPlaceholders) {
    // The value is inserted first and the field path second. In the third row "[$Feld.Wert$]"
    // becomes "[$Feld$]", which the second step then turns into "[$/[]/6000302[1]$]".
    const struct {
        const char* label;
        const char* text;
        const char* value;
        const char* expected;
    } cases[] = {
        {"both", "Wert $Feld.Wert$ in $Feld$", "12", "Wert 12 in $/[]/6000302[1]$"},
        {"every occurrence", "$Feld$/$Feld$", "v", "$/[]/6000302[1]$/$/[]/6000302[1]$"},
        // The second step scans the whole result of the first.
        {"value holding the field placeholder", "[$Feld.Wert$]", "$Feld$", "[$/[]/6000302[1]$]"},
        {"none", "nichts", "v", "nichts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both overloads must agree: one takes the parts singly, the other reads them from a
        // context.
        EXPECT_EQ(expandFeldWertPlaceholder(c.text, &daten, field, c.value), c.expected);
        EXPECT_EQ(expandFeldWertPlaceholder(c.text, context(c.value)), c.expected);
    }
}

TEST_F(FormalCheckContextTest, CopyWithAnotherValueKeepsEverythingElse) {
    const FormalCheckContext original = context("alt", true);
    const FormalCheckContext copy = original.withWert("neu");
    // The original keeps its value, so a check can derive a context for a part of the value and go
    // on using the first one.
    EXPECT_EQ(original.getWert(), "alt");
    EXPECT_EQ(copy.getWert(), "neu");
    // Compares addresses, since the copy refers to the same field object as the original and does
    // not own one.
    EXPECT_EQ(&copy.getIdentifier(), &field);
    EXPECT_EQ(copy.getErgebnis(), &ergebnis);
    EXPECT_TRUE(copy.isReportSuppressed());
    EXPECT_EQ(copy.getDaten(), &daten);
    EXPECT_EQ(copy.getDarstellungsOptionen(), nullptr);
    EXPECT_EQ(copy.getDefdatenSteuernummer(), nullptr);
    EXPECT_EQ(copy.getLogger(), nullptr);
}

TEST(FormalErrorTexts, ComeFromTheCatalogue) {
    EXPECT_EQ(formalErrorText(0), "");
    EXPECT_EQ(formalErrorText(94), "'$<fieldName>$': Das Feld muss angegeben werden.");
    EXPECT_EQ(formalErrorTextFor("ungueltigeIBAN", 0), "");
    EXPECT_FALSE(formalErrorTextFor("ungueltigeIBAN", 601).empty());
    try {
        (void)formalErrorText(98);
        FAIL() << "an unknown id must fail";
    } catch (const std::runtime_error& e) {
        // The message ends with a line break, which belongs to the text and is compared with it.
        EXPECT_STREQ(e.what(), "Unbekannte fehlerId '98'\n");
    }
}

// A format that answers one key and leaves the rest to the interface.
class OneKeyFormat final : public IFormatDefinition {
public:
    std::int32_t validate(FormalCheckContext&, IMetaDataValidierung*) const override { return 0; }
    const boost::any& getWert(const std::string& key) const override {
        // Both branches are lvalues of the same type, so the returned reference is bound to a
        // member or to the interface's own object and not to a temporary. A branch that produced a
        // temporary would leave the caller with a dangling reference.
        return key == "Feldtyp" ? feldtyp_ : IFormatDefinition::getWert(key);
    }
    std::string getMuster(const kavrelrules_54_0::IMetaDataValidierung&,
                          const kavrelrules_54_0::DarstellungsInformation&) const override {
        return {};
    }
    std::int32_t getTypCode() const override { return FORMAT_TYP_STRING; }
    // The sign of the result gives the order, by plain comparison of the characters.
    std::int32_t compare(const std::string& a, const std::string& b) const override { return a.compare(b); }

private:
    boost::any feldtyp_ = std::string("String");
};

TEST(FormatDefinition, UnansweredKeysGiveOneStableEmptyValueAndOutputIsUnchanged) {
    const OneKeyFormat format;
    EXPECT_EQ(boost::any_cast<std::string>(format.getWert("Feldtyp")), "String");
    const boost::any& empty = format.getWert("MaxLaenge");
    EXPECT_TRUE(empty.empty());
    // Two different unknown keys give the same object, so callers may hold the reference for
    // longer than one call.
    EXPECT_EQ(&format.getWert("gibt es nicht"), &empty);
    // The text contains a grouping point and a decimal comma, so a conversion that treated it as a
    // number would show.
    EXPECT_EQ(format.convertForOutput("1.234,5", nullptr, true, nullptr), "1.234,5");
    EXPECT_EQ(format.convertForOutput("", nullptr, false, nullptr), "");
}

}  // namespace
}  // namespace kavrelrules_54_0
