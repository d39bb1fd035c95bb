// The adapters of the wrapped-interface mode: names in the metadata's
// spelling toward the runtime and in the host's spelling toward the host,
// for identifiers, data, iterators, findings and the metadata.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "rules-runtime/data/SingleValueAdapters.h"
#include "rules-runtime/formats/MetaDatenartVZApp.h"
#include "rules-runtime/formats/MetaFeld.h"
#include "rules-runtime/formats/WrappedInterfaceAdapters.h"
#include "rules-runtime/meta/GeneratedTables.h"
#include "testing/FakeRuntime.h"

namespace {

using namespace kavrelrules_54_0;
using runtime_test::TestIdentifier;

TEST(WrappedNames, EscapeAndUnescape) {
    // A colon becomes "__co" and a dot "__pt"; the hyphens stay.
    EXPECT_EQ(escapeName("de-gaap-ci:bs.ass"), "de-gaap-ci__cobs__ptass");
    EXPECT_EQ(unescapeName("de-gaap-ci__cobs__ptass"), "de-gaap-ci:bs.ass");
    // A name that is already escaped holds neither colon nor dot, so escaping it again changes
    // nothing.
    EXPECT_EQ(escapeName("de-gaap-ci__cobs"), "de-gaap-ci__cobs");
    EXPECT_EQ(unescapeName("a__ptb__coc"), "a.b:c");
}

TEST(WrappedData, AsksTheHostInItsSpelling) {
    // The map keeps the adapters for host identifiers, so it must outlive the data object and the
    // references taken from the iterator.
    ZEdazivIdentifierMap map;
    DatenImpl host;
    const TestIdentifier hostId("de-gaap-ci:bs.ass", {1, 2}, 3);
    host.addWert(&hostId, "42");
    const ZEdazivDaten daten(&host, &map);
    const TestIdentifier internalId("de-gaap-ci__cobs__ptass", {1, 2}, 3);
    // The adapter puts the name back into the host's spelling before it asks, and indices and the
    // last number must survive the way, or the host would not find the value.
    EXPECT_EQ(daten.getWert(&internalId), "42");
    // A null identifier gives an empty value and is not an error.
    EXPECT_EQ(daten.getWert(nullptr), "");
    EXPECT_EQ(daten.formatPfad(&internalId), host.formatPfad(&hostId));

    std::unique_ptr<IDatenIterator> it(daten.createIterator());
    ASSERT_TRUE(it->hasNext());
    const IIdentifier& seen = it->getIdentifier();
    EXPECT_EQ(seen.getName(), "de-gaap-ci__cobs__ptass");
    EXPECT_EQ(seen.getIndices(), (std::vector<int>{1, 2}));
    EXPECT_EQ(seen.getUsb(), 3);
    EXPECT_EQ(it->getWert(), "42");
    // The same host identifier always gets the same adapter.
    EXPECT_EQ(&it->getIdentifier(), &seen);
    EXPECT_EQ(&toInternal(hostId, map), &seen);
    // An identifier that is already an adapter is returned as it is, so it is not wrapped twice.
    EXPECT_EQ(&toInternal(seen, map), &seen);
    it->next();
    EXPECT_FALSE(it->hasNext());

    ZEdazivDaten writable(&host, &map);
    try {
        writable.addWert(&internalId, "1");
        ADD_FAILURE() << "the adapter stores nothing";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "ZEdazivDaten::addWert(): not allowed");
    }
    IdentifierPointerSet in{&hostId};
    IdentifierPointerSet out;
    daten.toInternalSet(in, out);
    // The sets hold pointers, so they are equal just because the map hands out the same adapter as
    // before.
    EXPECT_EQ(out, (IdentifierPointerSet{&seen}));
}

