// Field references: the builder chain, the text form and back, templates,
// and the resolution of references and field names at an iteration state.

#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/FieldResolution.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using Levels = std::vector<LayerSpec>;

// A reference is repeatable as soon as its first level or one of the added levels spans more than
// one number. The name kind depends on the flag alone: the same "600" is a path without it and a
// field key with it.
TEST(FieldRefBuilder, RepeatableAndNameKindFollowTheChain) {
    const FieldRef bare = FieldRefBuilder().setName("600").build();
    EXPECT_EQ(bare.first(), (LayerSpec{0, 0}));
    EXPECT_TRUE(bare.levels().empty());
    EXPECT_FALSE(bare.isRepeatable());
    EXPECT_EQ(bare.nameKind(), FieldRef::NAME_PATH);
    EXPECT_TRUE(FieldRefBuilder().setName("600").setFlag(true).build().isFieldKey());

    // A single number is held as a pair of equal bounds, -2 as {-2, -2}, so such levels do not
    // repeat.
    EXPECT_FALSE(FieldRefBuilder().setFirst(-2).addIndex(1).addIndex(1).build().isRepeatable());
    const FieldRef rows = FieldRefBuilder().setFirst(-2).addIndex(1).addRange(1, 99).build();
    EXPECT_TRUE(rows.isRepeatable());
    EXPECT_TRUE(rows.hasRangeLevel());
    // The range sits in the first level here. That makes the reference repeatable, but
    // hasRangeLevel() looks only at the levels added after the first one.
    const FieldRef instances = FieldRefBuilder().setFirst(1, 3).addIndex(1).addIndex(1).build();
    EXPECT_TRUE(instances.isRepeatable());
    EXPECT_FALSE(instances.hasRangeLevel());
    // The first level is not counted: rows has the levels 0 and 1, so 2 is one past the end.
    EXPECT_THROW(rows.level(2), std::out_of_range);
    EXPECT_EQ(FieldRef().getTemplate(), nullptr);
    EXPECT_TRUE(FieldRef().isUnset());
}

// build() leaves the builder as it was, and two references built from it must not share a template
// that can be changed through one of them.
TEST(FieldRefBuilder, BuildsIndependentReferencesAndStaysReusable) {
    FieldRefBuilder builder;
    builder.setName("600").setFlag(true).setFirst(-1).addIndex(-1).addRange(1, 99).setTemplate("A");
    FieldRef a = builder.build();
    const FieldRef b = builder.build();
    // A builder started from a reference takes over its name, flag and levels; only the template
    // is replaced. b, built from the same builder as a, has to keep "A".
    a = FieldRefBuilder(a).setTemplate("B").build();
    EXPECT_EQ(b.getTemplate()->getSpec().getText(), "A");
    EXPECT_EQ(a.getTemplate()->getSpec().getText(), "B");
    EXPECT_TRUE(a.isFieldKey());  // taken over from the reference
    // Each -1 among the added levels becomes 4, so {-1, -1} turns into {4, 4}, while the range {1,
    // 99} stays.
    EXPECT_EQ(builder.resolveCurrentLevels(4).build().levels(), (Levels{{4, 4}, {1, 99}}));
    EXPECT_EQ(builder.build().first(), (LayerSpec{-1, -1}));  // the first level keeps its -1
}

