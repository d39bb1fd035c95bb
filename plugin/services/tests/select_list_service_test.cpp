// The select-list service over a small data-type metadata: one field by key,
// every field, the order and the keys of the lists, escaping, and the codes
// of the answers, judged by what the service itself wrote.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin/services/SelectListService.h"
#include "ravo/host/HostObjects.h"
#include "rules-runtime/meta/IKXValidator.h"
#include "testing/CheckTestSupport.h"
#include "testing/FakeMetadata.h"
#include "testing/MetaValidator.h"

namespace {

using check_test::CheckFixture;
using check_test::loggedLines;
using ravo::zal2::SelectListService;
using ::testing::Contains;

constexpr std::uint32_t kOk = 0;
constexpr std::uint32_t kFailure = 610001001;
constexpr std::uint32_t kKeineDaten = 610001008;
constexpr std::uint32_t kInternerFehler = 610001032;
const std::string kNs = ravo::zal2::kSelectListNamespace;
const char* const kOffen = "NichtAbgeschlosseneEnumeration";
const char* const kKeineListen = "Keine Auswahllisten-Daten fuer die angegebene Datenart-Version vorhanden.";

using meta_test::MetaValidator;

// The data type: top groups A (fields a2 open, a1 closed, sub-group A/S with
// s1 open) and B (b1 open, and a second field under the key of a2).
class SelectListTest : public CheckFixture {
protected:
    // The body runs once every member exists, so the lists can hold plain pointers to the field
    // and group members of the same fixture. A change a test makes to a field later, such as
    // b1.unset, is therefore seen through these lists.
    SelectListTest() : meta({"Z81DV", "ContainerListe"}) {
        gruppeA.set("FelderListe", std::vector<const kavrelrules_54_0::IMetaFeld*>{&a2, &a1});
        gruppeS.set("FelderListe", std::vector<const kavrelrules_54_0::IMetaFeld*>{&s1});
        gruppeA.set("ContainerListe", std::vector<const kavrelrules_54_0::IMetaContainer*>{&gruppeS});
        // a2Doppelt has the Name of a2 but another PfadName, so the two collide when lists are
        // keyed by name and stay apart when they are keyed by path.
        gruppeB.set("FelderListe", std::vector<const kavrelrules_54_0::IMetaFeld*>{&b1, &a2Doppelt});
        meta.setContainers({&gruppeA, &gruppeB});
        // a2 is registered under both forms of its key, a1 only under its name. The other fields
        // are not registered and are reached only through the group lists.
        meta.addFeld("6000602", &a2);
        meta.addFeld("/A/6000602", &a2);
        meta.addFeld("6000001", &a1);
    }

    static meta_test::FakeFeld feld(const std::string& name, const std::string& pfad, const std::string& typ,
                                    std::vector<std::string> werte) {
        meta_test::FakeFeld f({"Name", "PfadName", "Feldtyp", "EnumerationWerte"});
        f.set("Name", name).set("PfadName", pfad).set("Feldtyp", typ).set("EnumerationWerte", std::move(werte));
        return f;
    }

    // Builds a new service for each question, so nothing carries over between calls. The caller's
    // text is passed on by reference, which lets a test see whether it was extended or left alone.
    std::uint32_t ask(const std::string& key, std::string& output) {
        SelectListService service(validator, std::make_unique<ravo::host::HostContext>("liste"));
        return service.getSelectList(key, output);
    }
    // Keeps the logged order, so back() is the latest line of that level.
    std::vector<std::string> lines(std::uint32_t level) const {
        std::vector<std::string> out;
        for (const auto& line : loggedLines())
            if (line.level == level) out.push_back(line.text);
        return out;
    }

    // The answer document for lists of (key, values), as the service writes it.
    static std::string answer(const std::vector<std::pair<std::string, std::vector<std::string>>>& lists) {
        // Nothing is escaped here: callers pass values as they must appear in the document, for
        // example "Schreib &amp; Co" for the metadata value "Schreib & Co". An empty value becomes
        // <ListenElement/>, not a pair of tags. The result is compared as a whole, so line breaks
        // and tabs count too.
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<RavoGetAuswahlListen xmlns=\"" + kNs + "\">";
        for (const auto& [key, values] : lists) {
            out += "\r\n\t<AuswahlListe>\r\n\t\t<Feldkennung>" + key + "</Feldkennung>";
            for (const auto& v : values)
                out += v.empty() ? "\r\n\t\t<ListenElement/>" : "\r\n\t\t<ListenElement>" + v + "</ListenElement>";
            out += "\r\n\t</AuswahlListe>";
        }
        return out + "\r\n</RavoGetAuswahlListen>";
    }