TEST(WrappedData, FindingsReachTheHostInItsSpelling) {
    ZEdazivIdentifierMap map;
    runtime_test::RecordingErgebnis host;
    ZEdazivErgebnis ergebnis(&host, &map);
    // The adapter escapes the name on construction and keeps its own copy of it, since the
    // identifier passed in is a temporary.
    const ZEdazivIdentifier internal(TestIdentifier("a:b.c", {1}, -2));
    EXPECT_EQ(internal.getName(), "a__cob__ptc");
    ergebnis.addFehler("formalePruefung", "feldLeer", internal, "leer");
    // This identifier is no adapter but carries an escaped name; it is translated all the same.
    ergebnis.addHinweis("Regel", "1", TestIdentifier("x__coy", {2}), "h");
    ASSERT_EQ(host.findings.size(), 2u);
    EXPECT_EQ(std::get<0>(host.findings[0].field), "a:b.c");
    EXPECT_EQ(host.findings[0].ruleNumber, "feldLeer");
    EXPECT_EQ(std::get<0>(host.findings[1].field), "x:y");
    // The hint was passed on to the host but does not count as an error.
    EXPECT_EQ(ergebnis.getFehlerAnzahl(), 1);

    // Copies keep the spelling of their class: internal stays escaped, external stays in the
    // host's form. The caller owns the clone.
    const std::unique_ptr<IIdentifier> copy(internal.clone());
    EXPECT_EQ(copy->getName(), "a__cob__ptc");
    const ZEdazivExternalIdentifier external(internal);
    const std::unique_ptr<IIdentifier> externalCopy(external.clone());
    EXPECT_EQ(externalCopy->getName(), "a:b.c");
    // With equal names, the index list that is the beginning of the other comes first.
    EXPECT_TRUE(ZEdazivExternalIdentifier(TestIdentifier("a", {1})) <
                ZEdazivExternalIdentifier(TestIdentifier("a", {1, 1})));
    EXPECT_TRUE(ZEdazivExternalIdentifier(TestIdentifier("a", {2}, 1)) ==
                ZEdazivExternalIdentifier(TestIdentifier("a", {2}, 1)));
}

// A data type whose names hold the escapes.
const GeneratedDataTypeDescriptor kDescriptor{"1", ',', "99", 2016, 2016, "1", "Probe",     "1", "",
                                              1,   0,   "",   "",   "",   "1", "urn:probe", 0,   nullptr};
// The row with the null path ends the list. The second container lies below the first by its path.
const GeneratedContainerRecord kContainers[] = {
    {"/teil__ptb", 1, "x__coy", -1, "", nullptr},
    {"/teil__ptb/zeilen", 0, "", -1, "", nullptr},
    {nullptr, -1, nullptr, -1, nullptr, nullptr},
};
const StringFormatBeschreibung kText{-1, 10, 1, 10, "", "", 0, 0};
// The leading number is the position of the field's container in kContainers: "x__coy" belongs to
// entry 0, "z" to entry 1. The row with null names ends the chunk.
const GeneratedFieldRecord kFields[] = {
    {0,  "x__coy", "/teil__ptb/x__coy", 1, 1, &kText, "C", "", "", "", 0, 0, nullptr, 0, -1, 0, nullptr, 0, nullptr,
     "", nullptr},
    {1,  "z",    "/teil__ptb/zeilen/z", 1, 1, &kText, "C", "", "", "", 0, 0, nullptr, 0, -1, 0, nullptr, 0, nullptr,
     "", nullptr},
    {0, nullptr, nullptr, 0,  10, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
     0, nullptr, 0,       -1, 0,  nullptr, 0,       nullptr, "",      nullptr},
};
const GeneratedFieldRecord* const kChunks[] = {kFields, nullptr};