TEST(FieldRefText, ParsesTheTextForm) {
    // The parts between the '@' are the name, the first level and then the further levels; "e"
    // stands for -1. Without a "->" part the path text is empty, and without a '#' part the
    // template is of kind NONE. A name of digits is still read as a path, since the text form sets
    // no flag.
    const FieldRef plain = parseFieldRef("6000017@-2@1@e");
    EXPECT_EQ(plain.name(), "6000017");
    EXPECT_EQ(plain.first(), (LayerSpec{-2, -2}));
    EXPECT_EQ(plain.levels(), (Levels{{1, 1}, {-1, -1}}));
    EXPECT_EQ(plain.nameKind(), FieldRef::NAME_PATH);
    EXPECT_EQ(plain.pathText(), "");
    EXPECT_EQ(plain.getTemplate()->getKind(), SemanticIndexTemplate::KIND_NONE);

    // Blanks before the name and before the arrow are dropped. Text between "->" and '#' is the
    // path text, and a quoted text after '#' becomes a spec without its quotes.
    const FieldRef full = parseFieldRef(" 600@e@1-99 ->Zeile#\"Wort\"");
    EXPECT_EQ(full.name(), "600");
    EXPECT_EQ(full.first(), (LayerSpec{-1, -1}));
    EXPECT_EQ(full.levels(), (Levels{{1, 99}}));
    EXPECT_EQ(full.pathText(), "Zeile");
    EXPECT_EQ(full.getTemplate()->getKind(), SemanticIndexTemplate::KIND_SPEC);
    EXPECT_EQ(full.getTemplate()->getSpec().getText(), "Wort");

    // An unquoted template holding '@' is a reference of its own. The text has to be cut at '#'
    // first, or the '@' parts of Key would be taken as further levels of /A/B, which has just the
    // two levels -4 and 1.
    const FieldRef nested = parseFieldRef("/A/B@-2@-4@1#Key@-2@1@1");
    EXPECT_EQ(nested.getTemplate()->getKind(), SemanticIndexTemplate::KIND_FIELD_REF);
    EXPECT_EQ(nested.getTemplate()->getRef().name(), "Key");
    EXPECT_EQ(nested.levels(), (Levels{{-4, -4}, {1, 1}}));
}

TEST(FieldRefText, LevelTexts) {
    struct Case {
        const char* text;
        LayerSpec spec;
    };
    // A hyphen is a sign at the start and a separator between two numbers: "-4" is one level,
    // "1-99" a range.
    const Case cases[] = {{"e", {-1, -1}},  {"-2", {-2, -2}}, {"-4", {-4, -4}},
                          {"-6", {-6, -6}}, {"3", {3, 3}},    {"1-99", {1, 99}}};
    for (const Case& c : cases) EXPECT_EQ(parseLayerSpec(c.text), c.spec) << c.text;
    // A negative number outside the known markers, a range without its upper bound, a letter other
    // than "e" and an empty text are all refused with the same exception type.
    for (const char* bad : {"-5", "7-", "x", ""}) EXPECT_THROW(parseLayerSpec(bad), boost::bad_lexical_cast) << bad;
    EXPECT_THROW(parseFieldRef("600@-2@1@"), boost::bad_lexical_cast);  // trailing '@': an empty level
    EXPECT_THROW(parseFieldRef("StNr"), std::invalid_argument);         // no instance level
}

TEST(FieldRefText, IdentifierRoundTrip) {
    // The instance becomes the first level, each index a level with equal bounds, and the text of
    // the identifier the path text.
    const FieldRef path =
        fieldRefFromIdentifier(RtInternalIdentifier("/A/B", {1, 4}, 2, "Spalte", SemanticIndexSpec()));
    EXPECT_EQ(path.nameKind(), FieldRef::NAME_PATH);
    EXPECT_EQ(path.first(), (LayerSpec{2, 2}));
    EXPECT_EQ(path.levels(), (Levels{{1, 1}, {4, 4}}));
    EXPECT_EQ(path.pathText(), "Spalte");
    EXPECT_TRUE(fieldRefFromIdentifier(RtInternalIdentifier("6000017", {1, 1}, -2)).isFieldKey());
    // Resolving the reference gives the identifier back.
    const RtInternalIdentifier id("6000017", {1, 3}, 2);
    // The reference has no -1 level, so the nines of the state must not appear in the result.
    EXPECT_EQ(resolveFieldRef(fieldRefFromIdentifier(id), IterationState({9, 9, 9})), id);
}

