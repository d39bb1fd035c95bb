/*
 * Checks how print attendants turn data fields and structure events into format variables, and
 * what they log when something is missing. The first group enters an element on the state, runs a
 * field through an iterator attendant and reads back that element's store. Two parameterised
 * groups call the key-to-text methods directly. The last group feeds property lists to
 * PropertyPublisherAttendant, whose mode is configured before onInit, and reads the names that end
 * up in the local store. That store is shared by the fields of one test, so an earlier field's
 * values stay readable later.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "comp/ravozal2/print/BasicIteratorAttendant.h"
#include "comp/ravozal2/print/EUERGenericIteratorAttendant.h"
#include "comp/ravozal2/print/PrintDaten.h"
#include "comp/ravozal2/print/PropertyPublisherAttendant.h"
#include "testing/TestNames.h"

using namespace print_test;
using ravo::euer::EUERGenericIteratorAttendant;

namespace {

// Gives the state an element to enter without a real template tree. getTemplate() hands out a
// pointer to the member, so an Instance must outlive any use of the template obtained from it.
class Instance : public FormatTemplateInstanceAbstract {
public:
    explicit Instance(std::string name) : element_("vordruck", std::move(name), {}) {}
    const FormatTemplate* getTemplate() const override { return &element_; }
    int getInstanceNumber() const override { return 1; }

private:
    FormatTemplate element_;
};

// Sets only id, value and format name. Optional parts keep their defaults, so a test that wants a
// Kennzahl or Sachbereich sets both the value and its hat... flag.
DataFieldDescription field(const std::string& id, const std::string& value, const std::string& formatName = "String") {
    DataFieldDescription d;
    d.id = id;
    d.value = value;
    d.formatName = formatName;
    return d;
}

// The attendants of the main walk over print data of a small declaration.
class IteratorAttendants : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        block = erklaerung();
        feld(*block, "/EUER/AnlEÜR801/6000101", "123456");
        // Built only after the field is in the block. PrintDaten gets raw pointers to the block
        // and to the fixture's members, which therefore have to stay alive as long as it does.
        printData =
            std::make_unique<ravo::zal2::PrintDaten>(block.get(), 0, 1, &validator, &settings, "x.pdf", &converter);
        attach(printData.get());
    }
    // Enters an element for a field, fills it and returns the field's store.
    BaseIntrusivePtr<FormatStateVariables> print(IteratorAttendant& attendant, const DataFieldDescription& d) {
        const Instance instance("feld");
        // The counted pointer keeps the store alive after leaveElement(), so callers can read the
        // variables once the element is closed. Each call enters a new element, which keeps the
        // results of two fields apart.
        BaseIntrusivePtr<FormatStateVariables> store = state.enterElement(&instance);
        const auto item = dataItem(d);
        // The service learns the current field before the attendant runs, and both field calls
        // happen while the element is still open.
        service->setCurrentDataField(item);
        attendant.onField(&state, nullptr, item.get());
        attendant.onFieldEnd(&state, nullptr, item.get());
        state.leaveElement();
        return store;
    }
    // Returns a marker instead of an empty string when the store itself lacks the name. Tests can
    // thus tell a variable published as "" from one never set.
    static std::string text(const BaseIntrusivePtr<FormatStateVariables>& store, const std::string& name) {
        std::string value = "<undefined>";
        if (!store->isDefinedHere(name)) return value;
        static_cast<void>(store->getStringVariable(name, value));
        return value;
    }

    // Members are destroyed in reverse order, so printData goes first, while the validator,
    // settings, converter and block it was given pointers to still exist. Keep it declared last.
    MetaValidator validator{&tableMetadata()};
    PrintSettings settings;
    TaxNumberConverter converter;
    std::unique_ptr<ZALErklDaten> block;
    std::unique_ptr<ravo::zal2::PrintDaten> printData;
};

TEST_F(IteratorAttendants, FieldWithKennzahlGetsFormattedValueAndKennzahlText) {
    ErklIteratorAttendant attendant;
    DataFieldDescription d = field("/EUER/AnlEÜR801/6000101", "123456", "GeldBetragMitCent");
    // With two decimal places the last two digits are the cents: "123456" becomes 1234 and 56,
    // printed with German separators as "1.234,56".
    d.nachkommastellen = 2;
    d.sachbereich = "20";
    d.hatSachbereich = true;
    d.kennzahl = "111";
    d.hatKennzahl = true;
    const auto store = print(attendant, d);
    EXPECT_EQ(text(store, "feld.wert"), "1.234,56");
    EXPECT_EQ(text(store, "feld.kz"), "111");
    EXPECT_EQ(text(store, "feld.kzwert"), "1.234,56");
    EXPECT_EQ(text(store, "feld.sb"), "20");
    EXPECT_EQ(text(store, "feld.sbkey"), "99");
    // The mark is defined but empty for a field without hatDusoMarkierung; it is not left out as
    // the Kennzahl variables are when there is none.
    EXPECT_EQ(text(store, "feld.dusomarkierung"), "");
    // The field's Sachbereich is the last one now.
    std::string last;
    EXPECT_TRUE(globals().getStringVariable(getContext_KEY_LETZTER_SB(), last));
    EXPECT_EQ(last, "20");
}

TEST_F(IteratorAttendants, FieldWithoutSachbereichAndKennzahl) {
    ErklIteratorAttendant attendant;
    // Preset so the end of the test can show that a field without a Sachbereich leaves the last
    // one alone: it is still "15" afterwards.
    globals().setStringVariable(getContext_KEY_LETZTER_SB(), "15");
    const auto store = print(attendant, field("/EUER/AnlEÜR801/6000016", "Müller"));
    EXPECT_EQ(text(store, "feld.wert"), "Müller");
    EXPECT_EQ(text(store, "feld.sbkey"), "99");
    EXPECT_EQ(text(store, "feld.sb"), "<undefined>");
    EXPECT_EQ(text(store, "feld.kz"), "<undefined>");
    EXPECT_EQ(text(store, "feld.kzwert"), "<undefined>");
    EXPECT_TRUE(wasLogged(1, "Kein Sachbereich fuer Feld mit ID=/EUER/AnlEÜR801/6000016 gesetzt"));
    EXPECT_TRUE(wasLogged(1, "Keine Kennzahl fuer Feld mit ID=/EUER/AnlEÜR801/6000016 gesetzt"));
    std::string last;
    EXPECT_TRUE(globals().getStringVariable(getContext_KEY_LETZTER_SB(), last));
    EXPECT_EQ(last, "15");
}

TEST_F(IteratorAttendants, SpacingBeforeTheFirstFieldOfABlockAndOfEachRow) {
    ErklIteratorAttendant attendant;
    const Instance blockInstance("block");
    // The block's element stays open, so the elements that print() enters for the two fields are
    // nested in it.
    state.enterElement(&blockInstance);
    attendant.onBlockBegin(&state);
    // onBlockBegin makes the next field the first one. That field gets the spacing and uses it up,
    // so the second has no such variable. The value is the default 5 because no layout variable is
    // set yet.
    const auto first = print(attendant, field("/A/B/1", "a"));
    const auto second = print(attendant, field("/A/B/2", "b"));
    EXPECT_EQ(text(first, "haru.platzDavor"), "5");
    EXPECT_EQ(text(second, "haru.platzDavor"), "<undefined>");
    EXPECT_TRUE(wasLogged(1,
                          "Abstandswert nicht als Variable 'layout.pdf.zeilenabstand.erstesFeldImBlock' in der "
                          "Seitenbeschreibung definiert - ignoriere und benutze Default: 5"));

    // Set before the row begins, so the test does not depend on which later call reads it.
    globals().setStringVariable("layout.pdf.zeilenabstand.erstesFeldImBlock", "2");
    const Instance row("mzi");
    const auto rowStore = state.enterElement(&row);
    // A row start arms the spacing again just as a block start does: the next field gets the
    // configured 2, the one after it nothing. The row number 3 goes into the row's own store.
    attendant.onMziBegin(&state, nullptr, 3);
    EXPECT_EQ(text(rowStore, "mzibereich.aktuellerMZI"), "3");
    EXPECT_EQ(text(print(attendant, field("/A/B/3", "c")), "haru.platzDavor"), "2");
    EXPECT_EQ(text(print(attendant, field("/A/B/4", "d")), "haru.platzDavor"), "<undefined>");
}

TEST_F(IteratorAttendants, ReceiptReferenceMark) {
    ErklIteratorAttendant attendant;
    DataFieldDescription d = field("/A/B/1", "a");
    d.hatDusoMarkierung = true;
    EXPECT_EQ(text(print(attendant, d), "feld.dusomarkierung"), "");
    // Compares the complete list, so the missing definition must be the one message at this level.
    // The field still gets a defined, empty mark.
    EXPECT_EQ(logged(4), std::vector<std::string>{"Keine Definition fuer \"k_duso_markierung\" gefunden"});
    globals().setStringVariable("k_duso_markierung", "D");
    EXPECT_EQ(text(print(attendant, d), "feld.dusomarkierung"), "D");
}

TEST_F(IteratorAttendants, RunningNumbersOfFormsAndSubAreas) {
    ErklIteratorAttendant attendant;
    Instance form("EUER");
    // The running number comes from the last argument, while the form's name comes from the
    // template inside the instance.
    attendant.onVordruckBegin(&state, &form, 4);
    attendant.onUntersachbereichBegin(&state, nullptr, 2);
    EXPECT_EQ(localText("vordrucknr"), "4");
    EXPECT_EQ(localText("vordruck.name"), "EUER");
    EXPECT_EQ(localText("untersachbereich.aktuellerUSB"), "2");
}

TEST_F(IteratorAttendants, DateGetsTheAssessmentYearOfTheFixation) {
    ErklIteratorAttendant attendant;
    // The value "01.07." in the format "TT.MM." carries no year. The year is taken from this
    // export variable, which gives "01.07.2016".
    state.getExportVariables()->setStringVariable("export.meta.veranlagungszeitraum", "2016");
    DataFieldDescription d = field("/EUER/AnlEÜR801/6000302", "01.07.", "Datum");
    d.datumsformat = "TT.MM.";
    EXPECT_EQ(text(print(attendant, d), "feld.wert"), "01.07.2016");
}

TEST_F(IteratorAttendants, WithoutDataSetServiceFormattingGoesOn) {
    // Takes the service out of the state only. print() still sets the current field through the
    // fixture's own access to it, so it is the attendant's lookup that fails, and this must not
    // stop the value from being published.
    state.removeService(DataSetServiceRaVoDataImpl::getDataSetServiceName());
    ErklIteratorAttendant attendant;
    EXPECT_EQ(text(print(attendant, field("/A/B/1", "a")), "feld.wert"), "a");
    EXPECT_TRUE(wasLogged(4, "DataSetService nicht gefunden - wird ignoriert"));
}

TEST_F(IteratorAttendants, LegalFormOfTheBusinessPrintsAsText) {
    EUERGenericIteratorAttendant attendant;
    DataFieldDescription d = field("/EUER/AnlEÜR801/6000602", "13", "Enumeration");
    d.kennzahl = "102";
    d.hatKennzahl = true;
    const auto store = print(attendant, d);
    EXPECT_EQ(text(store, "feld.wert"), "Land- oder Forstwirt");
    // Only feld.wert gets the legal form's text; the Kennzahl value keeps the raw key.
    EXPECT_EQ(text(store, "feld.kzwert"), "13");
    // A key without an entry gives a fixed text rather than the number, so a printed "5" would be
    // a failure here.
    d.value = "5";
    EXPECT_EQ(text(print(attendant, d), "feld.wert"), "Schlüssel unbekannt");
    // Any other field goes through its formatter.
    EXPECT_EQ(text(print(attendant, field("/EUER/AnlEÜR801/6000603", "13", "Enumeration")), "feld.wert"), "13");
}

// ---------------------------------------------------------------------------
// Key texts.

struct LegalForm {
    std::string value;
    std::string text;
};

// Needs no print state, since getRechtsformText() works from the data item alone.
class LegalForms : public ::testing::TestWithParam<LegalForm> {};

TEST_P(LegalForms, TextOfTheValue) {
    ErklIteratorAttendant attendant;
    EXPECT_EQ(attendant.getRechtsformText(dataItem(field("/EUER/AnlEÜR801/6000602", GetParam().value))),
              GetParam().text);
}

// The key is read as a number, so "+13" and "013" mean the same as "13". The whole string has to
// be that number: a trailing letter or a leading blank gives the unknown text, as do an empty
// value and numbers without an entry, such as 0 and 17. Googletest needs distinct case names made
// of letters, digits and underscores, hence the name generator.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegalForms,
    ::testing::Values(LegalForm{"13", "Land- oder Forstwirt"}, LegalForm{"+13", "Land- oder Forstwirt"},
                      LegalForm{"013", "Land- oder Forstwirt"},
                      LegalForm{"72", "Öffentliche oder unter Staatsaufsicht stehende Sparkasse"},
                      LegalForm{"99", "Sonstige ausländische Rechtsform"}, LegalForm{"13a", "Schlüssel unbekannt"},
                      LegalForm{"0", "Schlüssel unbekannt"}, LegalForm{"17", "Schlüssel unbekannt"},
                      LegalForm{"", "Schlüssel unbekannt"}, LegalForm{" 13", "Schlüssel unbekannt"}),
    [](const auto& info) { return testnames::from(info.param.value); });

// One lookup: the field number completes the item's id, and the year selects which texts are valid
// for the key.
struct Religion {
    std::string fieldNumber;
    std::string value;
    int year;
    std::string text;
};

// Combines the fixture with WithParamInterface because TestWithParam would bring in a second
// ::testing::Test base.
class Religions : public IteratorAttendants, public ::testing::WithParamInterface<Religion> {};

TEST_P(Religions, TextOfTheKeyInTheYear) {
    const Religion& r = GetParam();
    // The companion free text must be in the block before the print data is built again from it.
    // Its number 0100422 belongs to field 0100402 in the cases below.
    feld(*block, "/ESt1A/Allgemeine_Angaben/0100422", "Bahá'í");
    printData = std::make_unique<ravo::zal2::PrintDaten>(block.get(), 0, 1, &validator, &settings, "x.pdf", &converter);
    // The assignment above destroyed the print data attached in SetUp, so the new object has to be
    // attached before the attendant looks anything up.
    attach(printData.get());
    ErklIteratorAttendant attendant;
    EXPECT_EQ(attendant.getReligionText(&state, dataItem(field("/ESt1A/Allgemeine_Angaben/" + r.fieldNumber, r.value)),
                                        r.year),
              r.text);
}

// The pairs of neighbouring years mark where a text begins, ends or changes: key 06 is known in
// 2011 but not in 2012, key 24 starts in 2006 and is spelled with a capital by 2012, key 20 starts
// in 2000. For key 10 the year also decides the spelling of the fallback, "sonstige" in 2011 and
// "Sonstige" in 2016. Field 0100410 gets the fallback although the block holds a free text,
// because that text belongs to another field.
INSTANTIATE_TEST_SUITE_P(
    Cases, Religions,
    ::testing::Values(Religion{"0100402", "06", 2011, "evangelisch-uniert"},
                      Religion{"0100402", "06", 2012, "Schlüssel unbekannt"},
                      Religion{"0100402", "24", 2005, "Schlüssel unbekannt"},
                      Religion{"0100402", "24", 2006, "jüdische Gemeinde Hamburg"},
                      Religion{"0100402", "24", 2012, "Jüdische Gemeinde Hamburg"},
                      Religion{"0100402", "20", 1999, "Schlüssel unbekannt"},
                      Religion{"0100402", "20", 2000, "evangelisch-reformierte Kirche Bückeburg"},
                      Religion{"0100402", "29", 2016, "Nordrhein-Westfalen: Israelitisch (jüdisch)"},
                      Religion{"0100402", "1", 2016, "Schlüssel unbekannt"},
                      // Key 10: the free text of the companion field, or "Sonstige".
                      Religion{"0100402", "10", 2016, "Bahá'í"}, Religion{"0100410", "10", 2016, "Sonstige"},
                      Religion{"0100555", "10", 2016, "Sonstige"}, Religion{"0100555", "10", 2011, "sonstige"}),
    [](const auto& info) { return testnames::from(info.param.fieldNumber, info.param.value, info.param.year); });

TEST_F(IteratorAttendants, ReligionWithoutDataSetServiceIsEmpty) {
    // Without the service the result is an empty string, not the text for an unknown key.
    state.removeService(DataSetServiceRaVoDataImpl::getDataSetServiceName());
    ErklIteratorAttendant attendant;
    EXPECT_EQ(attendant.getReligionText(&state, dataItem(field("/X/0100402", "01")), 2016), "");
}

// ---------------------------------------------------------------------------
// Property publisher.

class PropertyPublisher : public StateFixture {
protected:
    // The mode must be in the configuration before onInit(), which applies it. Returning the
    // attendant by value needs a type that can be copied or moved.
    PropertyPublisherAttendant configured(const std::string& mode) {
        PropertyPublisherAttendant attendant;
        attendant.getConfiguration().setStringVariable("exportModus", mode);
        attendant.onInit();
        return attendant;
    }
    // Only the given properties matter for what is published; the field's id and value are fixed
    // fillers. No element is entered, so successive calls write into the same local store and
    // earlier values remain.
    void publish(PropertyPublisherAttendant& attendant, std::vector<DataItemProperty> properties) {
        BaseIntrusivePtr<DataItemDataField> item(new DataItemDataField(
            field("/A/B/1", "x"),
            BaseIntrusivePtr<DataItemPropertySet>(new DataItemPropertySet(std::move(properties)))));
        attendant.onField(&state, nullptr, item.get());
    }
    // Leaves the type at its default, which the publisher accepts as text.
    static DataItemProperty text(const std::string& name, const std::string& value) {
        DataItemProperty p;
        p.name = name;
        p.textValue = value;
        return p;
    }
};

TEST_F(PropertyPublisher, MappingModeInAnyLetterCase) {
    for (const char* mode : {"MAPPING", "mapping", "Mapping"}) {
        EXPECT_EQ(configured(mode).getExportModus(), PropertyPublisherAttendant::kModusMapping) << mode;
    }
    // Only the letter case is ignored. The trailing blank in "MAPPING " is enough to miss the
    // mode, and whatever is not recognised falls back to passing through, as does a missing
    // setting.
    for (const char* mode : {"DURCHREICHEN", "MAPPING ", ""}) {
        EXPECT_EQ(configured(mode).getExportModus(), PropertyPublisherAttendant::kModusDurchreichen) << mode;
    }
    PropertyPublisherAttendant unconfigured;
    unconfigured.onInit();
    EXPECT_EQ(unconfigured.getExportModus(), PropertyPublisherAttendant::kModusDurchreichen);
}

TEST_F(PropertyPublisher, MappingPublishesUnderTheTableNames) {
    auto attendant = configured("MAPPING");
    DataFieldDescription d = field("/EUER/AnlEÜR801/6000016", "Müller");
    d.indices = {1, 1};
    const auto item = dataItem(d);
    attendant.onField(&state, nullptr, item.get());
    std::uint32_t length = 0;
    EXPECT_TRUE(local().getUnsignedVariable("feld.wert.laenge", length));
    // Six is the number of characters in "Müller"; in UTF-8 the ü takes two bytes, so a byte count
    // would be 7.
    EXPECT_EQ(length, 6U);
    EXPECT_EQ(localText("feld.kennung"), "/EUER/AnlEÜR801/6000016");
    EXPECT_EQ(localText("feld.wert"), "Müller");
    std::int32_t index = 0;
    EXPECT_TRUE(local().getIntVariable("feld.index.1", index));
    // The format text and the reference id are not published, and nothing is logged.
    EXPECT_FALSE(local().isDefined(DataItemSetRaVoData2::getPropertyFeldformat()));
    EXPECT_FALSE(local().isDefined(DataItemSetRaVoData2::getPropertyReferenzId()));
    EXPECT_TRUE(logged(4).empty());
}

TEST_F(PropertyPublisher, UnknownAndOddProperties) {
    auto attendant = configured("MAPPING");
    DataItemProperty odd = text(DataItemSetRaVoData2::getPropertyWert(), "v");
    // A type the publisher does not expect: the property is skipped and reported at level 3 under
    // its own name, although its name is a known one.
    odd.type = 7;
    publish(attendant, {text("unbekannt", "1"), text(DataItemSetRaVoData2::getPropertyIndex(), "i"), odd});
    EXPECT_EQ(logged(4), std::vector<std::string>{"Fehlende Information, worunter die Property [unbekannt] "
                                                  "veroeffentlicht werden soll - wird ignoriert"});
    EXPECT_EQ(logged(3), std::vector<std::string>{"Unerwartete Typinformation, Property nicht exportiert: " +
                                                  DataItemSetRaVoData2::getPropertyWert()});
    // The published name for an index is a prefix. The bare index property adds nothing to it, so
    // the variable's name ends in the dot.
    EXPECT_EQ(localText("feld.index."), "i");
    EXPECT_FALSE(local().isDefined("unbekannt"));
}

TEST_F(PropertyPublisher, PassThroughUsesTheOwnNames) {
    auto attendant = configured("DURCHREICHEN");
    publish(attendant, {text("eigener.name", "1"), text("wird.nicht.exportiert", "2")});
    EXPECT_EQ(localText("eigener.name"), "1");
    // Even in this mode not every property goes out. This one is dropped without a message, as the
    // empty log at the end shows.
    EXPECT_FALSE(local().isDefined("wird.nicht.exportiert"));
    // An empty property list is allowed and neither publishes nor logs anything.
    publish(attendant, {});
    EXPECT_TRUE(ravo::host::hostLogger().lines().empty());
}

// Fields whose properties differ (one left out, the order changed, an unknown
// one met twice) are each published under their own properties' names.
TEST_F(PropertyPublisher, FieldsOfDifferentPropertiesOneAfterAnother) {
    using P = DataItemSetRaVoData2;
    auto attendant = configured("MAPPING");
    struct Case {
        std::vector<DataItemProperty> properties;
        std::vector<std::pair<std::string, std::string>> published;
    };
    // The store keeps values between fields, so each case uses new values for the names it
    // expects. If the third field were published by the order of the second, feld.kennung would
    // not become "c". A leftover from an earlier field cannot pass for the right result either.
    const std::vector<Case> cases = {
        {{text(P::getPropertyFeldkennung(), "a"), text(P::getPropertyKennzahl(), "110"), text(P::getPropertyWert(), "1")},
         {{"feld.kennung", "a"}, {"feld.kennzahl", "110"}, {"feld.wert", "1"}}},
        {{text(P::getPropertyFeldkennung(), "b"), text(P::getPropertyWert(), "2")},
         {{"feld.kennung", "b"}, {"feld.wert", "2"}}},
        {{text(P::getPropertyWert(), "3"), text(P::getPropertySachbereich(), "S"), text(P::getPropertyFeldkennung(), "c")},
         {{"feld.wert", "3"}, {"feld.sachbereich", "S"}, {"feld.kennung", "c"}}},
        {{text("unbekannt", "u"), text(P::getPropertyKennzahl(), "120"), text(P::getPropertyFeldformat(), "f")},
         {{"feld.kennzahl", "120"}}},
        {{text(P::getPropertyKennzahl(), "130"), text("unbekannt", "u"), text(P::getPropertyWert(), "5")},
         {{"feld.kennzahl", "130"}, {"feld.wert", "5"}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        publish(attendant, cases[i].properties);
        for (const auto& [name, value] : cases[i].published) EXPECT_EQ(localText(name), value) << i << ' ' << name;
    }
    EXPECT_FALSE(local().isDefined("unbekannt"));
    EXPECT_FALSE(local().isDefined(P::getPropertyFeldformat()));
    // The fourth case also holds the format property, which is likewise not published but is
    // known, so it adds no message to the two.
    EXPECT_EQ(logged(4).size(), 2U);  // the unknown property, each time it is met
}

// A property without a published name at the place where a later field has a
// known one: logged each time it is met, and the known one still published.
TEST_F(PropertyPublisher, UnknownPropertyBeforeAnyKnownOne) {
    using P = DataItemSetRaVoData2;
    auto attendant = configured("MAPPING");
    // The first field has nothing publishable. The second then puts a known property after the
    // unknown one, and the third puts a known one in the place where the unknown one stood.
    publish(attendant, {text("unbekannt", "u")});
    publish(attendant, {text("unbekannt", "u"), text(P::getPropertyWert(), "1")});
    publish(attendant, {text(P::getPropertyKennzahl(), "110"), text("unbekannt", "u")});
    EXPECT_EQ(localText("feld.wert"), "1");
    EXPECT_EQ(localText("feld.kennzahl"), "110");
    EXPECT_EQ(logged(4).size(), 3U);
}

// A new configuration's mode applies to the names of the next field.
TEST_F(PropertyPublisher, ModeChangedBetweenFields) {
    using P = DataItemSetRaVoData2;
    auto attendant = configured("DURCHREICHEN");
    publish(attendant, {text(P::getPropertyWert(), "1")});
    EXPECT_EQ(localText(P::getPropertyWert()), "1");
    attendant.getConfiguration().setStringVariable("exportModus", "MAPPING");
    // The changed setting is applied by running onInit() again on the same attendant, which has
    // already published a field in the old mode.
    attendant.onInit();
    publish(attendant, {text(P::getPropertyWert(), "2")});
    EXPECT_EQ(localText("feld.wert"), "2");
    // Still the first field's value. Had the second field gone out under its own name too, this
    // would read "2".
    EXPECT_EQ(localText(P::getPropertyWert()), "1");
}

TEST_F(PropertyPublisher, FieldThatIsNoDataItem) {
    auto attendant = configured("MAPPING");
    // A plain DataField carries no property set, so there is nothing to publish from; the
    // attendant reports it instead of failing.
    BaseIntrusivePtr<DataField> plain(new DataField(field("/A/B/1", "x")));
    attendant.onField(&state, nullptr, plain.get());
    EXPECT_EQ(logged(4), std::vector<std::string>{"Fehler: aufruf mit DataField, das keine DataItem ist! Dieser "
                                                  "Iterator kann nur mit dem neuen Data API benutzt werden!"});
}

}  // namespace