TEST(WrappedMetadata, FieldsAndContainersInEitherSpelling) {
    const MetaDatenartVZApp wrapped(&kDescriptor, kChunks, kContainers, nullptr);
    // The adapter works on a pointer to wrapped, which therefore has to be declared first and live
    // longer.
    const ZEdazivMetaDatenartVZApp meta(&wrapped);
    const auto feld = [&](const std::string& name) {
        // The cast names const IMetaFeld* exactly, since any_cast does not convert; the same holds
        // for the parameter, which must be a std::string and not a literal.
        return boost::any_cast<const IMetaFeld*>(meta.getWertParams("MetaFeld", {boost::any(name)}));
    };
    const IMetaFeld* x = feld("x:y");
    ASSERT_NE(x, nullptr);
    // Either spelling, and the path as well, lead to the same adapter, so callers may compare
    // fields by address.
    EXPECT_EQ(feld("x__coy"), x);
    EXPECT_EQ(feld("/teil.b/x:y"), x);
    // What comes back is the adapter and not the wrapped field; with the latter, names would reach
    // the host escaped.
    EXPECT_NE(x, static_cast<const IMetaFeld*>(wrapped.findFieldByName("x__coy")));
    EXPECT_EQ(boost::any_cast<std::string>(x->getWert("Name")), "x:y");
    EXPECT_EQ(boost::any_cast<std::string>(x->getWert("UniqueName")), "x:y");
    EXPECT_EQ(boost::any_cast<std::string>(x->getWert("PfadName")), "/teil.b/x:y");
    EXPECT_EQ(x->getTypName(), "x:y");
    // Values that are not names pass through unchanged.
    EXPECT_EQ(boost::any_cast<std::string>(x->getWert("FormatKennzeichen")), "C");
    // getWert() returns a reference, so the translated name has to be stored and not built anew
    // per call.
    EXPECT_EQ(&x->getWert("Name"), &x->getWert("Name"));
    EXPECT_TRUE(boost::any_cast<bool>(x->getWertParams("Validierung", {boost::any(std::string("a"))})));
    // A name the metadata does not know is a null field, as without the adapter.
    EXPECT_EQ(feld("nix"), nullptr);
    EXPECT_EQ(
        boost::any_cast<const IMetaFeld*>(meta.getWertParams("MetaFeldEindeutig", {boost::any(std::string("x:y"))})),
        x);
    try {
        meta.getWertParams("MetaFeld", {boost::any(std::string("x")), boost::any(std::string("y"))});
        ADD_FAILURE() << "two names";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Anzahl der Parameter muss 1 sein");
    }
    EXPECT_EQ(meta.getTypName(), wrapped.getTypName());
    EXPECT_EQ(boost::any_cast<std::string>(meta.getWert("Datenart")), "99");

    // Containers: lists of adapters, names in the host's spelling.
    const auto parts = boost::any_cast<std::vector<const IMetaContainer*>>(meta.getWert("ContainerListe"));
    // The nested "/teil.b/zeilen" is not part of this list; it appears below its parent.
    ASSERT_EQ(parts.size(), 1u);
    const IMetaContainer& teil = *parts[0];
    EXPECT_EQ(boost::any_cast<const IMetaContainer*>(
                  meta.getWertParams("MetaContainer", {boost::any(std::string("/teil.b"))})),
              &teil);
    EXPECT_EQ(boost::any_cast<std::string>(teil.getWert("PfadName")), "/teil.b");
    // The type name is the last part of the path, in the host's spelling.
    EXPECT_EQ(teil.getTypName(), "teil.b");
    EXPECT_EQ(boost::any_cast<std::vector<long>>(teil.getWert("MaxIndices")), (std::vector<long>{1}));
    const auto fields = boost::any_cast<std::vector<const IMetaFeld*>>(teil.getWert("FelderListe"));
    // "z" is missing here because it belongs to the child container.
    EXPECT_EQ(fields, (std::vector<const IMetaFeld*>{x}));
    // Published as a pointer to a list, unlike "FelderListe", which is a list by value; the cast
    // has to name the pointer type.
    const auto* indexFields = boost::any_cast<const std::vector<const IMetaFeld*>*>(teil.getWert("IndexFields"));
    ASSERT_NE(indexFields, nullptr);
    EXPECT_EQ(*indexFields, (std::vector<const IMetaFeld*>{x}));
    const auto children = boost::any_cast<std::vector<const IMetaContainer*>>(teil.getWert("ContainerListe"));
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(boost::any_cast<std::string>(children[0]->getWert("PfadName")), "/teil.b/zeilen");
    EXPECT_EQ(boost::any_cast<std::vector<const IMetaFeld*>>(children[0]->getWert("FelderListe")).at(0), feld("z"));
}

TEST(WrappedMetadataThreads, HostNamesAreComputedOnceAlsoUnderConcurrentFirstRequests) {
    const MetaDatenartVZApp wrapped(&kDescriptor, kChunks, kContainers, nullptr);
    const ZEdazivMetaDatenartVZApp meta(&wrapped);
    // Fetched before the threads start, and "PfadName" is not asked for yet, so the threads
    // compete for its first computation.
    const IMetaFeld* x =
        boost::any_cast<const IMetaFeld*>(meta.getWertParams("MetaFeld", {boost::any(std::string("x:y"))}));
    // Sized in advance: each thread writes its own element, so no lock is needed and nothing is
    // moved meanwhile.
    std::vector<const boost::any*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // i is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, i] { seen[i] = &x->getWert("PfadName"); });
    }
    // Joining before the comparison makes the writes of the threads visible here.
    for (auto& t : threads) t.join();
    // Equal addresses show that all eight requests got the one stored value.
    for (const boost::any* s : seen) EXPECT_EQ(s, seen.front());
    EXPECT_EQ(boost::any_cast<std::string>(*seen.front()), "/teil.b/x:y");
}

}  // namespace
