/*
 * Checks the conditions that decide whether a part of the printout appears. One group asks who the
 * printout is for and reads global variables such as the operating mode, print mode and signature
 * state. The other looks at the current data field of the data set service and compares its
 * Sachbereich with the last one stored in a global variable. Two tables run the conditions over
 * combinations of these inputs, and single tests cover a missing state, service or field and what
 * is logged then.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "PrintTestSupport.h"
#include "comp/ravozal2/print/PrintExceptions.h"
#include "comp/ravozal2/print/expressions/Bedingung_fuerFABestimmt.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatKennzahl_istSachbereichswechsel.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatKennzahl_keinSachbereichswechsel.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatMZI_1.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatMZI_1_istSachbereichswechsel.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatUSB.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatUSB_hatKennzahl.h"
#include "comp/ravozal2/print/expressions/Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel.h"
#include "comp/ravozal2/print/expressions/Bedingung_istVorschau.h"
#include "comp/ravozal2/print/expressions/Bedingung_mitSendAuthVersendet.h"
#include "comp/ravozal2/print/expressions/Bedingung_nichtFuerFABestimmt.h"

using namespace print_test;

namespace {

// The global variables the three "who gets this printout" conditions read.
struct Setting {
    const char* name;
    // An empty optional leaves the variable undefined, which the conditions treat differently from
    // an unsuitable value.
    std::optional<std::string> betriebsmodus;
    std::optional<std::string> dokumentTyp;
    std::optional<int> druckmodus;
    std::optional<std::string> signiert;
    // From here on the expected answers, in the order in which the test asks the conditions.
    bool nichtFuerFA;
    bool vorschau;
    bool fuerFA;
};

// Attaches no print data, so the answers can come only from the global variables that a test sets.
class RecipientConditions : public StateFixture, public ::testing::WithParamInterface<Setting> {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        attach(nullptr);
    }
};

TEST_P(RecipientConditions, Matrix) {
    const Setting& s = GetParam();
    // Only the values present are set; the fixture gives each case a new state, so nothing from
    // another row fills the gaps.
    if (s.betriebsmodus) globals().setStringVariable("export.ravoprint.betriebsmodus", *s.betriebsmodus);
    if (s.dokumentTyp) globals().setStringVariable("export.dokument.typ", *s.dokumentTyp);
    if (s.druckmodus) globals().setIntVariable(getRAVOPRINT2_CONTEXT_PRINT_MODE(), *s.druckmodus);
    if (s.signiert) globals().setStringVariable("export.steuerfall.istSigniert", *s.signiert);
    EXPECT_EQ(Bedingung_nichtFuerFABestimmt().evaluate(&state), s.nichtFuerFA);
    EXPECT_EQ(Bedingung_istVorschau().evaluate(&state), s.vorschau);
    EXPECT_EQ(Bedingung_fuerFABestimmt().evaluate(&state), s.fuerFA);
}

// A signed live print in client mode is not for the office, and the unsigned one is. The answers
// do not exclude each other: with the mode "unbekannt" a preview also counts as meant for the
// office. In server mode, and for the type FZD, all three are false, even though the FZD row has
// the print mode of a preview.
const Setting kSettings[] = {
    {"ClientLiveSigned", "client", "EUER", 2, "ja", true, false, false},
    {"ClientLiveNotSigned", "client", "EUER", 2, "nein", false, false, true},
    {"ClientPreviewNotSigned", "client", std::nullopt, 1, "nein", false, true, false},
    {"UnknownModePreview", "unbekannt", std::nullopt, 1, "nein", false, true, true},
    {"ServerNeverForTheOffice", "server", std::nullopt, 2, "nein", false, false, false},
    {"ModeUndefined", std::nullopt, std::nullopt, 2, "nein", false, false, true},
    {"DocumentTypeFZD", "client", "FZD", 1, "ja", false, false, false},
    // A print mode not defined yet counts as a preview, never as a live print.
    {"PrintModeUndefinedIsPreview", "client", std::nullopt, std::nullopt, "ja", false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecipientConditions, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });

// Only the operating mode is set. The condition for the office needs the other two variables,
// answers false and names both in a single message. The preview condition takes the missing print
// mode as a preview and logs nothing at level 4.
TEST_F(RecipientConditions, ForTheOfficeLogsAMissingModeAndMissingSignature) {
    globals().setStringVariable("export.ravoprint.betriebsmodus", "client");
    EXPECT_FALSE(Bedingung_fuerFABestimmt().evaluate(&state));
    EXPECT_EQ(logged(4), std::vector<std::string>{">ravoprint2.context.printmode< oder >export.steuerfall.istSigniert< "
                                                  "ist nicht gesetzt"});
    ravo::host::hostLogger().clear();
    EXPECT_TRUE(Bedingung_istVorschau().evaluate(&state));
    EXPECT_TRUE(logged(4).empty());
}

// Without a state two of the conditions throw, while the others answer false; callers cannot rely
// on one behaviour for all.
TEST(RecipientConditionsWithoutState, ThrowOrAnswerFalse) {
    EXPECT_THROW(static_cast<void>(Bedingung_nichtFuerFABestimmt().evaluate(nullptr)), PrintException);
    EXPECT_THROW(static_cast<void>(Bedingung_istVorschau().evaluate(nullptr)), PrintException);
    EXPECT_FALSE(Bedingung_fuerFABestimmt().evaluate(nullptr));
    EXPECT_FALSE(Bedingung_mitSendAuthVersendet().evaluate(nullptr));
    EXPECT_FALSE(Bedingung_hatUSB().evaluate(nullptr));
    EXPECT_FALSE(Bedingung_hatMZI_1().evaluate(nullptr));
}

// The field conditions over the current field and the last Sachbereich.
struct FieldSetting {
    const char* name;
    bool kennzahl;
    int mzi;  // 0: not in a multi-row group
    bool usb;
    // Empty means that the field has no Sachbereich.
    std::optional<std::string> sachbereich;
    // Empty means that none has been stored yet, so a field with a Sachbereich counts as a change.
    std::optional<std::string> letzterSachbereich;
    // Expected: hatKennzahl_ist, hatKennzahl_kein, hatMZI_1, hatMZI_1_ist, hatUSB, hatUSB_hatKennzahl,
    // hatUSB_hatMZI_1_ist.
    bool expected[7];
};

// Starts without print data and without a current field. A test puts one in place with current(),
// or leaves it out to see how the conditions answer then.
class FieldConditions : public StateFixture, public ::testing::WithParamInterface<FieldSetting> {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        attach(nullptr);
    }
    // Turns a row into a data item and makes it the service's current field. The flags and values
    // are set together so that they agree: without a Kennzahl its text is empty, and mzi 0 clears
    // the flag for the group.
    void current(const FieldSetting& s) {
        DataFieldDescription d;
        d.id = "/SE/SE_Beteiligter/6300001";
        d.value = "x";
        d.hatKennzahl = s.kennzahl;
        d.kennzahl = s.kennzahl ? "010" : "";
        d.hatMzi = s.mzi > 0;
        d.mzi = s.mzi;
        d.hatUntersachbereich = s.usb;
        d.untersachbereich = s.usb ? 2 : -2;
        d.hatSachbereich = s.sachbereich.has_value();
        d.sachbereich = s.sachbereich.value_or("");
        service->setCurrentDataField(dataItem(d));
        // Left undefined when the row gives no last Sachbereich, which is the situation at the
        // first field.
        if (s.letzterSachbereich) globals().setStringVariable(getContext_KEY_LETZTER_SB(), *s.letzterSachbereich);
    }
};

TEST_P(FieldConditions, Matrix) {
    const FieldSetting& s = GetParam();
    current(s);
    // The order has to match that of the expected array, as the two are compared by index and a
    // failure shows only that index.
    const bool actual[7] = {
        Bedingung_hatKennzahl_istSachbereichswechsel().evaluate(&state),
        Bedingung_hatKennzahl_keinSachbereichswechsel().evaluate(&state),
        Bedingung_hatMZI_1().evaluate(&state),
        Bedingung_hatMZI_1_istSachbereichswechsel().evaluate(&state),
        Bedingung_hatUSB().evaluate(&state),
        Bedingung_hatUSB_hatKennzahl().evaluate(&state),
        Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel().evaluate(&state),
    };
    for (int i = 0; i < 7; ++i) EXPECT_EQ(actual[i], s.expected[i]) << "condition " << i;
}

// "51" after "50" is a change, "50" after "50" is not. A field without a Sachbereich counts as no
// change even though "50" was stored. In the second row the Sachbereich does change, from "49" to
// "50", but without a Kennzahl and with mzi 2 only hatUSB remains true.
const FieldSetting kFields[] = {
    {"FirstSachbereichIsAChange", true, 1, true, "50", std::nullopt, {true, false, true, true, true, true, true}},
    {"SameSachbereichIsNoChange", true, 1, true, "50", "50", {false, true, true, false, true, true, false}},
    {"OtherSachbereichIsAChange", true, 1, false, "51", "50", {true, false, true, true, false, false, false}},
    {"SecondRow", false, 2, true, "50", "49", {false, false, false, false, true, false, false}},
    {"NoSachbereichNoChange", true, 0, false, std::nullopt, "50", {false, true, false, false, false, false, false}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FieldConditions, ::testing::ValuesIn(kFields),
                         [](const ::testing::TestParamInfo<FieldSetting>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FieldConditions, SubAreaIsNotPrintedForSpecialDocumentTypes) {
    // The same field as in the first row of the table, where both conditions are true; the
    // document type alone turns them to false.
    current({"", true, 1, true, "50", std::nullopt, {}});
    for (const char* type : {"FZD", "FZDoMStB", "KEeU"}) {
        globals().setStringVariable("export.dokument.typ", type);
        EXPECT_FALSE(Bedingung_hatUSB().evaluate(&state)) << type;
        EXPECT_FALSE(Bedingung_hatUSB_hatKennzahl().evaluate(&state)) << type;
    }
}

// A second row is an ordinary false answer, so unlike a missing field it must leave the log empty
// at all levels.
TEST_F(FieldConditions, SecondRowLogsNothing) {
    current({"", false, 2, false, std::nullopt, std::nullopt, {}});
    EXPECT_FALSE(Bedingung_hatMZI_1().evaluate(&state));
    EXPECT_TRUE(ravo::host::hostLogger().lines().empty());
}

// Calls current() nowhere, so there is no data item to look at. The conditions on the
// Untersachbereich treat that as an illegal state and throw.
TEST_F(FieldConditions, SubAreaConditionsNeedADataItem) {
    EXPECT_THROW(static_cast<void>(Bedingung_hatUSB().evaluate(&state)), IllegalStateException);
    EXPECT_THROW(static_cast<void>(Bedingung_hatUSB_hatKennzahl().evaluate(&state)), IllegalStateException);
    // Caught by hand because the message and the name of the condition that threw are checked as
    // well.
    try {
        static_cast<void>(Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel().evaluate(&state));
        FAIL() << "no exception";
    } catch (const IllegalStateException& e) {
        EXPECT_STREQ(e.what(), "DataField scheint nicht vom Typ DataItemDataField zu sein!");
        EXPECT_EQ(e.getFile(), "Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel");
    }
    // Without a current field the other conditions only answer false.
    EXPECT_FALSE(Bedingung_hatMZI_1().evaluate(&state));
    EXPECT_TRUE(wasLogged(1, "keine Daten vorhanden"));
}

// Both the signature and the date are needed: signed without a date is false, and taking the
// signature away again makes it false although the date is still there.
TEST_F(FieldConditions, SentSignedNeedsTheTransmissionDate) {
    globals().setStringVariable("export.steuerfall.istSigniert", "ja");
    EXPECT_FALSE(Bedingung_mitSendAuthVersendet().evaluate(&state));
    // The date is read from the export variables, not from the globals that hold the signature
    // state.
    state.getExportVariables()->setStringVariable("export.meta.datenuebermittlung.datum", "01.02.2017");
    EXPECT_TRUE(Bedingung_mitSendAuthVersendet().evaluate(&state));
    globals().setStringVariable("export.steuerfall.istSigniert", "nein");
    EXPECT_FALSE(Bedingung_mitSendAuthVersendet().evaluate(&state));
}

// Without the service the condition cannot reach the data. It answers false instead of throwing,
// and the one message at level 4 says that the condition is ignored.
TEST_F(FieldConditions, MissingServiceIsLoggedAndAnsweredFalse) {
    state.removeService(DataSetServiceRaVoDataImpl::getDataSetServiceName());
    EXPECT_FALSE(Bedingung_hatMZI_1().evaluate(&state));
    EXPECT_EQ(logged(4), std::vector<std::string>{"Kann Service DataSetServiceRaVoData zum Zugriff auf RaVoData nicht "
                                                  "auffinden - Bedingung wird ignoriert"});
}

}  // namespace
