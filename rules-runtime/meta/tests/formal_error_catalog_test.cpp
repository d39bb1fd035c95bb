// The tables of this file are laid out by hand, one row per case.
// clang-format off
// The JSON reader includes the deprecated global bind placeholders.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS

#include "rules-runtime/meta/FormalErrorCatalog.h"
#include "rules-runtime/meta/FormalErrorTable.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "testing/TestNames.h"

namespace kavrelrules_54_0 {
namespace {

// Start of the message of each failed load. The tests check it with rfind(kPrefix, 0) == 0, which
// looks at position 0 only and so works as a "starts with" test.
const std::string kPrefix = "Fehler beim Initialisieren der Fehlertexte: ";

// Counts how often the catalogue asks for its document, which is how the tests tell a repeated
// load from a stored result. It is atomic because a load may run in any of the test's threads.
std::atomic<int> g_sourceCalls{0};

// A document source that breaks off inside the array, so reading it as JSON must fail. The call is
// counted before the failure.
std::string brokenDocument() {
    ++g_sourceCalls;
    return "{ \"formalErrors\": [ ";
}

// The real document with a counter in front, so a successful load can be counted too.
std::string countedEmbeddedDocument() {
    ++g_sourceCalls;
    return formalErrorCatalogDocument();
}

// Gives the text of the std::runtime_error that f throws, or a marker if it returns normally.
// Other exception types pass through and fail the test, so the comparisons also pin down the
// exception's type.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<no exception>";
}

// Must see the process-wide catalogue before anything else loads it.
TEST(FormalErrorCatalogLoadingThreads, LoadsLazilyOnceAndRetriesAfterAFailedLoad) {
    // The loaded state belongs to the process and is not undone between tests. If another test has
    // already caused a load, the lazy path can no longer be observed, and skipping is the only
    // honest result.
    if (detail::formalErrorCatalogLoaded()) {
        GTEST_SKIP() << "catalogue already loaded by an earlier test";
    }
    const DefaultFehlerLookup& lookup = defaultFehlerLookup();
    // Id 0 means no error and is answered with an empty text before the catalogue is needed. This
    // holds even for a key that does not exist, so the key is not checked in that case.
    EXPECT_EQ(lookup.getFormalErrorText(0), "");
    EXPECT_EQ(lookup.getText("ungueltigeIBAN", 0), "");
    EXPECT_EQ(lookup.getText("keinSolcherKey", 0), "");
    EXPECT_FALSE(detail::formalErrorCatalogLoaded());

    // The source has to be replaced before the first lookup with a nonzero id, because that lookup
    // triggers the load.
    detail::setFormalErrorCatalogSource(&brokenDocument);
    const std::string first = messageOf([&] { lookup.getFormalErrorText(1); });
    EXPECT_EQ(first.rfind(kPrefix, 0), 0u) << first;
    // The second attempt goes through the keyed lookup to show that both kinds of lookup share one
    // load and fail in the same way.
    const std::string second = messageOf([&] { lookup.getText("ungueltigeIBAN", 601); });
    EXPECT_EQ(second.rfind(kPrefix, 0), 0u) << second;
    EXPECT_EQ(g_sourceCalls.load(), 2);  // the failed load was retried
    EXPECT_FALSE(detail::formalErrorCatalogLoaded());

    // Concurrent first lookups after the failures load exactly once.
    g_sourceCalls = 0;
    // The counter is back at zero by now, so the two failed attempts do not count towards the
    // single load expected below.
    detail::setFormalErrorCatalogSource(&countedEmbeddedDocument);
    std::vector<std::thread> threads;
    // Sized before the threads start: each thread writes only its own element, and the vector is
    // never resized while they run. This makes a lock unnecessary.
    std::vector<std::string> texts(8);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The index is captured by value, since the loop variable changes while the thread is
        // running. The threads fetch the lookup themselves, so that access is exercised
        // concurrently as well.
        threads.emplace_back([&texts, i] { texts[i] = defaultFehlerLookup().getFormalErrorText(85); });
    }
    // The texts and the counter are read only after all threads have ended. Joining also comes
    // before the source is reset, so no running load can see it change.
    for (std::thread& t : threads) {
        t.join();
    }
    detail::setFormalErrorCatalogSource(nullptr);
    EXPECT_EQ(g_sourceCalls.load(), 1);
    // Resetting the source does not discard what has been loaded; later tests in this process go
    // on using the catalogue.
    EXPECT_TRUE(detail::formalErrorCatalogLoaded());
    for (const std::string& text : texts) {
        EXPECT_EQ(text, "Der Wert des Feldes '$<fieldName>$' darf kein Leerstring sein.");
    }
}

