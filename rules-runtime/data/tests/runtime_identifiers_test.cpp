/*
 * Fixes the contract of the identifier types that serve as keys: how they compare, hash, copy,
 * match with wildcards and convert. Equality, order and hash have to agree, because the same
 * identifiers are used in ordered and hashed containers; the text is left out of all three,
 * whereas the index spec counts. Index 0 acts as a wildcard in fillWildcards and matches, and the
 * metadata fake supplies names and index maxima where a result depends on them. The last tests
 * cover the index vector helpers, including their behaviour at and beyond the end of a vector.
 */
#include "rules-runtime/data/RuntimeIdentifiers.h"

#include "testing/FakeMetaDataValidierung.h"
#include "testing/FakeRuntime.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

namespace kavrelrules_54_0 {
namespace {

using Ids = std::vector<int>;
using runtime_test::TestIdentifier;

// The instance index defaults to -2, the value a default-constructed RtExternalIdentifier also
// has. It is passed apart from the indices here, unlike in the constructor that takes one full
// index vector.
RtInternalIdentifier internal(std::string path, Ids indices, int usb = -2) {
    return RtInternalIdentifier(std::move(path), std::move(indices), usb);
}
// Text comes before spec in this constructor; the one taking a full index vector expects the spec
// first.
RtInternalIdentifier withText(std::string path, Ids indices, int usb, std::string text, SemanticIndexSpec spec) {
    return RtInternalIdentifier(std::move(path), std::move(indices), usb, std::move(text), std::move(spec));
}

// Checks that the sequence is strictly ascending and that the ordering and
// equality agree for every pair.
template <class T>
void expectAscending(const std::vector<T>& sorted) {
    // Comparing only neighbours would miss an order that is not transitive, so all pairs are tried
    // in both directions. The diagonal checks that no element is less than itself.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        for (std::size_t j = 0; j < sorted.size(); ++j) {
            SCOPED_TRACE(testing::Message() << i << " vs " << j);
            EXPECT_EQ(sorted[i] < sorted[j], i < j);
            EXPECT_EQ(sorted[i] == sorted[j], i == j);
        }
    }
}

// ---------------------------------------------------------------------------
// RtExternalIdentifier

TEST(RtExternalIdentifier, OrdersByNameBytesThenInstanceThenIndices) {
    // {1} with instance 1 comes after {2} with instance -2, which shows that the instance index
    // outranks the indices. The last entry requires bytes to be compared as unsigned: as signed
    // values 0xC3 would be negative and sort first.
    expectAscending(std::vector<RtExternalIdentifier>{
        {"600", {5}, 9},
        {"6000017", {}, -2},
        {"6000017", {1}, -2},
        {"6000017", {1, 1}, -2},
        {"6000017", {1, 2}, -2},
        {"6000017", {2}, -2},
        {"6000017", {1}, 1},
        {"6000018", {1}, -2},
        {"\xC3\x9C", {1}, -2},  // bytes from 0x80 up order after ASCII
    });
}

TEST(RtExternalIdentifier, CopiesAnyIdentifierAndClones) {
    // A different implementation of the interface, so the copy has to be built from what the
    // virtual getters return.
    const TestIdentifier foreign("A/B", {1, 4}, 3);
    RtExternalIdentifier copy(foreign);
    EXPECT_EQ(copy, RtExternalIdentifier("A/B", {1, 4}, 3));
    copy.setUsb(7);
    copy.setIndices({2});
    // clone returns an object the caller owns. It is taken after both setters, so it must show the
    // changed values and not those of foreign.
    const std::unique_ptr<IIdentifier> clone(copy.clone());
    EXPECT_EQ(clone->getName(), "A/B");
    EXPECT_EQ(clone->getIndices(), Ids{2});
    EXPECT_EQ(clone->getUsb(), 7);
    EXPECT_EQ(RtExternalIdentifier().getUsb(), -2);
}

// ---------------------------------------------------------------------------
// SemanticIndexSpec

TEST(SemanticIndexSpec, OrdersByKindThenIdentifierThenText) {
    // An empty text is still a text: it sorts after the identifiers and differs from the default
    // spec. Among identifiers "9" comes before "10", because the shorter path goes first.
    expectAscending(std::vector<SemanticIndexSpec>{
        SemanticIndexSpec(),
        SemanticIndexSpec(internal("9", {1})),
        SemanticIndexSpec(internal("9", {2})),
        SemanticIndexSpec(internal("10", {1})),
        SemanticIndexSpec(std::string()),
        SemanticIndexSpec(std::string("A")),
        SemanticIndexSpec(std::string("B")),
    });
}