    // The three values cover a plain text, one that needs escaping and an empty one.
    meta_test::FakeFeld a2 = feld("6000602", "/A/6000602", kOffen, {"12", "Schreib & Co", ""});
    meta_test::FakeFeld a1 = feld("6000001", "/A/6000001", "String", {"x"});
    meta_test::FakeFeld s1 = feld("5000001", "/A/S/5000001", kOffen, {"s"});
    meta_test::FakeFeld b1 = feld("1000001", "/B/1000001", kOffen, {"b"});
    meta_test::FakeFeld a2Doppelt = feld("6000602", "/B/6000602", kOffen, {"doppelt"});
    meta_test::FakeContainer gruppeA = meta_test::namedContainer("A");
    meta_test::FakeContainer gruppeS = meta_test::namedContainer("S");
    meta_test::FakeContainer gruppeB = meta_test::namedContainer("B");
    // Z81DV is declared in the constructor but gets no value there; a test that depends on it sets
    // or unsets it itself.
    meta_test::FakeDatenart meta;
    MetaValidator validator{&meta};
};

TEST_F(SelectListTest, AnOpenEnumerationAskedForByKeyGivesItsListUnderTheKeyAsGiven) {
    for (const std::string key : {"6000602", "/A/6000602"}) {
        SCOPED_TRACE(key);
        // The text already present must survive in front of the document: the service appends and
        // does not replace.
        std::string output = "vorher|";
        EXPECT_EQ(ask(key, output), kOk);
        // Feldkennung repeats the key of the question, so asking by path gives the path although
        // the field's Name is 6000602.
        EXPECT_EQ(output, "vorher|" + answer({{key, {"12", "Schreib &amp; Co", ""}}}));
    }
}

TEST_F(SelectListTest, AFieldOfAnotherKindGivesNoListEvenWhenTheHostsTextWasNotEmpty) {
    // The answer is judged by what the service wrote, not by the text it was given.
    std::string output = "vom Host";
    // a1 does hold a value, "x"; its Feldtyp "String" alone keeps it from giving a list.
    EXPECT_EQ(ask("6000001", output), kKeineDaten);
    EXPECT_EQ(output, "vom Host");
    EXPECT_THAT(lines(2), Contains(kKeineListen));
}

TEST_F(SelectListTest, AFieldTheMetadataDoesNotKnowIsLoggedAndGivesNoList) {
    // A validator without metadata must answer just like one whose metadata lacks the key.
    const MetaValidator ohneMeta(nullptr);
    // The cast gives both pointers one type; without it the braced list would mix const and
    // non-const pointers and its element type could not be deduced.
    for (const MetaValidator* v : {static_cast<const MetaValidator*>(&validator), &ohneMeta}) {
        // Without clearing, the line logged in the first round would satisfy the check in the
        // second.
        ravo::host::hostLogger().clear();
        std::string output = "vom Host";
        SelectListService service(*v, std::make_unique<ravo::host::HostContext>("liste"));
        EXPECT_EQ(service.getSelectList("9999999", output), kKeineDaten);
        EXPECT_EQ(output, "vom Host");
        EXPECT_THAT(lines(1), Contains("Keine Informationen zu Feld 9999999 gefunden."));
        // The level 2 text belongs to a known field that has no list; an unknown field gets only
        // its own message at level 1.
        EXPECT_THAT(lines(2), ::testing::Not(Contains(kKeineListen)));
    }
}

TEST_F(SelectListTest, AllFieldsAreListedInKeyOrderAndTheFirstListOfAKeyWins) {
    struct Case {
        const char* name;
        bool z81;
        std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    };
    // Keys sort as text, not in the order of the groups. By name, a2 in group A and a2Doppelt in
    // group B share 6000602, and the list of a2 stays, so "doppelt" is missing. By path all four
    // open fields appear, and "/A/6000602" precedes "/A/S/5000001" because the character 6 sorts
    // before S. The closed field a1 is in neither result.
    const Case cases[] = {
        {"Names", false, {{"1000001", {"b"}}, {"5000001", {"s"}}, {"6000602", {"12", "Schreib &amp; Co", ""}}}},
        {"PathNames",
         true,
         {{"/A/6000602", {"12", "Schreib &amp; Co", ""}},
          {"/A/S/5000001", {"s"}},
          {"/B/1000001", {"b"}},
          {"/B/6000602", {"doppelt"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This one value decides whether the lists are keyed by Name (false) or by PfadName
        // (true).
        meta.set("Z81DV", c.z81);
        std::string output;
        EXPECT_EQ(ask("", output), kOk);
        EXPECT_EQ(output, answer(c.lists));
    }
}

TEST_F(SelectListTest, WithoutAnyOpenEnumerationNothingIsWrittenWhateverTheTextHeld) {
    // a1 is already of another kind, so after this loop no field in any group is an open
    // enumeration.
    for (auto* f : {&a2, &s1, &b1, &a2Doppelt}) f->set("Feldtyp", std::string("Enumeration"));
    meta.unset("Z81DV");  // absent counts as false
    for (const std::string before : {"", "vom Host"}) {
        std::string output = before;
        EXPECT_EQ(ask("", output), kKeineDaten);
        EXPECT_EQ(output, before);
    }
}

TEST_F(SelectListTest, AFieldWithoutItsKeyEndsTheAnswerWithTheListsFoundBefore) {
    // The groups are walked in their own order and sorted only for the output. b1 would come first
    // by key, yet a2 and s1 in group A are met before it, so their two lists are kept and the
    // document is still closed properly.
    b1.unset("Name");
    std::string output;
    EXPECT_EQ(ask("", output), kInternerFehler);
    EXPECT_THAT(lines(4), Contains("Keine Informationen zu Feld Feldkennung gefunden."));
    EXPECT_EQ(output, answer({{"5000001", {"s"}}, {"6000602", {"12", "Schreib &amp; Co", ""}}}));
}

TEST_F(SelectListTest, AMetadataValueOfTheWrongKindIsCaughtAtTheBoundaryAfterTheListsBeforeIt) {
    b1.unset("EnumerationWerte");  // an open enumeration without values
    std::string output;
    EXPECT_EQ(ask("", output), kFailure);
    // Stops the test here if nothing was logged, because back() on an empty vector is undefined.
    ASSERT_FALSE(lines(4).empty());
    // Only the start is compared, since the rest is the text of the exception.
    EXPECT_THAT(lines(4).back(),
                ::testing::StartsWith("Unerwartete Ausnahme beim Erstellen der Auswahlliste: "));
    EXPECT_EQ(output, answer({{"5000001", {"s"}}, {"6000602", {"12", "Schreib &amp; Co", ""}}}));
    // The exit trace is written on that way out too.
    EXPECT_THAT(lines(2), Contains("}} >>ravo::zal2::SelectListService::getSelectList<<"));
}

}  // namespace