TEST(FormalErrorCatalogDocument, HasTheStatedShape) {
    boost::property_tree::ptree root;
    std::istringstream in(formalErrorCatalogDocument());
    boost::property_tree::read_json(in, root);
    ASSERT_EQ(root.size(), 2u);
    EXPECT_EQ(root.begin()->first, "formalErrors");
    // The order of the two members matters here as well as their presence, since the property tree
    // keeps the order of the document.
    EXPECT_EQ(std::next(root.begin())->first, "parameters");

    int entries = 0, runtime = 0, predefined = 0, documentation = 0;
    std::set<int> runtimeIds;
    for (const auto& e : root.get_child("formalErrors")) {
        ++entries;
        // An entry's kind is read from which id it carries: a runtime id, a verifier id, or
        // neither, which makes it documentation only. Carrying both would make it ambiguous.
        const bool hasRuntime = e.second.count("runtimeFormalError") != 0;
        const bool hasPredefined = e.second.count("feldTypVordefiniertFehlerId") != 0;
        EXPECT_FALSE(hasRuntime && hasPredefined);
        EXPECT_EQ(e.second.count("errorKey"), 1u);
        EXPECT_EQ(e.second.count("errorText"), 1u);
        EXPECT_EQ(e.second.count("description"), 1u);
        EXPECT_EQ(e.second.count("fieldtype"), 1u);
        if (hasRuntime) {
            ++runtime;
            runtimeIds.insert(e.second.get<int>("runtimeFormalError"));
        } else if (hasPredefined) {
            ++predefined;
        } else {
            ++documentation;
        }
    }
    // The three kinds add up to the total: 97 + 35 + 32 = 164. Adding an entry to the catalogue
    // means adjusting the total and the count of its kind.
    EXPECT_EQ(entries, 164);
    EXPECT_EQ(runtime, 97);
    EXPECT_EQ(predefined, 35);
    EXPECT_EQ(documentation, 32);
    // 97 different ids with 1 as the smallest and 97 as the largest leave no room for a gap, so
    // the runtime ids are contiguous.
    ASSERT_EQ(runtimeIds.size(), 97u);
    EXPECT_EQ(*runtimeIds.begin(), 1);
    EXPECT_EQ(*runtimeIds.rbegin(), 97);

    const auto& parameters = root.get_child("parameters");
    EXPECT_EQ(parameters.size(), 28u);
    EXPECT_EQ(parameters.front().second.get<std::string>("name"), "<FeldName>");
    EXPECT_EQ(parameters.back().second.get<std::string>("name"), "<DezimalTrennerFalsch>");
}

// The lookups are built from the generated rows: they must say exactly what
// the embedded document says, text for text.
TEST(FormalErrorCatalogTable, BuildsTheMapsTheDocumentGives) {
    // These maps come from parsing the JSON text, the second pair from the rows. Equality of both
    // pairs shows that the two forms of the catalogue have not drifted apart.
    FormalErrorTextMap fromDocument;
    KeyedErrorTextMap keyedFromDocument;
    parseFormalErrorCatalog(formalErrorCatalogDocument(), fromDocument, keyedFromDocument);
    // The maps start with entries that the catalogue does not contain. They can only equal the
    // parsed maps if building clears them first.
    FormalErrorTextMap fromRows{{999, "stale"}};
    KeyedErrorTextMap keyedFromRows{{"stale", {{1, "stale"}}}};
    buildFormalErrorCatalog(fromRows, keyedFromRows);
    EXPECT_EQ(fromRows, fromDocument);
    EXPECT_EQ(keyedFromRows, keyedFromDocument);
}