// The nested spec "x" makes the copy go two levels deep.
TEST(SemanticIndexSpec, CopiesDeeplyAndMovesBySwapping) {
    const SemanticIndexSpec original(withText("6000017", {1, 4}, -2, "ref", SemanticIndexSpec(std::string("x"))));
    SemanticIndexSpec copy(original);
    ASSERT_TRUE(copy.isIdentifier());
    // Different addresses with equal contents show that the copy holds its own identifier; a
    // shared one would tie the lifetimes of both specs together.
    EXPECT_NE(copy.getIdentifier(), original.getIdentifier());
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy.getIdentifier()->getSpec().getText(), "x");

    SemanticIndexSpec target(std::string("alt"));
    // Assigns from a temporary of the same kind first, then from a named spec of another kind, so
    // the text held before has to give way to an identifier.
    target = SemanticIndexSpec(std::string("neu"));
    EXPECT_TRUE(target.isText());
    EXPECT_EQ(target.getText(), "neu");
    target = copy;
    EXPECT_EQ(target, original);
    EXPECT_TRUE(SemanticIndexSpec().isNone());
    EXPECT_EQ(SemanticIndexSpec().getIdentifier(), nullptr);
}

// ---------------------------------------------------------------------------
// RtInternalIdentifier: equality, ordering, hash

TEST(RtInternalIdentifier, TextTakesNoPartInEqualityOrderOrHash) {
    // Leaving the text out lets a lookup succeed with an identifier built without it. If only one
    // of equality, order and hash considered it, equal keys could be missed in a container.
    const RtInternalIdentifier a = withText("6000017", {1, 2}, -2, "6000017@-2@1@e", SemanticIndexSpec());
    const RtInternalIdentifier b = withText("6000017", {1, 2}, -2, "", SemanticIndexSpec());
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_EQ(a.hashValue(), b.hashValue());
}

// The neighbours are chosen so that a later criterion would reverse them. "99999999" with instance
// -2 comes before "00000000" with instance 1 although its path bytes are greater, and "9999999"
// leads despite having more indices than the entry after it.
TEST(RtInternalIdentifier, OrdersByPathLengthBeforeEverythingElse) {
    expectAscending(std::vector<RtInternalIdentifier>{
        internal("9999999", {9, 9}, 9),                                         // 7 characters before any of 8
        internal("00000000", {}, 9),                                            // fewer indices first
        internal("99999999", {1}, -2), internal("00000000", {1}, 1),            // then the instance index
        internal("00000000", {2}, 1),                                           // then the indices
        internal("11111111", {2}, 1),                                           // only then the path bytes
        withText("11111111", {2}, 1, "", SemanticIndexSpec(std::string("a"))),  // and last the spec
    });
}

// Two identifiers that agree in path, indices and instance index are still different keys when
// their specs differ, also when one has a text spec and the other none.
TEST(RtInternalIdentifier, SpecTakesPartInEquality) {
    EXPECT_NE(withText("X", {-4}, -2, "", SemanticIndexSpec(std::string("a"))),
              withText("X", {-4}, -2, "", SemanticIndexSpec(std::string("b"))));
    EXPECT_NE(withText("X", {-4}, -2, "", SemanticIndexSpec(std::string("a"))), internal("X", {-4}));
}

// Fixed values catch a changed seed or folding order that the container tests would let pass,
// since equal identifiers would still hash alike.
TEST(RtInternalIdentifier, HashFoldsTheFnvHashesOfItsParts) {
    // Values of the folding computed independently of this code.
    EXPECT_EQ(hashIndexVector({}), 0u);
    EXPECT_EQ(hashIndexVector({1}), 0xad2aca77e5cfd11dull);
    EXPECT_EQ(hashIndexVector({1, 99}), 0xcf583e5d2394c6fbull);
    const RtInternalIdentifier plain = internal("6000302", {1, 1});
    EXPECT_EQ(plain.hashValue(), 0x4ff1d9c766f61e62ull);
    EXPECT_EQ(withText("6000302", {1, -4}, 2, "t", SemanticIndexSpec(std::string("X"))).hashValue(),
              0x6e3f1cd6f78ceebaull);
    // The spec holds the identifier hashed above, so this value also covers the hash of a nested
    // identifier.
    EXPECT_EQ(withText("/EUER/Gruppe", {-4}, -2, "", SemanticIndexSpec(plain)).hashValue(), 0xf40a4c83db9f5645ull);
}