TEST(SemanticIndexTemplate, ParsesAndEvaluates) {
    // An empty template text is still a spec, one with an empty text, and not the kind NONE that
    // an unset spec gives below.
    EXPECT_EQ(SemanticIndexTemplate::parseTemplate("").getKind(), SemanticIndexTemplate::KIND_SPEC);
    EXPECT_EQ(SemanticIndexTemplate::parseTemplate("").getSpec().getText(), "");
    EXPECT_EQ(SemanticIndexTemplate::parseTemplate("\"Wort\"").getSpec().getText(), "Wort");
    const SemanticIndexTemplate byRef = SemanticIndexTemplate::parseTemplate("Key@-2@e");
    EXPECT_EQ(byRef.getKind(), SemanticIndexTemplate::KIND_FIELD_REF);
    // With an empty state the template evaluates to no spec rather than raising an error.
    EXPECT_TRUE(byRef.evaluate(IterationState()).isNone());
    // The "e" level takes the state's entry behind the instance: {-2, 7} gives index 7.
    const SemanticIndexSpec spec = byRef.evaluate(IterationState({-2, 7}));
    ASSERT_TRUE(spec.isIdentifier());
    EXPECT_EQ(*spec.getIdentifier(), RtInternalIdentifier("Key", {7}, -2));
    EXPECT_EQ(SemanticIndexTemplate::fromSpec(SemanticIndexSpec()).getKind(), SemanticIndexTemplate::KIND_NONE);
    // A spec that holds an identifier is turned into a reference, so the kind changes on the way
    // but the name stays.
    EXPECT_EQ(SemanticIndexTemplate::fromSpec(SemanticIndexSpec(RtInternalIdentifier("K", {1}, -2))).getRef().name(),
              "K");
    // A repeatable nested reference cannot name one value.
    EXPECT_THROW(SemanticIndexTemplate::parseTemplate("Key@-2@1-9").evaluate(IterationState({-2, 1})),
                 std::invalid_argument);
}

TEST(FieldResolution, ResolvesReferencesAtTheState) {
    // Entry 0 of the state belongs to the instance and entry i + 1 to level i. Level 1 is -1 here,
    // so it takes entry 2: {-2, 1, 3} gives the index 3, while the fixed level 0 keeps its 1.
    const FieldRef ref = FieldRefBuilder().setName("6000017").setFirst(-2).addIndex(1).addIndex(-1).build();
    EXPECT_EQ(resolveFieldRef(ref, IterationState({-2, 1, 3})), RtInternalIdentifier("6000017", {1, 3}, -2));
    // A first level of -1 takes the instance from entry 0, here 3.
    const FieldRef current = FieldRefBuilder().setName("f").setFirst(-1).addIndex(1).build();
    EXPECT_EQ(resolveFieldRef(current, IterationState({3, 7})).getUsb(), 3);

    // A level of -6 becomes the index -4, and the semantic text of the state, "X", moves into the
    // spec of the identifier.
    const FieldRef valueLevel = FieldRefBuilder().setName("f").setFirst(-2).addIndex(-6).build();
    const RtInternalIdentifier semantic = resolveFieldRef(valueLevel, IterationState({-2, -6}, "X"));
    EXPECT_EQ(semantic.getIndices(), (std::vector<int>{-4}));
    EXPECT_EQ(semantic.getSpec().getText(), "X");

    EXPECT_THROW(
        resolveFieldRef(FieldRefBuilder().setName("f").setFirst(-2).addRange(1, 9).build(), IterationState({-2, 1})),
        std::invalid_argument);
    // A -1 level the state has no entry for, and a missing outer state.
    EXPECT_THROW(resolveFieldRef(ref, IterationState({-2, 1})), std::runtime_error);
    // The state has an entry for the -1 level itself, but a reference that asks for the outer
    // state must not fall back on it.
    EXPECT_THROW(resolveFieldRef(FieldRefBuilder(ref).setUseOuterState(true).build(), IterationState({-2, 1, 1})),
                 std::runtime_error);
    // Both states have an entry for the last level, 8 outside and 1 inside; the result must be 8.
    const IterationState outer({-2, 1, 8});
    const IterationState inner({-2, 1, 1}, "", &outer);
    EXPECT_EQ(resolveFieldRef(FieldRefBuilder(ref).setUseOuterState(true).build(), inner).getIndices(),
              (std::vector<int>{1, 8}));
}