TEST(FormalErrorCatalogTable, HoldsEveryEntryWithAnIdInTheDocumentsOrder) {
    const std::span<const FormalErrorRow> rows = formalErrorRows();
    ASSERT_EQ(rows.size(), 132u);  // 97 runtime and 35 predefined-type entries
    int runtime = 0, predefined = 0;
    for (const FormalErrorRow& row : rows) {
        // For two bool values "not equal" is an exclusive or: each row has exactly one of the two
        // ids. The 32 documentation entries have neither and therefore no row.
        EXPECT_NE(row.hasRuntimeId, row.hasVerifierId) << row.errorText;
        runtime += row.hasRuntimeId ? 1 : 0;
        predefined += row.hasVerifierId ? 1 : 0;
    }
    EXPECT_EQ(runtime, 97);
    EXPECT_EQ(predefined, 35);
    EXPECT_TRUE(rows.front().hasRuntimeId);
    EXPECT_EQ(rows.front().runtimeId, 1);
    // The rows hold the text as the document spells it, with <FeldSchluessel>. The lookup gives
    // the same text with <fieldName>, so the translation of placeholders happens while the maps
    // are built.
    EXPECT_STREQ(rows.front().errorText, "Das Feld '$<FeldSchluessel>$' darf nur einen ganzzahligen Wert enthalten.");
}

TEST(FormalErrorCatalogDocument, LoadsIntoMapsWithOnlyRuntimePlaceholders) {
    FormalErrorTextMap formal;
    KeyedErrorTextMap keyed;
    parseFormalErrorCatalog(formalErrorCatalogDocument(), formal, keyed);
    EXPECT_EQ(formal.size(), 97u);

    // The complete set of keys that have texts. It is compared for equality, so a new key in the
    // catalogue fails here until it is added.
    const std::set<std::string> expectedKeys{
        "testIDNummer", "ungueltigesDatumMMJJ", "ungueltigesDatumTTMMJJ", "ungueltigesEinheitswertAktenzeichen",
        "ungueltigesLaenderkuerzel", "ungueltigesStrafAktenzeichen", "ungueltigeBIC",
        "ungueltigeBundesfinanzamtsnummer", "ungueltigeBundessteuernummer", "ungueltigeDeutscheUStIDNr",
        "ungueltigeEmail", "ungueltigeIBAN", "ungueltigeIBANinternational", "ungueltigeIDNummer",
        "ungueltigeSteuernummer", "ungueltigeUStIDNr", "ungueltigeWirtschaftsIdentifikationsnummer",
        "ungueltigeWirtschaftsIdentifikationsnummerU"};
    std::set<std::string> keys;
    std::size_t keyedTexts = 0;
    // Collects the texts of both maps, so that the placeholder check below covers runtime and
    // keyed entries alike.
    std::vector<std::string> all;
    for (const auto& [key, texts] : keyed) {
        keys.insert(key);
        keyedTexts += texts.size();
        for (const auto& [id, text] : texts) {
            all.push_back(text);
        }
    }
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(keyedTexts, 35u);
    for (const auto& [id, text] : formal) {
        all.push_back(text);
    }

    // The only placeholder names that may remain after translation. A name from the document that
    // was not translated would not be in this set and would reach the user unreplaced.
    const std::set<std::string> runtimePlaceholders{
        "<fieldName>", "<fieldPathName>", "<numberOfIndicesSpecified>", "<numberOfIndicesExpected>", "<groupName>",
        "<groupIndexSpecified>", "<maxGroupIndex>", "<minLength>", "<maxLength>", "<minValue>", "<maxValue>",
        "<numberOfDigitsBeforeDecimalPoint>", "<numberOfDecimalPlaces>", "<maxNumberOfDecimalPlaces>",
        "<decimalSeparator>", "<decimalSeparatorInvalid>", "<zeros>", "<trueValue>", "<falseValue>",
        "<dateFormat>", "<dateString>", "<dateStringDay>", "<dateStringMonth>", "<dateStringYear>",
        "<timeIntervalFormat>"};
    for (const std::string& text : all) {
        // Walks from one opening bracket to the next. For "<zeros>" at position 0 the closing
        // bracket is at 6, so the part taken is 6 - 0 + 1 = 7 characters long, including both
        // brackets.
        for (std::size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
            const std::size_t close = text.find('>', open);
            // Stops the test at an unclosed bracket, because the length calculated below would
            // make no sense with npos.
            ASSERT_NE(close, std::string::npos) << text;
            EXPECT_EQ(runtimePlaceholders.count(text.substr(open, close - open + 1)), 1u) << text;
        }
        // Looks at the first dollar sign of a text. The lengths passed to compare are those of the
        // literals, 14, 19 and 6, so each one is a prefix test at that position and must change
        // along with its literal.
        const std::size_t dollar = text.find('$');
        if (dollar != std::string::npos) {
            EXPECT_TRUE(text.compare(dollar, 14, "$<fieldName>$'") == 0 ||
                        text.compare(dollar, 19, "$<fieldName>.Value$") == 0 ||
                        text.compare(dollar, 6, "$Feld$") == 0)
                << text;
        }
    }
}