TEST(RtInternalIdentifier, ServesAsKeyOfHashContainers) {
    // The map relies on the std::hash specialization, the set on the functor named explicitly;
    // both have to be consistent with operator==.
    std::unordered_map<RtInternalIdentifier, int> byHash;
    std::unordered_set<RtInternalIdentifier, RtInternalIdentifierHash> set;
    for (int row = 1; row <= 99; ++row) {
        byHash.emplace(internal("6000017", {1, row}), row);
        // Stored with a text and looked up below without one, which works only because the text is
        // no part of the key.
        set.insert(withText("6000017", {1, row}, -2, "other text", SemanticIndexSpec()));
    }
    EXPECT_EQ(byHash.at(internal("6000017", {1, 42})), 42);
    EXPECT_EQ(set.count(internal("6000017", {1, 42})), 1u);
    EXPECT_EQ(set.count(internal("6000017", {1, 100})), 0u);
    // The same numbers in another order form a different vector, so both are kept as elements.
    std::unordered_set<std::vector<int>, IndexVectorHash> vectors{{1, 2}, {2, 1}};
    EXPECT_EQ(vectors.count({2, 1}), 1u);
}

// One object is reused for 20 keys. Every part that takes part in equality has to be overwritten
// in each round: a leftover spec, instance index or third index would make the lookup miss.
TEST(RtInternalIdentifier, RewrittenInPlaceIsTheKeyOfAFreshOne) {
    std::unordered_map<RtInternalIdentifier, int, RtInternalIdentifierHash> byRow;
    for (int row = 1; row <= 20; ++row) byRow.emplace(internal("6000017", {1, row}, 3), row);
    // An identifier that held something else: another path, more indices, a spec and a text.
    RtInternalIdentifier id = withText("/EUER/Gruppe/Feld", {4, 5, 6}, 9, "Text", SemanticIndexSpec(std::string("X")));
    for (int row = 1; row <= 20; ++row) {
        id.setName("6000017");
        id.setText("");
        id.setUsb(3);
        const Ids indices{1, row};
        // The first round starts from three indices, so the assignment has to shrink the vector to
        // two and not just overwrite its front.
        id.assignIndices(indices.begin(), indices.end());
        id.setSpec(SemanticIndexSpec());
        const RtInternalIdentifier fresh = internal("6000017", {1, row}, 3);
        EXPECT_EQ(id, fresh);
        // Asked again after each rewrite, so a hash kept from the previous row would show up here.
        EXPECT_EQ(id.hashValue(), fresh.hashValue());
        ASSERT_EQ(byRow.count(id), 1u);
        EXPECT_EQ(byRow.at(id), row);
    }
    // The loop leaves {1, 20}; growing to three adds a zero and keeps the first two. setIndex then
    // accepts positions 0 to 2, and position 3 throws instead of growing the vector.
    id.resizeIndices(3);
    EXPECT_EQ(id.getIndices(), (Ids{1, 20, 0}));
    id.setIndex(2, 7);
    EXPECT_EQ(id.getIndices(), (Ids{1, 20, 7}));
    EXPECT_THROW(id.setIndex(3, 1), std::runtime_error);
}

// ---------------------------------------------------------------------------
// RtInternalIdentifier: construction and copies

TEST(RtInternalIdentifier, FullIndexVectorCarriesTheInstanceFirst) {
    // The first element becomes the instance index and the rest the indices: {3, 1, 4} splits into
    // 3 and {1, 4}, and fullIndices joins them again. An empty vector has no instance index to
    // give and is rejected.
    const RtInternalIdentifier id("6000017", Ids{3, 1, 4}, SemanticIndexSpec(std::string("s")), "text");
    EXPECT_EQ(id.getUsb(), 3);
    EXPECT_EQ(id.getIndices(), (Ids{1, 4}));
    EXPECT_EQ(id.getText(), "text");
    EXPECT_EQ(id.getSpec().getText(), "s");
    EXPECT_EQ(id.fullIndices(), (Ids{3, 1, 4}));
    EXPECT_THROW(RtInternalIdentifier("x", Ids{}, SemanticIndexSpec(), ""), std::runtime_error);

    // The output vector is extended at its end, so what it held before stays in front of the
    // identifier's full indices.
    std::vector<int> out{7};
    prependIndex(id, out);
    EXPECT_EQ(out, (Ids{7, 3, 1, 4}));
}