TEST(FieldResolution, MakesIdentifiersOfFieldNames) {
    // The first entry is the instance and the others are the indices, with -6 rewritten to -4: {2,
    // 1, -6, 4} gives instance 2 and {1, -4, 4}.
    const RtInternalIdentifier id = makeInternalIdentifier("f", IterationState({2, 1, -6, 4}, "X"));
    EXPECT_EQ(id.getUsb(), 2);
    EXPECT_EQ(id.getIndices(), (std::vector<int>{1, -4, 4}));
    EXPECT_EQ(id.getSpec().getText(), "X");
    // An empty state has no entry to take the instance from.
    EXPECT_THROW(makeInternalIdentifier("f", IterationState()), std::invalid_argument);
}

// An identifier that held something else before it is rewritten: another
// path and text, more indices, an instance and a spec.
RtInternalIdentifier usedIdentifier() {
    return RtInternalIdentifier("/EUER/Gruppe/Feld", {4, 5, 6, 7}, 9, "alter Text",
                                SemanticIndexSpec(RtInternalIdentifier("K", {1}, -2)));
}

// Text, kind of spec and hash are compared beside ==, so that something left over from the earlier
// content shows up even where == would not notice it.
void expectSameIdentifier(const RtInternalIdentifier& actual, const RtInternalIdentifier& expected) {
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(actual.getText(), expected.getText());
    EXPECT_EQ(actual.getSpec().getKind(), expected.getSpec().getKind());
    EXPECT_EQ(actual.hashValue(), expected.hashValue());
}

// The overload that writes into an existing identifier must give what the returning one gives,
// whatever the target held before. Callers can then reuse one identifier without clearing it.
TEST(FieldResolution, ResolvesInPlaceAsIntoANewIdentifier) {
    const FieldRef base = FieldRefBuilder().setName("6000017").setFirst(-2).addIndex(1).addIndex(-1).build();
    const IterationState outer({-2, 1, 8});
    const IterationState inner({-2, 1, 1}, "Y", &outer);
    struct Case {
        FieldRef ref;
        IterationState state;
    };
    // The cases differ in what they must replace or remove: "h" has no levels, so four old indices
    // have to go; cases without a template must lose the old spec, and those without a path text
    // the old text.
    const Case cases[] = {
        {base, IterationState({-2, 1, 3})},
        {FieldRefBuilder().setName("f").setFirst(-1).addIndex(1).setPathText("Spalte").build(), IterationState({3, 7})},
        {FieldRefBuilder().setName("f").setFirst(-2).addIndex(-6).build(), IterationState({-2, -6}, "X")},
        {FieldRefBuilder(base).setUseOuterState(true).build(), inner},
        {FieldRefBuilder(base).setTemplate("\"Wort\"").build(), IterationState({-2, 1, 2})},
        {FieldRefBuilder().setName("g").setFirst(-2).addIndex(-4).setTemplate("Key@-2@e").build(),
         IterationState({-2, 5})},
        {FieldRefBuilder().setName("h").setFirst(-2).build(), IterationState({-2})},
    };
    for (const Case& c : cases) {
        // A newly filled target for each case, so that nothing written by the case before can hide
        // a leftover.
        RtInternalIdentifier out = usedIdentifier();
        resolveFieldRef(c.ref, c.state, out);
        expectSameIdentifier(out, resolveFieldRef(c.ref, c.state));
    }

    // The errors of resolveFieldRef, raised before the identifier is touched.
    const struct {
        FieldRef ref;
        IterationState state;
    } errors[] = {
        {FieldRefBuilder().setName("f").setFirst(-2).addRange(1, 9).build(), IterationState({-2, 1})},
        {base, IterationState({-2, 1})},
        {FieldRefBuilder(base).setUseOuterState(true).build(), IterationState({-2, 1, 1})},
    };
    for (const auto& e : errors) {
        RtInternalIdentifier out = usedIdentifier();
        EXPECT_ANY_THROW(resolveFieldRef(e.ref, e.state));
        EXPECT_ANY_THROW(resolveFieldRef(e.ref, e.state, out));
        // A failed call leaves the target as it was, so a caller that catches the error still has
        // its old identifier.
        expectSameIdentifier(out, usedIdentifier());
    }
    RtInternalIdentifier out = usedIdentifier();
    // The type of the error tells the cause: a range that names no single field is an invalid
    // argument, a missing state entry a runtime error.
    EXPECT_THROW(resolveFieldRef(errors[0].ref, errors[0].state, out), std::invalid_argument);
    EXPECT_THROW(resolveFieldRef(errors[1].ref, errors[1].state, out), std::runtime_error);
}