// One sample: a runtime id and the full text the lookup must give for it. The pointers refer to
// string literals, so copying a case is harmless.
struct FormalTextCase {
    int id;
    const char* text;
};

class FormalErrorTexts : public ::testing::TestWithParam<FormalTextCase> {};

// Goes through the process-wide lookup and not through a local map, so it covers loading,
// translation and access together.
TEST_P(FormalErrorTexts, GivesTheTranslatedText) {
    EXPECT_EQ(defaultFehlerLookup().getFormalErrorText(GetParam().id), GetParam().text);
}

// The samples cover texts with several different placeholders, one with <fieldPathName> in place
// of <fieldName>, and 97, whose "$Feld$" has no angle brackets and must pass through translation
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Samples, FormalErrorTexts,
    ::testing::Values(
        FormalTextCase{1, "Das Feld '$<fieldName>$' darf nur einen ganzzahligen Wert enthalten."},
        FormalTextCase{3, "Das Feld '$<fieldName>$' muss vom Format '0<decimalSeparator><zeros>' oder "
                          "'-0<decimalSeparator><zeros>' mit genau <numberOfDecimalPlaces> Nachkommastellen sein. "
                          "Leerzeichen oder <decimalSeparatorInvalid> sind nicht zulässig."},
        FormalTextCase{10, "Feld '$<fieldName>$': Unzulässiges Vorzeichen. Der Wert 0 sowie positive Werte müssen "
                           "ohne Vorzeichen eingetragen werden."},
        FormalTextCase{47, "Das Feld '$<fieldName>$' darf maximal <maxLength> Zeichen enthalten."},
        FormalTextCase{76, "'$<fieldName>$': Bitte geben Sie einen gültigen Datumsbereich <timeIntervalFormat> ein. "
                           "Enddatum: '<dateString>' ist keine gültige Tagesangabe, weil <dateStringYear> kein "
                           "Schaltjahr ist."},
        FormalTextCase{91, "Für das Feld '<fieldPathName>' wurden <numberOfIndicesSpecified> Indices spezifiziert, "
                           "aber <numberOfIndicesExpected> Indices erwartet."},
        FormalTextCase{93, "Die Instanznummer für Kontext '<groupName>' wurde mit <groupIndexSpecified> "
                           "spezifiziert, es sind aber maximal <maxGroupIndex> erlaubt."},
        FormalTextCase{94, "'$<fieldName>$': Das Feld muss angegeben werden."},
        FormalTextCase{96, "Sie haben angegeben, dass Sie Angaben für '$<fieldName>.Value$' machen möchten, haben "
                           "aber außer der Angabe im Feld '$<fieldName>$' keine weiteren Angaben getätigt."},
        FormalTextCase{97, "Das Feld '$Feld$' enthält einen ungültigen Wert."}),
                         [](const auto& info) { return testnames::from("Id", info.param.id); });

TEST(FormalErrorLookup, UnknownRuntimeIdsFail) {
    // 98 is the first id after the contiguous range. -1 fails as well: in the runtime map it has
    // no special meaning, unlike in the keyed map.
    EXPECT_EQ(messageOf([] { defaultFehlerLookup().getFormalErrorText(98); }), "Unbekannte fehlerId '98'\n");
    EXPECT_EQ(messageOf([] { defaultFehlerLookup().getFormalErrorText(-1); }), "Unbekannte fehlerId '-1'\n");
}