// Replacing position 1 of {1, -4} by 5 gives {1, 5} in a new identifier. The instance index and
// the text are carried over, the spec is not.
TEST(RtInternalIdentifier, WithIndexDropsTheSpecAndChecksThePosition) {
    const RtInternalIdentifier id = withText("X", {1, -4}, 2, "t", SemanticIndexSpec(std::string("key")));
    const RtInternalIdentifier changed = id.withIndex(1, 5);
    EXPECT_EQ(changed, internal("X", {1, 5}, 2));
    // Needs its own check, as the equality above does not look at the text.
    EXPECT_EQ(changed.getText(), "t");
    EXPECT_TRUE(changed.getSpec().isNone());
    // Position 2 equals the number of indices and is already out of range; withIndex does not
    // append.
    EXPECT_THROW((void)id.withIndex(2, 5), std::runtime_error);

    const std::unique_ptr<RtInternalIdentifier> clone = id.clone();
    EXPECT_EQ(*clone, id);
    EXPECT_EQ(clone->getText(), "t");
}

// Only a leading '/' makes a path absolute, so an empty path is not. lastIndex needs at least one
// index and throws otherwise.
TEST(RtInternalIdentifier, LastIndexAndAbsolutePath) {
    EXPECT_EQ(lastIndex(internal("X", {1, 7})), 7);
    EXPECT_THROW((void)lastIndex(internal("X", {})), std::runtime_error);
    EXPECT_TRUE(isAbsolutePath(internal("/EUER/X", {1})));
    EXPECT_FALSE(isAbsolutePath(internal("6000017", {1})));
    EXPECT_FALSE(isAbsolutePath(internal("", {1})));
}

// ---------------------------------------------------------------------------
// Wildcards and matching

