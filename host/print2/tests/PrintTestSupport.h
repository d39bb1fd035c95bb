/*
 * Feeds the print engine from a plain list of values and records what the engine calls. A test
 * fills the values, which the iterator hands out one by one through identifiers that the data
 * source later casts back to the values behind them. The attendants, the fixation class and the
 * conditions are registered in an object factory under their names and exchange state through the
 * engine's scoped variables. The calls of the attendants and the fixation go into one shared
 * transcript that a test can compare. The helpers at the end turn a finished PDF into text, pages
 * and single lines.
 */
#pragma once

// Test support of the print engine: print data over a small in-memory
// declaration, print settings, recording stand-ins for the module's print
// classes (attendants, fixation, conditions) and the text of a PDF through
// pdftotext.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ravo/plugin2/iface/IPrintDaten.h"
#include "ravo/print2/DataField.h"
#include "ravo/print2/DataSetServiceRaVoDataImpl.h"
#include "ravo/print2/FormatConditionalAssignmentPredicate.h"
#include "ravo/print2/FormatFixationExternalClass.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/IteratorAttendant.h"
#include "ravo/print2/ObjectFactory.h"
#include "ravo/print2/PrintNames.h"
#include "ravo/print2/RequestObjects.h"

namespace printtest {

using namespace ravo::print2;
namespace iface = ravo::plugin2::iface;

// One field of the test data. Each member has a default, so a test can give just the name and the
// value and set the others where its case needs them.
struct Value {
    std::string name;
    std::string value;
    int usb = -2;
    std::vector<int> indices{1, 1};
    std::string sbKz;  // "SB/KZ"
    std::string feldtyp = "String";
    std::string format;
    bool duso = false;
};

// Refers to a value instead of copying it, so the value must outlive the identifier. Adding to the
// list of values may move its elements and leave this reference dangling.
class Identifier final : public iface::IPrintIdentifier {
public:
    explicit Identifier(const Value& v) : v_(v) {}
    const std::string& getName() const override { return v_.name; }
    const std::vector<int>& getIndices() const override { return v_.indices; }
    int getUsb() const override { return v_.usb; }
    // Returned by reference, so the empty text has to be a member and not a temporary.
    const std::string& getIndexLieferung() const override { return empty_; }
    const Value& value() const { return v_; }

private:
    const Value& v_;
    std::string empty_;
};

// Walks the values in list order and stands on the first one right after construction. With an
// empty list no identifier exists, so hasNext() has to be asked before getIdentifier() or
// getWert(). It refers to the list of its PrintDaten, which must stay alive and unchanged during
// the walk.
class Iterator : public iface::IPrintDatenIterator {
public:
    explicit Iterator(const std::vector<Value>& values) : values_(values) { sync(); }
    bool hasNext() const override { return position_ < values_.size(); }
    void next() override {
        ++position_;
        sync();
    }
    // The reference is good until the next step that reaches another value, because sync() then
    // replaces the identifier object.
    const iface::IPrintIdentifier& getIdentifier() const override { return *current_; }
    std::string getWert() const override { return values_[position_].value; }

private:
    // Keeps the identifier in step with the position. Past the last value it leaves the previous
    // identifier in place: with two values, the second next() moves the position to 2 and the
    // identifier still belongs to value 1, counted from 0.
    void sync() {
        if (position_ < values_.size()) current_ = std::make_unique<Identifier>(values_[position_]);
    }
    const std::vector<Value>& values_;
    std::size_t position_ = 0;
    std::unique_ptr<Identifier> current_;
};

// A test varies the signed flag and the transmission time; the other answers are fixed so that the
// printed output stays the same from run to run.
class TransferRecord : public ITransferRecord {
public:
    bool signedFlag = false;
    std::string transmission;
    bool isSigned() const override { return signedFlag; }
    std::string getShippingKind() const override { return "send-NoSig"; }
    std::string getTestMark() const override { return "0"; }
    std::string getProducerId() const override { return "74931"; }
    std::string getHashCode() const override { return ""; }
    std::string getTransmissionTime() const override { return transmission; }
    std::string getPdfNameText() const override { return "_"; }
};

// The record is handed out by reference, so a change a test makes to it is also seen through a
// reference fetched earlier.
class PrintSettings : public IPrintSettings {
public:
    bool preview = false;
    TransferRecord record;
    std::string getPdfFilePattern() const override { return ""; }
    const std::string* getPdfTarget() const override { return nullptr; }
    bool isPreview() const override { return preview; }
    std::string getFooterText() const override { return ""; }
    const ITransferRecord& getTransferRecord() const override { return record; }
};

// Answers the questions about a field straight from its Value and the remaining ones with
// constants. Fill `values` before an iterator is created and leave the list alone while one is in
// use, since iterators and identifiers point into it.
class PrintDaten : public iface::IPrintDaten {
public:
    std::vector<Value> values;
    PrintSettings settings;
    // Not owned: the test keeps the object alive for as long as the settings may be asked for. As
    // null means "use settings", this member cannot be used to hand out null settings.
    IPrintSettings* otherSettings = nullptr;  // handed out in place of settings when set
    std::string pdfName;