TEST(FormalErrorLookup, KeyedTexts) {
    const DefaultFehlerLookup& lookup = defaultFehlerLookup();
    const std::string steuernummer = "Feld '$<fieldName>$': Sie haben eine ungültige Steuernummer angegeben.";
    // This key has a single text stored under -1, which serves every nonzero id. That is why 1003
    // and -1 give the same answer.
    EXPECT_EQ(lookup.getText("ungueltigeSteuernummer", 1003), steuernummer);
    EXPECT_EQ(lookup.getText("ungueltigeSteuernummer", -1), steuernummer);
    EXPECT_EQ(lookup.getText("ungueltigeIBAN", 601),
              "Feld '$<fieldName>$': Ungültige IBAN: IBAN muss aus zweistelligem Ländercode gefolgt von "
              "zweistelliger Prüfziffer gefolgt von der Basic Bank Account Number bestehen. Achten Sie auch darauf, "
              "keine Leerzeichen einzugeben.");
    EXPECT_EQ(lookup.getText("ungueltigeDeutscheUStIDNr", 1101),
              "Feld '$<fieldName>$': Ungültige UStIDNr: Der formale Aufbau der angegebenen UStIDNr ist ungültig. "
              "In Deutschland muss die UStIDNr genau 9 Ziffern enthalten.");
    EXPECT_EQ(lookup.getText("testIDNummer", 705),
              "Feld '$<fieldName>$' ist eine Test-Identifikationsnummer und nur für den Testbetrieb zugelassen.");
}

TEST(FormalErrorLookup, EveryVerifierIdFindsItsText) {
    // Ids listed per key as the lookup must accept them. The first group has texts stored per id;
    // the second group accepts any nonzero id, so its numbers are examples only.
    const std::vector<std::pair<std::string, std::vector<int>>> ids{
        {"ungueltigeBIC", {101, 102}},
        {"ungueltigeBundesfinanzamtsnummer", {201, 202}},
        {"ungueltigeIBAN", {601, 602, 603, 604}},
        {"testIDNummer", {705}},
        {"ungueltigeUStIDNr", {901, 902, 903, 904, 905}},
        {"ungueltigeDeutscheUStIDNr", {1101, 1102, 1103}},
        {"ungueltigeWirtschaftsIdentifikationsnummer", {1701, 1702}},
        {"ungueltigesStrafAktenzeichen", {1801, 1802, 1803}},
        {"ungueltigeWirtschaftsIdentifikationsnummerU", {1901, 1902}},
        {"ungueltigeIBANinternational", {2001, 2002, 2003}},
        // Keys with one text for every id.
        {"ungueltigeEmail", {1, 301, 1601}},
        {"ungueltigeIDNummer", {701, 702, 703, 704}},
        {"ungueltigesLaenderkuerzel", {501}},
        {"ungueltigeBundessteuernummer", {1002}},
        {"ungueltigesDatumMMJJ", {1606}},
        {"ungueltigesDatumTTMMJJ", {1603}},
        {"ungueltigesEinheitswertAktenzeichen", {401}},
    };
    for (const auto& [key, keyIds] : ids) {
        // A set, so equal texts collapse and its size gives the number of different texts.
        std::set<std::string> texts;
        for (int id : keyIds) {
            // A missing combination throws here instead of returning an empty text, which ends the
            // whole test at that key.
            const std::string text = defaultFehlerLookup().getText(key, id);
            EXPECT_FALSE(text.empty()) << key << " " << id;
            texts.insert(text);
        }
        // Only these keys are required to have a different text for each id. Comparing sizes would
        // be wrong for keys with one shared text: "ungueltigeIDNummer" lists four ids and finds
        // one text.
        if (key == "ungueltigeIBAN" || key == "ungueltigeUStIDNr" || key == "ungueltigeIBANinternational") {
            EXPECT_EQ(texts.size(), keyIds.size()) << key;  // each id its own text
        }
    }
}

TEST(FormalErrorLookup, UnknownCombinationsFail) {
    // The key exists and has ids 601 to 604, but 605 is not among them. There is no fallback to
    // another text of the key.
    EXPECT_EQ(messageOf([] { defaultFehlerLookup().getText("ungueltigeIBAN", 605); }),
              "Unbekannte Kombination aus errorKey 'ungueltigeIBAN' und fehlerId '605'\n");
    // 704 is accepted for "ungueltigeIDNummer", which shows that ids are looked up within their
    // key and not across keys.
    EXPECT_EQ(messageOf([] { defaultFehlerLookup().getText("testIDNummer", 704); }),
              "Unbekannte Kombination aus errorKey 'testIDNummer' und fehlerId '704'\n");
    // 85 is a valid runtime id, but the keyed lookup does not fall back to the runtime texts.
    EXPECT_EQ(messageOf([] { defaultFehlerLookup().getText("feldLeer", 85); }),
              "Unbekannte Kombination aus errorKey 'feldLeer' und fehlerId '85'\n");
}