TEST(RtInternalIdentifier, FillWildcards) {
    // At each position a zero on either side gives way to the other side's value, and two non-zero
    // values must be equal. Instance 0 with {0, 5} against instance 2 with {1, 5} gives 2 and {1,
    // 5}. The result has as many indices as the identifier being filled: the other may have more,
    // but not fewer.
    const struct {
        const char* label;
        int usb;
        Ids indices;
        TestIdentifier other;
        std::optional<std::pair<int, Ids>> expected;
    } cases[] = {
        {"zeros take the other's values", 0, {0, 5}, {"X", {1, 5}, 2}, std::pair{2, Ids{1, 5}}},
        {"different non-zero values", 0, {0, 5}, {"X", {1, 6}, 2}, std::nullopt},
        {"zeros on the other side keep mine", 3, {4, 5}, {"X", {0, 0}, 0}, std::pair{3, Ids{4, 5}}},
        {"the other has fewer indices", 0, {0, 5}, {"X", {1}, 2}, std::nullopt},
        {"surplus indices of the other are ignored", 0, {0}, {"X", {1, 9}, 2}, std::pair{2, Ids{1}}},
        {"instance indices differ", 3, {1}, {"X", {1}, 4}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const RtInternalIdentifier id = withText("X", c.indices, c.usb, "t", SemanticIndexSpec(std::string("s")));
        const std::optional<RtInternalIdentifier> filled = id.fillWildcards(c.other);
        // An assertion, not an expectation, because the lines below dereference both optionals
        // once filled has a value.
        ASSERT_EQ(filled.has_value(), c.expected.has_value());
        if (!filled) continue;
        EXPECT_EQ(filled->getUsb(), c.expected->first);
        EXPECT_EQ(filled->getIndices(), c.expected->second);
        // Filling keeps text and spec, whereas withIndex drops the spec.
        EXPECT_EQ(filled->getText(), "t");
        EXPECT_EQ(filled->getSpec().getText(), "s");
    }
}

// Wildcards work in one direction: a zero in the pattern accepts any value, a zero in the other
// identifier only equals a zero. The index counts must agree as well, so {1} does not match {1,
// 1}, although fillWildcards ignores surplus indices.
TEST(RtInternalIdentifier, Matches) {
    const struct {
        const char* label;
        RtInternalIdentifier pattern;
        TestIdentifier other;
        bool matches;
    } cases[] = {
        {"equal", internal("X", {1, 2}, 3), {"X", {1, 2}, 3}, true},
        {"wildcards", internal("X", {0, 2}, 0), {"X", {7, 2}, 5}, true},
        {"other path", internal("X", {1}, 3), {"Y", {1}, 3}, false},
        {"other instance", internal("X", {1}, 3), {"X", {1}, 4}, false},
        {"other index", internal("X", {1, 2}, 0), {"X", {1, 3}, 0}, false},
        {"fewer indices", internal("X", {1}, 0), {"X", {1, 1}, 0}, false},
        {"a zero of the other is no wildcard", internal("X", {1}, 0), {"X", {0}, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.pattern.matches(c.other), c.matches);
    }
}

TEST(RtInternalIdentifier, MatchesForMetaLetsOneMeetZeroAtLevelsWithMaximumOne) {
    meta_test::FakeMetaDataValidierung meta;
    // The first level has a maximum of 1 and the second of 99; a third level has no maximum at
    // all, which the case with three indices uses.
    meta.addField("6000017", "/EUER/6000017", {1, 99});
    // Where a level can hold just one entry, 1 and 0 may stand for the same entry, so {1, 5}
    // matches {0, 5}. The second level allows 99, so there a 1 does not match a 0.
    const struct {
        const char* label;
        RtInternalIdentifier pattern;
        TestIdentifier other;
        bool matches;
    } cases[] = {
        {"level of maximum 1", internal("6000017", {1, 5}, -2), {"6000017", {0, 5}, -2}, true},
        {"level of maximum 99", internal("6000017", {1, 1}, -2), {"6000017", {1, 0}, -2}, false},
        {"only an index 1 meets a 0", internal("6000017", {2, 5}, -2), {"6000017", {0, 5}, -2}, false},
        {"levels beyond the maxima", internal("6000017", {1, 1, 1}, -2), {"6000017", {1, 1, 0}, -2}, false},
        {"as matches otherwise", internal("6000017", {0, 5}, -2), {"6000017", {3, 5}, -2}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.pattern.matchesForMeta(c.other, meta), c.matches);
    }
    // The metadata is asked only when an index 1 meets an index 0.
    meta.asked.clear();
    EXPECT_TRUE(internal("unbekannt", {1}, -2).matchesForMeta(TestIdentifier("unbekannt", {1}), meta));
    EXPECT_TRUE(meta.asked.empty());
    // The name is unknown to the metadata. That goes unnoticed while the indices are equal, but 1
    // against 0 needs the maximum, and the failed lookup reaches the caller as an exception.
    EXPECT_THROW((void)internal("unbekannt", {1}, -2).matchesForMeta(TestIdentifier("unbekannt", {0}), meta),
                 std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Conversions

TEST(InternalFromExternal, TakesTheUniqueNameOfTheMetadata) {
    // The external path "/EUER/AnlEÜR801/6000302" is replaced by the unique name "6000302", while
    // indices and instance index are carried over. A path the metadata does not know throws.
    meta_test::FakeMetaDataValidierung meta;
    meta.addField("6000302", "/EUER/AnlEÜR801/6000302", {1, 1});
    const RtInternalIdentifier id = internalFromExternal(TestIdentifier("/EUER/AnlEÜR801/6000302", {1, 1}, 4), meta);
    EXPECT_EQ(id, internal("6000302", {1, 1}, 4));
    EXPECT_TRUE(id.getText().empty());
    EXPECT_THROW((void)internalFromExternal(TestIdentifier("/nix", {1}), meta), std::invalid_argument);
}

// The path is cut at its last '/' and the last index is dropped: "A/B/C" with {1, 4} becomes "A/B"
// with {1}. A single index is kept, so the parent is not left without indices. If the cut leaves
// nothing, as for "/EUER", there is no parent.
TEST(MakeParentIdentifier, GivesTheEnclosingGroup) {
    const struct {
        const char* label;
        std::string path;
        Ids indices;
        std::optional<RtInternalIdentifier> expected;
    } cases[] = {
        {"three parts", "A/B/C", {1, 4}, internal("A/B", {1}, 5)},
        {"one index is kept", "/EUER/AnlEÜR801/6000302", {7}, internal("/EUER/AnlEÜR801", {7}, 5)},
        {"a path without '/' is kept whole", "6000017", {1, 2, 3}, internal("6000017", {1, 2}, 5)},
        {"only a leading '/'", "/EUER", {1, 1}, std::nullopt},
        {"empty path", "", {1, 1}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The name "ignored" shows that the parent's path comes from the second argument and not
        // from the identifier. The instance index 5 has to reappear in the parent, text and spec
        // must not.
        const RtInternalIdentifier id = withText("ignored", c.indices, 5, "t", SemanticIndexSpec(std::string("s")));
        const std::optional<RtInternalIdentifier> parent = makeParentIdentifier(id, c.path);
        ASSERT_EQ(parent.has_value(), c.expected.has_value());
        if (!parent) continue;
        EXPECT_EQ(*parent, *c.expected);
        EXPECT_TRUE(parent->getSpec().isNone());
        EXPECT_TRUE(parent->getText().empty());
    }
    // The path alone would give a parent, but an identifier without indices is rejected with an
    // exception and not with an empty optional.
    EXPECT_THROW((void)makeParentIdentifier(internal("X", {}), "A/B"), std::length_error);
}

// ---------------------------------------------------------------------------
// Index vector helpers

TEST(SliceIndices, TakesARangeAndPadsWithZeros) {
    // The range includes from and excludes to, and the result has to - from elements: 1..5 gives
    // 6, 7 and two zeros for the positions past the end. from may equal the size, which yields
    // only padding.
    const Ids source{5, 6, 7};
    const struct {
        std::size_t from;
        std::size_t to;
        Ids expected;
    } cases[] = {
        {1, 5, {6, 7, 0, 0}}, {0, 3, {5, 6, 7}}, {0, 2, {5, 6}}, {3, 3, {}}, {3, 5, {}}, {2, 2, {}}, {1, 2, {6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        // Starts with a foreign value to show that earlier contents are replaced.
        Ids out{99};
        sliceIndices(source, c.from, c.to, out);
        EXPECT_EQ(out, c.expected);
    }
    // The two invalid ranges: a start beyond the size of 3, and an end before the start.
    for (const auto& [from, to] : {std::pair<std::size_t, std::size_t>{4, 5}, {2, 1}}) {
        Ids out;
        // Caught by hand because the message is compared too; it has to name both bounds and the
        // source size.
        try {
            sliceIndices(source, from, to, out);
            ADD_FAILURE() << from << ".." << to << " must fail";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Value for params i_from (" + std::to_string(from) + "), i_to (" +
                                                 std::to_string(to) +
                                                 ") and the size of input vector i_source (3) are incompatible.");
        }
    }
}

// sliceIndicesClamped shortens a range at the end of the source where sliceIndices pads it, and a
// start beyond the end gives an empty result instead of an exception.
TEST(IndexVectorHelpers, ClampedSlicesPositionsAndTails) {
    const Ids source{5, 6, 7};
    EXPECT_EQ(sliceIndicesClamped(source, 1, 9), (Ids{6, 7}));
    EXPECT_EQ(sliceIndicesClamped(source, 0, 2), (Ids{5, 6}));
    EXPECT_EQ(sliceIndicesClamped(source, 2, 2), Ids{});
    EXPECT_EQ(sliceIndicesClamped(source, 5, 9), Ids{});

    // With duplicates the first position counts; a missing value and an empty vector both give -1.
    EXPECT_EQ(positionOf({4, -6, 4, -6}, -6), 1);
    EXPECT_EQ(positionOf({4, 5}, -6), -1);
    EXPECT_EQ(positionOf({}, 0), -1);

    // The first k elements are skipped, so 1 and 9 may differ here. With k equal to the length
    // nothing is left to compare, and the answer is false even for identical vectors.
    EXPECT_TRUE(tailEqual({1, 2, 3}, {9, 2, 3}, 1));
    EXPECT_FALSE(tailEqual({1, 2, 3}, {9, 2, 4}, 1));
    EXPECT_FALSE(tailEqual({1, 2}, {1, 2, 3}, 0));  // lengths differ
    EXPECT_FALSE(tailEqual({1, 2}, {1, 2}, 2));     // the length must exceed k
    EXPECT_TRUE(tailEqual({1, 2}, {7, 2}, 1));
}

}  // namespace
}  // namespace kavrelrules_54_0