    // The cast is unchecked, so only identifiers made by the Iterator above may be passed to the
    // methods of this class; another implementation of the interface would be undefined behaviour.
    static const Value& of(const iface::IPrintIdentifier& id) { return static_cast<const Identifier&>(id).value(); }

    std::string getWert(const iface::IPrintIdentifier& id) override { return of(id).value; }
    // Each call makes a new, independent iterator that starts at the first value. Nothing here
    // keeps the pointer, so releasing it is up to the caller.
    iface::IPrintDatenIterator* createIterator() override { return new Iterator(values); }
    std::string formatPfad(const iface::IPrintIdentifier& id) override { return of(id).name; }
    std::string getSbKz(const iface::IPrintIdentifier& id) override { return of(id).sbKz; }
    std::string getFeldtyp(const iface::IPrintIdentifier& id) override { return of(id).feldtyp; }
    // The second key is the same as the first, so no test value can make the two differ.
    std::string getSbKzZweit(const iface::IPrintIdentifier& id) override { return of(id).sbKz; }
    // The display value is the raw value unchanged, which lets a test look for its own input in
    // the output.
    std::string getOberflaechenwert(const std::string&, const std::string& wert) override { return wert; }
    std::string getSonderdruck(const iface::IPrintIdentifier&) override { return ""; }
    std::string getFormat(const iface::IPrintIdentifier& id) override { return of(id).format; }
    std::int32_t getNachkommastellen(const iface::IPrintIdentifier&) override { return 2; }
    std::string getDusoWert(const iface::IPrintIdentifier& id) override { return of(id).duso ? "D" : ""; }
    bool getSchalterA() override { return false; }
    bool getSchalterB() override { return false; }
    bool isZ81DV() override { return false; }
    bool hasDusoDaten() override { return false; }
    IPrintSettings* getDruckeinstellungen() override {
        return otherSettings != nullptr ? otherSettings : &settings;
    }
    ITaxNumberConverter* getSteuernummernKonverter() override { return nullptr; }
    iface::INutzdatenblock* getNutzdatenblock() override { return nullptr; }
    // Reports failure and leaves the iterator argument untouched, so a caller must go by the
    // return value.
    bool createIteratorAb(const std::string&, std::shared_ptr<iface::IPrintDatenIterator>&) override { return false; }
    bool hasFeld(const std::string&) override { return false; }
    bool getPfadName(const std::string&, std::string&) override { return false; }
    std::uint32_t getNutzdatenIndex() override { return 0; }
    std::uint32_t getNutzdatenAnzahl() override { return 1; }
    std::string getPdfDateiname() override { return pdfName; }
    void setOhneSbKz(bool) override {}
    std::string getWertZuFeld(const std::string&) override { return ""; }
};

// The transcript of the stand-ins' calls, shared by all of them.
inline std::vector<std::string>& transcript() {
    // One list for the whole process, created at the first call. Lines of an earlier print stay in
    // it, so a test that compares the whole transcript has to clear it first through the returned
    // reference.
    static std::vector<std::string> lines;
    return lines;
}

// Starts from "-", which is what comes back when the scope has no variables. The transcript lines
// and the conditions below build on this mark, so changing it changes both.
inline std::string read(FormatState* state, int scope, const std::string& name) {
    BaseIntrusivePtr<FormatStateVariables> store;
    std::string value = "-";
    if (state->getVariables(scope, store)) static_cast<void>(store->getStringVariable(name, value));
    return value;
}

// Gives an empty pointer both when the service is not registered and when the registered object is
// of another type; callers test the pointer before using it.
inline BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service(FormatState* state) {
    BaseIntrusivePtr<BaseObject> object;
    if (!state->getService(DataSetServiceRaVoDataImpl::getDataSetServiceName(), object)) return {};
    return dynamicPointerCast<DataSetServiceRaVoDataImpl>(object);
}

// Publishes the field's properties as "feld." + lower-case name, the way a
// mapping publisher does for the two the templates use.
class PropertyPublisherAttendant : public IteratorAttendant {
public:
    void onInit() override {
        std::string mode;
        static_cast<void>(getConfiguration().getStringVariable("exportModus", mode));
        transcript().push_back("publisher.onInit exportModus=" + mode);
    }
    void onField(FormatState* state, FormatTemplateInstanceAbstract*, DataField* field) override {
        // Recorded before the type check, so the transcript also shows fields for which nothing is
        // published.
        transcript().push_back("publisher.onField " + field->getId());
        auto* item = dynamic_cast<DataItemDataField*>(field);
        BaseIntrusivePtr<FormatStateVariables> local;
        if (item == nullptr || !state->getVariables(SCOPE_LOCAL, local)) return;
        DataItemProperty p;
        // A property the field does not have is skipped and its variable not written, rather than
        // being set to 0.
        if (item->getPropertySet()->getProperty(DataItemSetRaVoData2::getPropertyWertlaenge(), p)) {
            local->setUnsignedVariable("feld.wert.laenge", p.unsignedValue);
        }
        if (item->getPropertySet()->getProperty(DataItemSetRaVoData2::getPropertyUntersachbereich(), p)) {
            local->setIntVariable("feld.untersachbereich", p.intValue);
        }
    }
};

// Fills the field variables the column layouts print and records what it sees.
class ErklIteratorAttendant : public IteratorAttendant {
public:
    void onInit() override { transcript().push_back("main.onInit"); }
    void onBlockBegin(FormatState* state) override {
        BaseIntrusivePtr<FormatStateVariables> local;
        static_cast<void>(state->getVariables(SCOPE_LOCAL, local));
        // Marks that the next field is the first of its block; onField turns this into extra space
        // in front and then clears it.
        local->setIntVariable("setzeAbstandVorErstemFeld", 1);
        transcript().push_back("main.onBlockBegin");
    }
    void onVordruckBegin(FormatState* state, FormatTemplateInstanceAbstract* instance, int lfdNr) override {
        BaseIntrusivePtr<FormatStateVariables> local;
        static_cast<void>(state->getVariables(SCOPE_LOCAL, local));
        local->setStringVariable("vordrucknr", std::to_string(lfdNr));
        transcript().push_back("main.onVordruckBegin " + instance->getTemplate()->getName() + " " +
                               std::to_string(lfdNr));
    }
    void onUntersachbereichBegin(FormatState* state, FormatTemplateInstanceAbstract*, int usb) override {
        BaseIntrusivePtr<FormatStateVariables> local;
        static_cast<void>(state->getVariables(SCOPE_LOCAL, local));
        local->setStringVariable("untersachbereich.aktuellerUSB", std::to_string(usb));
        transcript().push_back("main.onUntersachbereichBegin " + std::to_string(usb));
    }
    void onMziBegin(FormatState* state, FormatTemplateInstanceAbstract*, int mzi) override {
        BaseIntrusivePtr<FormatStateVariables> local;
        static_cast<void>(state->getVariables(SCOPE_LOCAL, local));
        local->setStringVariable("mzibereich.aktuellerMZI", std::to_string(mzi));
        // Set again for each row, so the first field of every row gets the spacing too, not just
        // the first of the block.
        local->setIntVariable("setzeAbstandVorErstemFeld", 1);
        transcript().push_back("main.onMziBegin " + std::to_string(mzi));
    }
    void onField(FormatState* state, FormatTemplateInstanceAbstract*, DataField* field) override {
        BaseIntrusivePtr<FormatStateVariables> local;
        static_cast<void>(state->getVariables(SCOPE_LOCAL, local));
        std::int32_t first = 0;
        // The value has to be found and be 1; a missing flag counts as "not the first field".
        if (local->getIntVariable("setzeAbstandVorErstemFeld", first) && first == 1) {
            // Used when the layout sets no spacing of its own for the first field: without that
            // variable the space in front is "5".
            std::string spacing = "5";
            static_cast<void>(local->getStringVariable("layout.pdf.zeilenabstand.erstesFeldImBlock", spacing));
            local->setStringVariable("haru.platzDavor", spacing);
            BaseIntrusivePtr<FormatStateVariables> parent;
            // Cleared in the parent's variables and not in the field's local ones, so that the
            // change reaches beyond this field; otherwise the following fields would be spaced
            // like the first.
            if (state->getParentVariables(SCOPE_LOCAL, parent)) parent->setIntVariable("setzeAbstandVorErstemFeld", 0);
        }
        local->setStringVariable(getPrintOutput_VAR_FIELD_SBKEY(), "99");
        // Written only when the field has a Sachbereich; without one the variable keeps what it
        // held before this call.
        if (field->hasSachbereich()) local->setStringVariable(getPrintOutput_VAR_FIELD_SB(), field->getSachbereich());
        // Written in both cases, so a field without the mark sets an empty text and does not show
        // the mark of an earlier field.
        local->setStringVariable(getPrintOutput_VAR_FIELD_DUSOMARKIERUNG(), field->hasDusoMarkierung() ? "D" : "");
        local->setStringVariable(getPrintOutput_VAR_FIELD_VALUE(), field->getValue());
        // Both variables are set together or not at all, so the number and its value belong to the
        // same field.
        if (field->hasKennzahl()) {
            local->setStringVariable(getPrintOutput_VAR_FIELD_KZ(), field->getKennzahl());
            local->setStringVariable(getPrintOutput_VAR_FIELD_KZVALUE(), field->getValue());
        }
        BaseIntrusivePtr<DataField> current;
        // Compares addresses, not contents: the service must name this very object as the current
        // field while the attendant is called. A missing service counts as NOT-CURRENT as well.
        const bool isCurrent = service(state) && service(state)->getCurrentDataField(current) && current.get() == field;
        // Comes last, so that the line shows the variables as this method leaves them, for example
        // the spacing it has just set. A variable whose scope is absent appears as "-".
        transcript().push_back("main.onField " + field->getId() + " zeile=" + read(state, 2, "zeilennummer") +
                               " text=" + read(state, 2, "feldtext") + " platz=" + read(state, 2, "haru.platzDavor") +
                               " vz=" + read(state, 2, "export.meta.veranlagungszeitraum") +
                               " global=" + read(state, 2, "k_global") + (isCurrent ? " current" : " NOT-CURRENT"));
    }
    void onFieldEnd(FormatState* state, FormatTemplateInstanceAbstract*, DataField* field) override {
        // Noted at the end and not in onField, so that while a field is handled the stored value
        // is still that of the one before. A field without a Sachbereich leaves the stored value
        // as it is.
        if (field->hasSachbereich()) {
            BaseIntrusivePtr<FormatStateVariables> globals;
            static_cast<void>(state->getVariables(SCOPE_GLOBAL, globals));
            globals->setStringVariable(getContext_KEY_LETZTER_SB(), field->getSachbereich());
        }
        transcript().push_back("main.onFieldEnd " + field->getId());
    }
};

// Exports what the templates print and the conditions test.
class EUERVorbereitung : public FormatFixationExternalClass {
public:
    void evaluate(FormatState* state, std::list<std::string> names, SimplyTypedMap* classVariables,
                  SimplyTypedMap* exports) override {
        std::string prefix;
        static_cast<void>(classVariables->getStringVariable("prefix.steuernummer", prefix));
        // The requested names are only counted; the exports below are written whether they were
        // asked for or not.
        transcript().push_back("fixation.evaluate exports=" + std::to_string(names.size()) + " prefix=" + prefix);
        BaseIntrusivePtr<FormatStateVariables> globals;
        static_cast<void>(getVariables(state, SCOPE_GLOBAL, globals));
        // These two go into the global variables directly, while the others are handed back
        // through `exports`.
        globals->setStringVariable("export.steuerfall.istSigniert", "nein");
        globals->setStringVariable("export.ravoprint.betriebsmodus", "client");
        exports->setStringVariable("export.meta.veranlagungszeitraum", "2016");
        exports->setStringVariable("export.druckmodus", "LIVE");
        exports->setStringVariable("export.druckmodus.hinweis", " ");
        exports->setStringVariable("export.steuerfall.istTestfall", "nein");
        exports->setStringVariable("export.meta.copyright", "(c) Testhaus");
        exports->setStringVariable("export.meta.programmversion", "gedruckt mit RaVo-Print 1.0.0/Test 1.0.0");
        exports->setStringVariable("export.meta.telenummer", "4711");
        exports->setStringVariable("export.meta.finanzamtname", "Musterstadt");
        exports->setStringVariable("export.meta.unterfallart", "77");
        // The prefix from the class variables is put in front as it stands: with the prefix "St "
        // both texts read "St 181/815/08155".
        exports->setStringVariable("steuernummer_oder_ordnungsbegriff_seite1", prefix + "181/815/08155");
        exports->setStringVariable("steuernummer_oder_ordnungsbegriff_seite2ff", prefix + "181/815/08155");
        exports->setStringVariable("export.block103031.beschreibung", "Ich versichere die Richtigkeit.");
        std::string first;
        std::string last;
        // The two name fields go into temporary exports first and are read back below, so these
        // calls must come before the reads. One field is named by its bare number and the other by
        // a full path, which exercises both forms.
        exportDataField(state, "6000011", exports, "tmp.vorname", true, "");
        exportDataField(state, "/EUER/AnlEÜR801/6000016", exports, "tmp.nachname", true, "");
        static_cast<void>(exports->getStringVariable("tmp.vorname", first));
        static_cast<void>(exports->getStringVariable("tmp.nachname", last));
        // The last name decides: with "B" as last and "A" as first name the export is "B A", and
        // without a last name it is not written at all, even if there is a first name.
        if (!last.empty()) exports->setStringVariable("export.steuernamen", last + " " + first);
    }
    void evaluateAfterLayout(FormatState*) override { transcript().push_back("fixation.evaluateAfterLayout"); }
};

// Gives the conditions their shared access to the current field. The helpers are static and keep
// no state, so each evaluation looks at the service and the variables anew.
class StandInCondition : public formatting::finder::FormatConditionalAssignmentPredicate {
protected:
    // Empty when there is no service or no current field, so a condition has to test the result
    // before using it.
    static BaseIntrusivePtr<DataField> field(FormatState* state) {
        BaseIntrusivePtr<DataField> f;
        if (auto s = service(state)) static_cast<void>(s->getCurrentDataField(f));
        return f;
    }
    // True when the field's Sachbereich differs from the stored one: "10" stored and "20" in the
    // field gives true, "20" and "20" gives false. With no field, or a field without a
    // Sachbereich, there is no change. The key is the one onFieldEnd writes.
    static bool sbChange(FormatState* state) {
        auto f = field(state);
        if (!f || !f->hasSachbereich()) return false;
        const std::string last = read(state, 1, getContext_KEY_LETZTER_SB());
        return last != f->getSachbereich();
    }
};

// Makes a condition class from one expression, which may use `state` and the inherited helpers.
// Commas inside parentheses are fine, but a bare comma would be taken as a further macro argument.
#define PRINTTEST_CONDITION(Name, expression)                               \
    class Name : public StandInCondition {                                  \
    public:                                                                 \
        bool evaluate(FormatState* state) override { return (expression); } \
    };

// The signature conditions compare with exactly "ja", so a missing value, read as "-", counts as
// not signed: Bedingung_fuerFABestimmt then holds and this one does not. Conditions on the field
// test it before each use, relying on && to stop at an empty pointer.
PRINTTEST_CONDITION(Bedingung_nichtFuerFABestimmt, read(state, 1, "export.steuerfall.istSigniert") == "ja")
PRINTTEST_CONDITION(Bedingung_istVorschau, read(state, 1, "export.druckmodus") == "PREVIEW")
PRINTTEST_CONDITION(Bedingung_fuerFABestimmt, read(state, 1, "export.steuerfall.istSigniert") != "ja")
PRINTTEST_CONDITION(Bedingung_hatUSB, field(state) && field(state)->hasUntersachbereich())
PRINTTEST_CONDITION(Bedingung_hatMZI_1_istSachbereichswechsel,
                    field(state) && field(state)->hasMzi() && field(state)->getMzi() == 1 && sbChange(state))
PRINTTEST_CONDITION(Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel,
                    field(state) && field(state)->hasUntersachbereich() && field(state)->hasMzi() &&
                        field(state)->getMzi() == 1 && sbChange(state))
PRINTTEST_CONDITION(Bedingung_mitSendAuthVersendet, read(state, 1, "export.meta.datenuebermittlung.datum") != "-" &&
                                                        read(state, 1, "export.steuerfall.istSigniert") == "ja")
#undef PRINTTEST_CONDITION

// The module's classes as the print operation registers them.
inline void registerStandIns(ObjectFactory& factory) {
    factory.registerAllocator("PropertyPublisherAttendant", new ObjectAllocator<PropertyPublisherAttendant>());
    factory.registerAllocator("ErklIteratorAttendant", new ObjectAllocator<ErklIteratorAttendant>());
    factory.registerAllocator("EUERVorbereitung", new ObjectAllocator<EUERVorbereitung>());
    factory.registerAllocator("Bedingung_fuerFABestimmt", new ObjectAllocator<Bedingung_fuerFABestimmt>());
    factory.registerAllocator("Bedingung_nichtFuerFABestimmt", new ObjectAllocator<Bedingung_nichtFuerFABestimmt>());
    factory.registerAllocator("Bedingung_istVorschau", new ObjectAllocator<Bedingung_istVorschau>());
    factory.registerAllocator("Bedingung_hatUSB", new ObjectAllocator<Bedingung_hatUSB>());
    factory.registerAllocator("Bedingung_hatMZI_1_istSachbereichswechsel",
                              new ObjectAllocator<Bedingung_hatMZI_1_istSachbereichswechsel>());
    factory.registerAllocator("Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel",
                              new ObjectAllocator<Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel>());
    factory.registerAllocator("Bedingung_mitSendAuthVersendet", new ObjectAllocator<Bedingung_mitSendAuthVersendet>());
}

// The whole content of a file, as bytes (empty when it cannot be read).
inline std::string fileText(const std::string& path) {
    // Binary mode keeps line ends and zero bytes as they are, which matters for PDF content.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// What pdftotext with OPTIONS prints of a PDF (its text as UTF-8).
inline std::string pdftotext(const std::string& pdf, const std::string& options) {
    // A writable array and not a pointer to a literal, because mkstemp replaces the six X with the
    // name it chose.
    char name[] = "/tmp/print2-test-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return {};
    // Only the name is needed from here on, as the content is written through a stream. The file
    // exists already, which keeps the name reserved.
    close(fd);
    {
        // The stream has its own block so that it is flushed and closed before pdftotext opens the
        // file; otherwise the end of the PDF could be missing.
        std::ofstream out(name, std::ios::binary);
        out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    }
    // The "-" after the file name sends the text to standard output, where the pipe reads it.
    // Messages are discarded, so a failed conversion shows up only as missing text.
    const std::string command = "pdftotext " + options + " -enc UTF-8 " + name + " - 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        // Read in pieces of up to 4096 bytes and appended with their length, so the text may be of
        // any size and may hold zero bytes.
        char buffer[4096];
        std::size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
    }
    std::remove(name);
    return text;
}

// The text of a PDF, page by page (pdftotext -layout; pages end with a form feed).
inline std::vector<std::string> pdfPages(const std::string& pdf) {
    const std::string text = pdftotext(pdf, "-layout");
    std::vector<std::string> pages;
    std::size_t start = 0;
    // Each form feed closes a page: "A\fB\f" gives "A" and "B", with the search going on at 2 and
    // then at 4. Text after the last form feed is dropped, and an empty text, as after a failed
    // conversion, gives no pages.
    for (std::size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
        pages.push_back(text.substr(start, ff - start));
        start = ff + 1;
    }
    return pages;
}

// The line of a page text that holds every one of the pieces, or "".
inline std::string lineWith(const std::string& page, const std::vector<std::string>& pieces) {
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
        bool all = true;
        // The pieces may stand in any order and may overlap, since each is searched from the start
        // of the line. Without pieces the first line matches.
        for (const auto& piece : pieces) all = all && line.find(piece) != std::string::npos;
        if (all) return line;
    }
    return "";
}

}  // namespace printtest