TEST(UtilFehlerLookupTest, DropsTheLeadingFieldPart) {
    const UtilFehlerLookup util;
    // The stored text begins with "Feld '$<fieldName>$': ". Everything up to and including the
    // colon and the blank after it is removed, so the result starts with the sentence itself.
    EXPECT_EQ(util.getText("ungueltigesEinheitswertAktenzeichen", 1),
              "Sie haben ein ungültiges Aktenzeichen angegeben.");
    EXPECT_EQ(util.getText("ungueltigeIBAN", 602),
              "Ungültige IBAN: Der angegebene Ländercode ist ungültig oder wird aktuell im KAVREL-Verfahren nicht "
              "unterstützt.");
    // Starts with "Feld" but has no colon: unchanged.
    EXPECT_EQ(util.getText("testIDNummer", 705), defaultFehlerLookup().getText("testIDNummer", 705));
    // Contains a colon but does not start with "Feld": unchanged.
    EXPECT_EQ(util.getText("ungueltigesDatumMMJJ", 3),
              "Das Datum im Feld '$<fieldName>$' ist nicht gültig. (Erforderliches Format: MM.JJ).");
    // The special cases of the underlying lookup survive the shortening: id 0 stays empty, and an
    // unknown combination still throws.
    EXPECT_EQ(util.getText("ungueltigeIBAN", 0), "");
    EXPECT_THROW(util.getText("ungueltigeIBAN", 605), std::runtime_error);
    // Through the base: the override is used.
    const DefaultFehlerLookup& base = util;
    EXPECT_EQ(base.getText("ungueltigeSteuernummer", 1), "Sie haben eine ungültige Steuernummer angegeben.");
}

// --- loading of other documents

std::string runtimeEntry(int id, const std::string& text = "T") {
    // The text is inserted as it is, without JSON escaping, so it must not contain quotation marks
    // or backslashes.
    return "{\"runtimeFormalError\": " + std::to_string(id) +
           ", \"fieldtype\": null, \"errorKey\": \"\", \"description\": \"\", \"errorText\": \"" + text + "\"}";
}

std::string keyedEntry(const std::string& key, int id, const std::string& text = "K") {
    // As above, key and text are inserted unescaped. An id of -1 stores the text for every id of
    // the key.
    return "{\"feldTypVordefiniertFehlerId\": " + std::to_string(id) + ", \"fieldtype\": \"X\", \"errorKey\": \"" +
           key + "\", \"description\": \"\", \"errorText\": \"" + text + "\"}";
}

std::string documentationEntry() {
    // Carries neither kind of id, so the parser must accept it and store nothing. It may therefore
    // occur several times.
    return "{\"fieldtype\": \"Zahl\", \"errorKey\": \"zahlMitPlus\", \"description\": \"d\", \"errorText\": \"\"}";
}

// Builds a document that is valid apart from what the caller asks for. The parser insists on all
// runtime ids from 1 to 97, so these are always written and a test names only its deviation. The
// default 0 skips nothing, as the ids begin at 1.
std::string document(const std::vector<std::string>& extra, int skipRuntimeId = 0) {
    std::string doc = "{\"formalErrors\": [";
    bool first = true;
    for (int id = 1; id <= 97; ++id) {
        if (id == skipRuntimeId) {
            continue;
        }
        // The comma goes before each entry except the first one written. Testing for id 1 instead
        // would leave a leading comma if id 1 were skipped.
        doc += (first ? "" : ",") + runtimeEntry(id);
        first = false;
    }
    // The extra entries follow the complete set, each with its own comma; at least 96 entries
    // always come before them. document({runtimeEntry(5)}) thus contains id 5 twice, and the
    // second one is the duplicate.
    for (const std::string& e : extra) {
        doc += "," + e;
    }
    return doc + "], \"parameters\": []}";
}