TEST(FieldResolution, AssignsIdentifiersOfFieldNamesInPlace) {
    const SemanticIndexSpec text(std::string("S"));
    struct Case {
        IterationState state;
        std::string text;
        const SemanticIndexSpec* spec;
    };
    // The cases keep pointers to the two specs, so both have to be declared before them and
    // outlive them.
    const SemanticIndexSpec none;
    // The state {5} has an instance and no index, so the four old indices must disappear; the
    // others leave three and two.
    const Case cases[] = {
        {IterationState({2, 1, -6, 4}, "X"), "", &none},
        {IterationState({2, 1, -6, 4}, "X"), "Spalte", &text},
        {IterationState({-2, 1, 99}), "", &none},
        {IterationState({5}), "", &text},
    };
    for (const Case& c : cases) {
        RtInternalIdentifier out = usedIdentifier();
        assignInternalIdentifier(out, "f", c.state, c.text, *c.spec);
        expectSameIdentifier(out, makeInternalIdentifier("f", c.state, c.text, *c.spec));
    }
    RtInternalIdentifier out = usedIdentifier();
    EXPECT_THROW(assignInternalIdentifier(out, "f", IterationState(), "", none), std::invalid_argument);
    expectSameIdentifier(out, usedIdentifier());
}

// A second scratch identifier taken while the first is still in use must be another object, or
// nested calls would overwrite each other's field.
TEST(ScratchIdentifier, NestedLoansAreDifferentIdentifiers) {
    ScratchIdentifier outer;
    outer.get().setName("outer");
    {
        ScratchIdentifier inner;
        EXPECT_NE(&inner.get(), &outer.get());
        inner.get().setName("inner");
    }
    EXPECT_EQ(outer.get().getName(), "outer");
}

TEST(FieldResolution, LayerSpecsFromState) {
    // Here specs and state are matched position by position, with no shift for an instance. With
    // {-2, 1, 5} the first -1 becomes -2 and the last one 5; a fixed level stays as it is.
    const Levels specs{{-1, -1}, {1, 1}, {-1, -1}};
    EXPECT_EQ(layerSpecsFromState(specs, {-2, 1, 5}), (Levels{{-2, -2}, {1, 1}, {5, 5}}));
    // The last -1 has no entry in a state of two numbers.
    EXPECT_THROW(layerSpecsFromState(specs, {-2, 1}), std::invalid_argument);
    // None of these is -1, so nothing is looked up and an empty state is enough.
    const Levels markers{{-2, -2}, {-6, -6}, {1, 99}};
    EXPECT_EQ(layerSpecsFromState(markers, {}), markers);
    // Start and end indices are paired, so both lists need the same length.
    EXPECT_THROW(startEndIndicesToLayerSpecs({1, 2}, {1}), std::invalid_argument);

    // An identifier spans a single state, made of its instance followed by its indices.
    const Iteration one = iterationOfIdentifier(RtInternalIdentifier("f", {1, 4}, 3), IterationState());
    EXPECT_EQ(one.size(), 1);
    EXPECT_EQ(one.firstState().getIndices(), (std::vector<int>{3, 1, 4}));
    // The two -1 levels are fixed to 4 and 2 from the state, while the range stays open: lower and
    // upper bounds differ just in the last place, 1 and 99.
    const Iteration rows = iterationOfFieldRef(
        FieldRefBuilder().setName("f").setFirst(-1).addIndex(-1).addRange(1, 99).build(), IterationState({4, 2, 1}));
    EXPECT_EQ(rows.lower(), (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(rows.upper(), (std::vector<int>{4, 2, 99}));
}

}  // namespace
}  // namespace kavrelrules_54_0
