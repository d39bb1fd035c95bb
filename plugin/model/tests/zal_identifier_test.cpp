/*
 * Fixes the behaviour of ZALIdentifier, the key made of name, indices and Usb under which the
 * model stores its values, and of the free functions that turn identifiers into text. The order
 * tests come first because maps rely on operator< alone to find and merge entries. The
 * construction tests then cover the ways to build, copy, move and clone an identifier and the rule
 * that an index list must not be empty. The text tests feed foreign identifiers to the formatters,
 * which proves that these work through the interface. The last group resolves a field key to its
 * path by way of fake metadata.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "testing/ModelTestSupport.h"
#include "plugin/model/ZALIdentifier.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "testing/FakeMetadata.h"

using kavrelrules_54_0::IIdentifier;
using model_test::ForeignIdentifier;
using ravo::zal2::ZALIdentifier;
using ::testing::HasSubstr;

namespace {

// The constructors and the formatters report a missing index with this same text, and the tests
// compare it in full.
const std::string kIndexFehlt = "Es muss immer mindestens ein Index angegeben werden";

// Returns the message of the expected exception, or a marker text that matches no real message
// when nothing is thrown. Exceptions of other types pass through and fail the test.
template <typename F>
std::string invalidArgumentText(F&& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no invalid_argument)";
}

// ---------------------------------------------------------------------------
struct OrderCase {
    const char* what;
    ZALIdentifier smaller;
    ZALIdentifier larger;
};

// The order looks at the name as unsigned bytes, then at the Usb, then at the indices from left to
// right, where a shorter list that is a prefix comes first. Several cases let a later step point
// the other way: A with Usb 0 and index 9 is smaller than A with Usb 1 and index 1, because the
// Usb decides before the indices are reached.
TEST(ZALIdentifierOrder, FirstSeparatingStepDecides) {
    const std::vector<OrderCase> cases = {
        {"prefix name first", {"A", {1}}, {"AB", {1}}},
        {"name before indices", {"A", {9}}, {"B", {1}}},
        {"name before Usb", {"A", {1}, 5}, {"B", {1}, -2}},
        {"bytes unsigned", {"Z", {1}}, {"\xC3\x84", {1}}},
        {"slash before digits", {"/Vorsatzdat/Vorsatzdaten/StNr", {1, 1}}, {"0100070", {1, 1}}},
        {"Usb not set before 0", {"A", {1}, -2}, {"A", {1}, 0}},
        {"held -2 before not set", {"A", {1}, INT_MIN}, {"A", {1}, -2}},
        {"Usb before indices", {"A", {9}, 0}, {"A", {1}, 1}},
        {"index prefix first", {"A", {1, 2}}, {"A", {1, 2, 0}}},
        {"first differing index", {"A", {1, 2, 0}}, {"A", {1, 3}}},
        {"signed indices", {"A", {-1}}, {"A", {0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.smaller < c.larger);
        // The reverse must be false too. A map whose order called both sides smaller would lose
        // entries or store them twice.
        EXPECT_FALSE(c.larger < c.smaller);
        // The right-hand side is read through the interface.
        const ForeignIdentifier foreignLarger(c.larger.getName(), c.larger.getIndices(), c.larger.getUsb());
        EXPECT_TRUE(c.smaller < foreignLarger);
    }
}

TEST(ZALIdentifierOrder, EqualKeysAreOneMapEntry) {
    // No comparator is given, so the map uses operator< of the key. Two keys count as one when
    // neither is smaller than the other.
    std::map<ZALIdentifier, std::string> map;
    map[ZALIdentifier("/A/B", {1, 2}, 3)] = "first";
    map[ZALIdentifier("/A/B", {1, 2}, 3)] = "second";
    ASSERT_EQ(map.size(), 1u);

    const ZALIdentifier same("/A/B", {1, 2}, 3);
    EXPECT_FALSE(same < map.begin()->first);
    EXPECT_FALSE(map.begin()->first < same);

    // An identifier of the rules runtime, and a clone handed out earlier, find the entry.
    const ForeignIdentifier foreign("/A/B", {1, 2}, 3);
    // The map is keyed by ZALIdentifier, so an identifier known only by its interface is converted
    // before the lookup.
    EXPECT_EQ(map.at(ZALIdentifier(foreign)), "second");
    const std::unique_ptr<IIdentifier> cloned(map.begin()->first.clone());
    EXPECT_EQ(map.at(ZALIdentifier(*cloned)), "second");
}

// ---------------------------------------------------------------------------
TEST(ZALIdentifierConstruction, EmptyIndicesAreRejected) {
    EXPECT_EQ(invalidArgumentText([] { ZALIdentifier("A", std::vector<int>{}); }), kIndexFehlt);
    // The index check applies with an explicit Usb as well.
    EXPECT_EQ(invalidArgumentText([] { ZALIdentifier("A", {}, 3); }), kIndexFehlt);
    // A brace-empty list means "no indices", never the path form.
    EXPECT_EQ(invalidArgumentText([] { ZALIdentifier("/A/B", {}); }), kIndexFehlt);
    EXPECT_EQ(invalidArgumentText([] { ZALIdentifier(ForeignIdentifier("A", {})); }), kIndexFehlt);
}

TEST(ZALIdentifierConstruction, FieldsAsGiven) {
    const ZALIdentifier plain("6000026", {1, 2});
    EXPECT_EQ(plain.getName(), "6000026");
    EXPECT_EQ(plain.getIndices(), (std::vector<int>{1, 2}));
    // Without a third argument the Usb reads as -2.
    EXPECT_EQ(plain.getUsb(), -2);

    const ZALIdentifier fromForeign(ForeignIdentifier("X", {4}, 7));
    EXPECT_EQ(fromForeign.getName(), "X");
    EXPECT_EQ(fromForeign.getIndices(), (std::vector<int>{4}));
    EXPECT_EQ(fromForeign.getUsb(), 7);
}

// With false the indices are 1, 1 whatever the name looks like. With true there is one index of
// value 1 for each part of the path, so "/A/B/C" yields three of them.
TEST(ZALIdentifierConstruction, PathForm) {
    struct Case {
        const char* name;
        bool indicesFromPath;
        std::vector<int> indices;
    };
    const std::vector<Case> cases = {
        {"/Vorsatzdat/Vorsatzdaten/StNr", false, {1, 1}},
        {"StNr", false, {1, 1}},
        {"/Vorsatz/Aktenzeichen", true, {1, 1}},
        {"/A/B/C", true, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ZALIdentifier id(c.name, c.indicesFromPath);
        EXPECT_EQ(id.getName(), c.name);
        EXPECT_EQ(id.getIndices(), c.indices);
        EXPECT_EQ(id.getUsb(), -2);
    }
}

// Name and indices are handed over, while the Usb is a plain number and stays readable in the
// source. The source is left without any index, a state the list constructors refuse, so assign it
// anew before using it as a key.
TEST(ZALIdentifierConstruction, MoveEmptiesTheSourceButKeepsItsUsb) {
    ZALIdentifier source("/A/B", {1, 2}, 4);
    const ZALIdentifier target(std::move(source));
    EXPECT_EQ(target.getName(), "/A/B");
    EXPECT_EQ(target.getIndices(), (std::vector<int>{1, 2}));
    EXPECT_EQ(target.getUsb(), 4);
    EXPECT_TRUE(source.getName().empty());  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(source.getIndices().empty());
    EXPECT_EQ(source.getUsb(), 4);
}

// Copies share the name; identifiers made of one shared name and index list
// are whole identifiers, and an empty shared list is no indices.
TEST(ZALIdentifierConstruction, CopiesShareTheirName) {
    const ZALIdentifier source("/A/B", {1, 2}, 4);
    const ZALIdentifier copy(source);
    // The cast selects the constructor that takes the interface. It must still recognise a
    // ZALIdentifier behind it and share the name instead of copying the text.
    const ZALIdentifier viaInterface(static_cast<const IIdentifier&>(source));
    const ZALIdentifier fromForeign(ForeignIdentifier("/A/B", {1, 2}, 4));
    EXPECT_TRUE(copy.getSharedName().sameAs(source.getSharedName()));
    EXPECT_TRUE(viaInterface.getSharedName().sameAs(source.getSharedName()));
    // sameAs asks for the same shared text, not for equal content. The foreign identifier brings
    // its own text, so sameAs is false, although the next line shows that both are equal as keys.
    EXPECT_FALSE(fromForeign.getSharedName().sameAs(source.getSharedName()));
    EXPECT_FALSE(source < fromForeign || fromForeign < source);

    const ZALIdentifier::SharedName name(std::string("/C/D"));
    const ZALIdentifier made(name, ZALIdentifier::SharedIndices(std::vector<int>{3, 4}), 5);
    EXPECT_EQ(made.getName(), "/C/D");
    EXPECT_EQ(made.getIndices(), (std::vector<int>{3, 4}));
    EXPECT_EQ(made.getUsb(), 5);
    EXPECT_EQ(ravo::zal2::formatKurzPfad(made), "D/3.4@5");
    // A default-made SharedIndices and one that holds an empty vector are two different states,
    // and both must count as no indices.
    EXPECT_EQ(invalidArgumentText([&] { ZALIdentifier(name, ZALIdentifier::SharedIndices(), 5); }), kIndexFehlt);
    EXPECT_EQ(invalidArgumentText([&] { ZALIdentifier(name, ZALIdentifier::SharedIndices(std::vector<int>{}), 5); }),
              kIndexFehlt);
    // An absent shared name is accepted, unlike absent indices, and reads as the empty text.
    EXPECT_EQ(
        ZALIdentifier(ZALIdentifier::SharedName(), ZALIdentifier::SharedIndices(std::vector<int>{1}), 1).getName(), "");
}

TEST(ZALIdentifierConstruction, CloneIsIndependent) {
    auto source = std::make_unique<ZALIdentifier>("/A/B", std::vector<int>{1, 2}, 3);
    // The source is first overwritten and then destroyed, so a clone that pointed into it would
    // show the wrong name or read freed memory.
    const std::unique_ptr<IIdentifier> cloned(source->clone());
    *source = ZALIdentifier("other", {9});
    EXPECT_EQ(cloned->getName(), "/A/B");
    source.reset();
    EXPECT_EQ(cloned->getName(), "/A/B");
    EXPECT_EQ(cloned->getIndices(), (std::vector<int>{1, 2}));
    EXPECT_EQ(cloned->getUsb(), 3);
    // The clone has the full type, not just the interface, so code that casts back keeps working.
    EXPECT_NE(dynamic_cast<ZALIdentifier*>(cloned.get()), nullptr);
}

TEST(ZALIdentifierConstruction, IndexLieferungIsOneSharedDefaultText) {
    const ZALIdentifier a("A", {1});
    const ZALIdentifier b("/B/C", {2, 3}, 1);
    const ravo::plugin2::iface::IPrintIdentifier& printFace = b;
    EXPECT_EQ(a.getIndexLieferung(), "DEFAULT");
    // Compares addresses, not texts: two different identifiers, one of them seen through its print
    // interface, must return the very same string object.
    EXPECT_EQ(&a.getIndexLieferung(), &printFace.getIndexLieferung());
    EXPECT_EQ(printFace.getName(), "/B/C");
    EXPECT_EQ(printFace.getIndices(), (std::vector<int>{2, 3}));
    EXPECT_EQ(printFace.getUsb(), 1);
}

// ---------------------------------------------------------------------------
struct TextCase {
    std::string name;
    std::vector<int> indices;
    int usb;
    std::string expected;
};

// The last part of the path always takes the last index, and the parts before it take the others
// from the left. Parts left over get a star, so "/A/B/C" with 1, 2 becomes "/A[1]/B[*]/C[2]",
// while surplus indices in the middle are dropped, so "/A/B" with 1, 2, 3 becomes "/A[1]/B[3]". A
// name that does not begin with "/" gives the empty text, and the Usb is not printed.
TEST(ZALIdentifierText, FormatIndexPfad) {
    const std::vector<TextCase> cases = {
        {"/A/B/C", {1, 2, 3}, -2, "/A[1]/B[2]/C[3]"},
        {"/A/B/C", {7}, -2, "/A[*]/B[*]/C[7]"},
        {"/A/B", {1, 2, 3}, -2, "/A[1]/B[3]"},
        {"/A/B/C", {1, 2}, -2, "/A[1]/B[*]/C[2]"},
        {"/A", {1, 2}, -2, "/A[2]"},
        {"1234", {1, 1}, -2, ""},
        {"", {1}, -2, ""},
        {"/A/B", {-5, -5}, -2, "/A[0]/B[0]"},
        {"/A/B", {-1, 12}, 3, "/A[-1]/B[12]"},
        // A number as read is no path, whatever it holds.
        {"vorne/A/B", {1, 2}, -2, ""},
        {"6307002/EUER/AnlEÜR801/6000019", {1, 1}, -2, ""},
        {"/A/", {1, 2}, -2, "/A[1]/[2]"},
        {"/Vorsatzdat/Vorsatzdaten/StNr", {1, 1}, -2, "/Vorsatzdat[1]/Vorsatzdaten[*]/StNr[1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ravo::zal2::formatIndexPfad(ForeignIdentifier(c.name, c.indices, c.usb)), c.expected);
    }
}

// Joins the field name with the first and the last index, so 2, 5, 9 gives "2.9" and a single 4
// gives "4.4". The Usb follows after "@" unless it is -2, while INT_MIN is the input that prints
// as "@-2".
TEST(ZALIdentifierText, FormatKurzPfad) {
    const std::vector<TextCase> cases = {
        {"/Vorsatzdat/Vorsatzdaten/StNr", {1, 1}, -2, "StNr/1.1"},
        {"Feld", {2, 3}, 1, "Feld/2.3@1"},
        {"Feld", {4}, 0, "Feld/4.4@0"},
        {"/A/Feld", {2, 5, 9}, -2, "Feld/2.9"},
        {"Feld", {1}, INT_MIN, "Feld/1.1@-2"},
        {"Feld", {-3, 1}, -1, "Feld/-3.1@-1"},
        {"6002001/x/6000016", {1, 1}, -2, "6002001/x/6000016/1.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ravo::zal2::formatKurzPfad(ForeignIdentifier(c.name, c.indices, c.usb)), c.expected);
    }
}

// Cuts after the last "/", but only for names that begin with one. "/A/" therefore gives an empty
// field name, while "x/y" stays whole.
TEST(ZALIdentifierText, GetFeldname) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/A/B", "B"}, {"6000026", "6000026"}, {"", ""}, {"/A/", ""}, {"/", ""},
        // A name that is no path is a number as read, kept whole whatever it holds.
        {"x/y", "x/y"}, {"6307002/EUER/AnlEÜR801/6000019", "6307002/EUER/AnlEÜR801/6000019"},
        {" 6000016 ", " 6000016 "}, {"-6000016", "-6000016"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ravo::zal2::getFeldname(ForeignIdentifier(name, {1})), expected);
    }
}

TEST(ZALIdentifierText, IdentifierWithoutIndicesIsAClearError) {
    // Only a foreign identifier, or the path form of a name without "/", can lack indices.
    EXPECT_EQ(invalidArgumentText([] { ravo::zal2::formatIndexPfad(ForeignIdentifier("/A/B", {})); }), kIndexFehlt);
    EXPECT_EQ(invalidArgumentText([] { ravo::zal2::formatKurzPfad(ForeignIdentifier("/A/B", {})); }), kIndexFehlt);
    // The name is judged before the indices: without a leading "/" the answer is the empty text,
    // and the missing indices raise no error.
    EXPECT_EQ(ravo::zal2::formatIndexPfad(ForeignIdentifier("AB", {})), "");
}

// ---------------------------------------------------------------------------
// Metadata of the data type for getPfadName.

// Answers "MetaFeld" for the fields added under their keys; the key "wirft"
// raises a runtime error.
class FakeDatenart : public meta_test::FakeDatenart {
public:
    FakeDatenart() { failOn("wirft", "Metadaten defekt"); }
};

class GetPfadName : public ::testing::Test {
protected:
    FakeDatenart meta;

    void SetUp() override {
        meta.addFeld("StNr", "/Vorsatzdat/Vorsatzdaten/StNr");
        // Three answers of the wrong shape: a path that is an empty any, a path that holds an int,
        // and a result that holds a string in place of the field object. All three end in a failed
        // any_cast.
        meta.addFeld("ohnePfad", meta_test::pfadFeld(boost::any()));
        meta.addFeld("zahlPfad", meta_test::pfadFeld(42));
        meta.answer("falscherTyp", std::string("kein Zeiger"));
    }

    // Catches only runtime errors, so an unwrapped bad_any_cast would escape and fail the test.
    std::string runtimeErrorText(const std::string& key) {
        try {
            ravo::zal2::getPfadName(key, meta);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "(no runtime_error)";
    }
};

TEST_F(GetPfadName, AnswersThePathOfAKnownField) {
    EXPECT_EQ(ravo::zal2::getPfadName("StNr", meta), "/Vorsatzdat/Vorsatzdaten/StNr");
    // The metadata is asked exactly once, and always under the key "MetaFeld". The name of the
    // field is not the key of the question.
    EXPECT_EQ(meta.askedKeys, (std::vector<std::string>{"MetaFeld"}));
}

// Two stages can fail, and each has its own text. A failed lookup puts its prefix before the
// original message, while an answer of the wrong type is reported as a format problem.
TEST_F(GetPfadName, FailuresAreWrappedRuntimeErrors) {
    const std::string formatPrefix = "Meta-Informationen zum Feld \"";
    const struct {
        std::string key;
        std::string expected;
    } cases[] = {
        {"unbekannt",
         "Es liegen keine entsprechenden Meta-Informationen zum Feld \"unbekannt\" vor: "
         "Meta-Informationen zum Feld \"unbekannt\" koennen nicht geladen werden"},
        {"wirft", "Es liegen keine entsprechenden Meta-Informationen zum Feld \"wirft\" vor: Metadaten defekt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(runtimeErrorText(c.key), c.expected);
    }
    for (const std::string key : {"ohnePfad", "zahlPfad", "falscherTyp"}) {
        SCOPED_TRACE(key);
        const std::string text = runtimeErrorText(key);
        EXPECT_THAT(text, ::testing::StartsWith(formatPrefix + key + "\" liegen nicht im richtigen Format vor: "));
        // Only this part of the library's message is checked, so the rest of its wording may
        // differ.
        EXPECT_THAT(text, HasSubstr("bad_any_cast"));
    }
}

TEST_F(GetPfadName, OtherErrorsPassUnchanged) {
    // std::logic_error is not derived from std::runtime_error, so it must come out as it went in.
    // A handler widened to std::exception would wrap it and break this test.
    struct LogicDatenart : FakeDatenart {
        boost::any getWertParams(const std::string&, const std::vector<boost::any>&) const override {
            throw std::logic_error("anders");
        }
    } logic;
    EXPECT_THROW(ravo::zal2::getPfadName("StNr", logic), std::logic_error);
}

}  // namespace