TEST(FormalErrorCatalogParsing, AcceptsAConsistentDocument) {
    // Both maps are filled beforehand to show that parsing replaces their contents and does not
    // merge into them.
    FormalErrorTextMap formal{{500, "alt"}};
    KeyedErrorTextMap keyed{{"alt", {{1, "alt"}}}};
    parseFormalErrorCatalog(document({documentationEntry(), documentationEntry(), keyedEntry("a", -1, "<MinLaenge>"),
                                      keyedEntry("b", 7), keyedEntry("b", 8)}),
                            formal, keyed);
    // Two documentation entries were in the document, yet the count stays at 97: they leave no
    // trace in either map.
    EXPECT_EQ(formal.size(), 97u);
    EXPECT_EQ(formal.count(500), 0u);  // cleared first
    ASSERT_EQ(keyed.size(), 2u);
    // The placeholder was written as <MinLaenge> and is stored as <minLength>, so texts are
    // translated once at load time and not at each lookup.
    EXPECT_EQ(keyed.at("a").at(-1), "<minLength>");
    EXPECT_EQ(keyed.at("b").size(), 2u);
}

// One document that must be refused. The name becomes part of the test's name, so it must be
// unique and consist of letters, digits or underscores.
struct BrokenDocumentCase {
    const char* name;
    std::string document;
    std::string message;  // empty: only the prefix is checked
};

class BrokenCatalogDocuments : public ::testing::TestWithParam<BrokenDocumentCase> {};

TEST_P(BrokenCatalogDocuments, FailToLoadWithTheirMessage) {
    // The maps start empty, and parsing fills them by reference. What they hold after the
    // exception is checked at the end of the test.
    FormalErrorTextMap formal;
    KeyedErrorTextMap keyed;
    const std::string message = messageOf([&] { parseFormalErrorCatalog(GetParam().document, formal, keyed); });
    ASSERT_EQ(message.rfind(kPrefix, 0), 0u) << message;
    // The prefix alone is not enough: a cause must follow it, even in the cases whose exact
    // wording is left open.
    ASSERT_GT(message.size(), kPrefix.size()) << message;
    if (!GetParam().message.empty()) {
        EXPECT_EQ(message, kPrefix + GetParam().message);
    }
    // A failed load leaves nothing behind, even where many valid entries came before the bad one,
    // as with a duplicate after all 97 ids. A caller never sees a half-filled catalogue.
    EXPECT_TRUE(formal.empty());
    EXPECT_TRUE(keyed.empty());
}

// Shared by two cases. An entry with id -1 must be the only one of its key, and the rule has to
// hold whichever of the two entries comes first.
const std::string kOnlyEntry =
    "feldTypVordefiniertFehlerId ERRORKEY_VERWENDET_KEINE_FEHLERIDS muß einziger Eintrag in der "
    "FehlerIdZuFehlertextMap sein";

// The first five cases break a rule of the catalogue and fix the exact message. The rest have
// broken JSON or lack a required member, and there only the prefix and the presence of a cause are
// checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCatalogDocuments,
    ::testing::Values(
        BrokenDocumentCase{"DuplicateRuntimeId", document({runtimeEntry(5)}),
                           "Mehrmals verwendeter runtimeFormalError 5"},
        BrokenDocumentCase{"MissingRuntimeId", document({documentationEntry()}, 42),
                           "Nicht für alle RuntimeFormalErrorEnum ist ein Eintrag vorhanden."},
        BrokenDocumentCase{"DuplicateVerifierId", document({keyedEntry("b", 7), keyedEntry("b", 7)}),
                           "Mehrmals verwendete feldTypVordefiniertFehlerId 7"},
        BrokenDocumentCase{"AllIdsAfterOthers", document({keyedEntry("b", 7), keyedEntry("b", -1)}), kOnlyEntry},
        BrokenDocumentCase{"OthersAfterAllIds", document({keyedEntry("b", -1), keyedEntry("b", 7)}), kOnlyEntry},
        BrokenDocumentCase{"MalformedJson", "{\"formalErrors\": [", ""},
        BrokenDocumentCase{"NoFormalErrors", "{\"parameters\": []}", ""},
        BrokenDocumentCase{"EntryWithoutErrorText",
                           document({"{\"runtimeFormalError\": 1, \"errorKey\": \"\"}"}), ""},
        BrokenDocumentCase{"EntryWithoutErrorKey", document({"{\"feldTypVordefiniertFehlerId\": 3, \"errorText\": \"\"}"}),
                           ""}),
    [](const ::testing::TestParamInfo<BrokenDocumentCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavrelrules_54_0
