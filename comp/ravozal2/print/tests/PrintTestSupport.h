/*
 * Stands in for the host and the generated metadata, so that print code can run on values a test
 * chooses. The host objects answer from public members, which a test sets before the print reads
 * them, and the PDF creator keeps what it was handed for later checks. The metadata is built by
 * walking the generated field table and then the container table, and one instance serves the
 * whole program. A test fills a declaration block, wraps it in print data and attaches that to the
 * fixture's state before it formats anything. The log helpers read the host logger, which all code
 * of the process shares.
 */
#pragma once

// Shared pieces of the print tests: host objects of a print request (print
// settings with transfer record, a tax-number converter, a recording PDF
// creator), a validator over field metadata made from the data type's
// generated field table, a print state with its data-set service, and
// helpers to build declarations and read log lines.

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/IPrintDaten.h"
#include "ravo/print2/DataSetServiceRaVoDataImpl.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/PrintNames.h"
#include "ravo/print2/RequestObjects.h"
#include "rules-generated/tables/DataTypeTables.h"
#include "rules-runtime/meta/IKXValidator.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "testing/FakeMetadata.h"
#include "testing/MetaValidator.h"
#include "testing/ModelTestSupport.h"

namespace print_test {

using namespace ravo::print2;
namespace iface = ravo::plugin2::iface;
using ravo::zal2::ZALErklDaten;
using ravo::zal2::ZALIdentifier;

// ---------------------------------------------------------------------------
// Host objects of a print request.

class TransferRecord : public ITransferRecord {
public:
    // The defaults describe an unsigned transfer that has no hash code and no transmission time
    // yet. The getters read these members at the time of the call, so a change made between two
    // calls shows in the second.
    bool signedFlag = false;
    std::string shippingKind = "send-NoSig";
    std::string testMark = "0";
    std::string producerId = "74931";
    std::string hashCode;
    std::string transmissionTime;
    std::string pdfNameText = "_";

    bool isSigned() const override { return signedFlag; }
    std::string getShippingKind() const override { return shippingKind; }
    std::string getTestMark() const override { return testMark; }
    std::string getProducerId() const override { return producerId; }
    std::string getHashCode() const override { return hashCode; }
    std::string getTransmissionTime() const override { return transmissionTime; }
    std::string getPdfNameText() const override { return pdfNameText; }
};

class PrintSettings : public IPrintSettings {
public:
    std::string pattern;
    // Left unset, the print gets a null pointer for the target, which differs from a target that
    // is set to an empty text.
    std::optional<std::string> target;
    bool preview = false;
    std::string footer;
    TransferRecord record;

    std::string getPdfFilePattern() const override { return pattern; }
    // The pointer leads into the optional itself, so it holds only while the target stays set and
    // these settings live.
    const std::string* getPdfTarget() const override { return target ? &*target : nullptr; }
    bool isPreview() const override { return preview; }
    std::string getFooterText() const override { return footer; }
    const ITransferRecord& getTransferRecord() const override { return record; }
};

// Tax numbers of 13 digits (FFFF0BBBUUUUP) print as FFF/BBB/UUUUP; the tax
// offices it knows have a name; file references print behind "EW ".
class TaxNumberConverter : public ITaxNumberConverter {
public:
    // The first office has an empty second name and the other has both, so lines with and without
    // a second name can be tested.
    std::map<std::string, std::pair<std::string, std::string>> offices = {{"9198", {"Musterstadt-Nord", ""}},
                                                                          {"9181", {"Probstadt", "Außenstelle Süd"}}};

    // Refuses anything but exactly 13 digits with code 1 and then leaves printForm as it was.
    std::uint32_t convertTaxNumber(const std::string& taxNumber, std::string& printForm) override {
        if (taxNumber.size() != 13 || taxNumber.find_first_not_of("0123456789") != std::string::npos) return 1;
        // The digits at index 0 and 4 are dropped without being looked at: 9198012345678 gives
        // "198", "123" and "45678", so it prints as 198/123/45678.
        printForm = taxNumber.substr(1, 3) + "/" + taxNumber.substr(5, 3) + "/" + taxNumber.substr(8, 5);
        return 0;
    }
    std::uint32_t getTaxOfficeNames(const std::string& number, std::string& name1, std::string& name2,
                                    std::string& name3, std::string& name4, std::string& name5, bool) override {
        const auto it = offices.find(number);
        // An unknown office answers 1 before any name is written, so the caller's texts keep what
        // they held.
        if (it == offices.end()) return 1;
        name1 = it->second.first;
        name2 = it->second.second;
        // Cleared on purpose, so that names from an earlier call with the same variables don't
        // linger.
        name3 = name4 = name5 = "";
        return 0;
    }
    std::uint32_t convertToBescheidEWAz(const std::string& value, std::string& out) override {
        if (value.empty()) return 1;
        out = "EW " + value;
        return 0;
    }
};

// Records what each PDF creation was handed; answers the given codes in turn
// (0 when none is left) and may throw at one call.
class RecordingPdfCreator : public IPdfCreator {
public:
    // Holds copies of the values, so a test can check them after the print data has moved on to
    // another block or is gone.
    struct Call {
        std::uint32_t index;
        std::uint32_t count;
        std::string ticket;
        std::string fileName;
        bool multipleBlocks;
    };
    std::vector<std::uint32_t> answers;
    // Counts calls from 0; -1 matches none of them.
    int throwAt = -1;
    std::vector<Call> calls;

    std::uint32_t createPdf(iface::IRequest*, iface::IPrintDaten* printData, ObjectFactory*,
                            const std::map<std::string, std::string>&, const std::string&, bool multipleBlocks, int,
                            bool) override {
        // Taken before the call is recorded, so it is the zero-based number of this call.
        const int n = static_cast<int>(calls.size());
        // Recorded ahead of the throw, so a failing call is in the list too. The print data must
        // have a current block here, because its ticket is read through it.
        calls.push_back({printData->getNutzdatenIndex(), printData->getNutzdatenAnzahl(),
                         printData->getNutzdatenblock()->getNutzdatenTicket(), printData->getPdfDateiname(),
                         multipleBlocks});
        if (n == throwAt) throw std::runtime_error("Seite konnte nicht gesetzt werden");
        // Answers go by call number, and a call that throws uses up its place: with answers {0, 5}
        // and throwAt 0 the first call throws and the second returns 5.
        return static_cast<std::size_t>(n) < answers.size() ? answers[static_cast<std::size_t>(n)] : 0;
    }
};

// ---------------------------------------------------------------------------
// Field metadata made from the generated field table.

// An enumeration field: its keys convert to their display texts; an unknown
// key is refused as the metadata's formal check refuses it.
class EnumerationFeld : public meta_test::FakeFeld {
public:
    explicit EnumerationFeld(std::map<std::string, std::string> texts)
        : FakeFeld(kavrelrules_54_0::MetaFeldKeys::keyList()), texts_(std::move(texts)) {}
    // Looks at the value alone; the display information and the other arguments have no effect on
    // the text.
    std::string convertForOutput(const std::string& value, const kavrelrules_54_0::DarstellungsInformation*, bool,
                                 const kavrelrules_54_0::IDefdatenSteuernummer*) const override {
        const auto it = texts_.find(value);
        if (it == texts_.end()) {
            throw std::runtime_error(
                "Der Wert '" + value +
                "' ist mit der gegebenen Darstellungsinformation formal ungueltig: kein Schluessel");
        }
        return it->second;
    }

private:
    std::map<std::string, std::string> texts_;
};

// The data type with every field of the generated table, found by path and
// by unique name, with the keys the print reads: "PfadName", "Feldtyp",
// "Format" (the date format in its display form), "Nachkommastellen",
// "EnumerationWerte", "HierarchyLevel4UsbMapping", Sachbereich and Kennzahl;
// and the containers of the table (none declares an index field).
class TableMetadata : public meta_test::FakeDatenart {
public:
    TableMetadata() : FakeDatenart(kavrelrules_54_0::MetaDatenartKeys::keyList()) {
        using namespace kavrelrules_54_0;
        set(MetaDatenartKeys::KEY_Z81DV(), false);
        // Two nested lists without counts: a null pointer ends the chunks, and a record with a
        // null path ends the records of a chunk.
        for (auto chunk = ravo_77_2016::fieldTableChunks(); *chunk != nullptr; ++chunk) {
            for (const GeneratedFieldRecord* r = *chunk; r->path != nullptr; ++r) addRecord(*r);
        }
        std::map<std::string, meta_test::FakeContainer*> byPath;
        std::vector<const IMetaContainer*> top;
        // A parent must come before its children in the table, since the lookup of the parent's
        // path below throws std::out_of_range when it isn't there yet.
        for (const GeneratedContainerRecord* c = ravo_77_2016::containerTable(); c->path != nullptr; ++c) {
            const std::string path = c->path;
            meta_test::FakeContainer& container = addContainer(path);
            // The empty container list is needed even for a container without children: the cast
            // below expects to find a vector when the first child arrives.
            container.set(MetaContainerKeys::KEY_PfadName(), path).setContainers({}).setIndexFields({});
            byPath[path] = &container;
            // A slash at index 0 alone marks a top container: "/A" is one, while "/A/B" has its
            // last slash at 2 and so belongs to "/A".
            const auto slash = path.rfind('/');
            if (slash == 0) {
                top.push_back(&container);
            } else {
                auto& parent = *byPath.at(path.substr(0, slash));
                // The cast yields a copy of the parent's list, so the child is added to the copy
                // and the list is then stored again. Children keep the order of the table.
                auto children = boost::any_cast<std::vector<const IMetaContainer*>>(
                    parent.getWert(MetaContainerKeys::KEY_ContainerListe()));
                children.push_back(&container);
                parent.setContainers(children);
            }
        }
        setContainers(top);
    }

    // Takes a unique name or a path and throws std::out_of_range for neither. It needs a non-const
    // object, so a test that changes a field builds metadata of its own and leaves the shared
    // instance alone.
    meta_test::FakeFeld& feld(const std::string& name) { return *felder_.at(name); }

private:
    void addRecord(const kavrelrules_54_0::GeneratedFieldRecord& r) {
        using namespace kavrelrules_54_0;
        // Stays null through the switch unless the field is an enumeration, which needs its own
        // class; the others get a plain field afterwards.
        std::unique_ptr<meta_test::FakeFeld> f;
        std::string type;
        std::string format;
        boost::any decimals;
        switch (r.formatTypeCode) {
            case 0: {
                // The type code alone tells which struct formatRecord points to, so each case must
                // cast to the struct that belongs to its code.
                const auto* z = static_cast<const ZahlFormatBeschreibung*>(r.formatRecord);
                // A negative number of places counts as 0. A money amount with -1 thus becomes
                // "GeldBetragOhneCent" with 0 places, one with 2 becomes "GeldBetragMitCent", and
                // a plain number is "Zahl" whatever its places.
                const int places = z->decimalPlaces < 0 ? 0 : z->decimalPlaces;
                type = !z->moneyAmount ? "Zahl" : places == 0 ? "GeldBetragOhneCent" : "GeldBetragMitCent";
                // Stored as std::int32_t because boost::any gives a value back only under its
                // exact type. A 0 still makes it non-empty, so the key is set for whole numbers as
                // well.
                decimals = static_cast<std::int32_t>(places);
                break;
            }
            case 2: {
                type = "Datum";
                format = static_cast<const DatumFormatBeschreibung*>(r.formatRecord)->format;
                // Turns the pattern into German letters, with the month unchanged: "dd.MM.yyyy"
                // becomes "TT.MM.JJJJ".
                std::replace(format.begin(), format.end(), 'd', 'T');
                std::replace(format.begin(), format.end(), 'y', 'J');
                break;
            }
            case 4: type = "Ja"; break;
            case 5: type = "JaNein"; break;
            case 6: type = static_cast<const VordefiniertFormatBeschreibung*>(r.formatRecord)->typeName; break;
            case 7: {
                type = "Enumeration";
                const auto* e = static_cast<const EnumerationFormatBeschreibung*>(r.formatRecord);
                std::map<std::string, std::string> texts;
                std::vector<std::string> codes;
                // The codes end at a null pointer, and the display texts run parallel to them by
                // index. Without display texts a code is its own text.
                for (std::size_t i = 0; e->codes[i] != nullptr; ++i) {
                    codes.emplace_back(e->codes[i]);
                    texts[e->codes[i]] = e->displayTexts != nullptr ? e->displayTexts[i] : e->codes[i];
                }
                f = std::make_unique<EnumerationFeld>(std::move(texts));
                f->set(MetaFeldKeys::KEY_EnumerationWerte(), codes);
                break;
            }
            default: type = "String"; break;
        }
        if (!f) f = std::make_unique<meta_test::FakeFeld>(MetaFeldKeys::keyList());
        // The texts are made into std::string so that readers find that type and not a character
        // pointer; none of the four pointers may be null.
        f->set(MetaFeldKeys::KEY_Name(), std::string(r.uniqueName))
            .set(MetaFeldKeys::KEY_PfadName(), std::string(r.path))
            .set(MetaFeldKeys::KEY_Feldtyp(), type)
            .set(MetaFeldKeys::KEY_Sonderdruck(), std::string(r.sonderdruck))
            .set(MetaFeldKeys::KEY_FormatKennzeichen(), std::string(r.formatKennzeichen))
            .set(MetaFeldKeys::KEY_TransientField(), r.transientField != 0)
            .set(MetaFeldKeys::KEY_HierarchyLevel4UsbMapping(), static_cast<std::int32_t>(r.hierarchyLevel4UsbMapping));
        // Format and decimal places are set just where the record supplied them, so for other
        // types the keys stay without a value from here.
        if (!format.empty()) f->set(MetaFeldKeys::KEY_Format(), format);
        if (!decimals.empty()) f->set(MetaFeldKeys::KEY_Nachkommastellen(), decimals);
        // Of several positions the first one alone counts.
        if (r.positionCount > 0) {
            f->setSachbereich(r.positions[0].sachbereich).setKennzahl(r.positions[0].kennzahl);
        }
        // The same object is registered under both names, so a change made through one shows
        // through the other.
        addFeld(r.path, f.get());
        addFeld(r.uniqueName, f.get());
        felder_[r.uniqueName] = f.get();
        felder_[r.path] = f.get();
        // Comes last because the move empties f. The field itself stays where it is, so the raw
        // pointers handed out above remain good as long as this object lives.
        own_.push_back(std::move(f));
    }

    std::vector<std::unique_ptr<meta_test::FakeFeld>> own_;
    std::map<std::string, meta_test::FakeFeld*> felder_;
};

using meta_test::MetaValidator;

// The table metadata, built once for all tests of a program.
inline const TableMetadata& tableMetadata() {
    // Built at the first call; being in an inline function, it is one object for all source files
    // of the program.
    static const TableMetadata meta;
    return meta;
}

// ---------------------------------------------------------------------------
// Declarations.

// Sets a field value; rows count from 1, usb -2 for none.
inline void feld(ravo::zal2::ZALDaten& block, const std::string& path, const std::string& value, int row = 1,
                 int usb = ravo::zal2::kUsbNichtGesetzt, int form = 1) {
    // The index list has the form first and the row second, the reverse of the parameters: row 2
    // with the default form gives {1, 2}.
    const ZALIdentifier id(path, {form, row}, usb);
    block.addWert(&id, value);
}

// A declaration block with header data: tax number 9198012345678, period
// 2016, tax office 9198, ticket as given.
inline std::unique_ptr<ZALErklDaten> erklaerung(const std::string& ticket = "T1") {
    auto block = std::make_unique<ZALErklDaten>();
    block->setNutzdatenTicket(ticket);
    block->setEmpfaengerId("F");
    // This is an office TaxNumberConverter knows, so its name prints as "Musterstadt-Nord".
    block->setEmpfaenger("9198");
    block->setOrdNrArt("S");
    block->setUnterfallart("77");
    block->setVorgang("01");
    block->setStNr("9198012345678");
    block->setZeitraum("2016");
    block->setCopyright("(C) Probeprogramm");
    block->setTeleNummer("XA12BC3");
    return block;
}

// ---------------------------------------------------------------------------
// A print state over print data, as the engine makes it for a document.

class StateFixture : public model_test::LoggerFixture {
protected:
    // Call it before using the service. A second call puts a service over the new print data in
    // place of the old and registers it under the same name.
    void attach(iface::IPrintDaten* printData) {
        service.reset(new DataSetServiceRaVoDataImpl(printData));
        state.registerService(DataSetServiceRaVoDataImpl::getDataSetServiceName(), service);
    }
    FormatStateVariables& globals() {
        BaseIntrusivePtr<FormatStateVariables> store;
        static_cast<void>(state.getVariables(SCOPE_GLOBAL, store));
        // The local pointer ends with this function, so the reference relies on the state holding
        // the variables itself.
        return *store;
    }
    FormatStateVariables& local() {
        BaseIntrusivePtr<FormatStateVariables> store;
        static_cast<void>(state.getVariables(SCOPE_LOCAL, store));
        return *store;
    }
    std::string localText(const std::string& name) {
        // The preset text stays when the lookup writes nothing, which tells a missing variable
        // from one that is set to an empty text.
        std::string value = "<undefined>";
        static_cast<void>(local().getStringVariable(name, value));
        return value;
    }

    // The test framework makes a new fixture for each test, so variables and services don't carry
    // over from one test to the next.
    FormatState state;
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
};

// The description of a field with the texts most tests need.
inline DataFieldDescription described(const std::string& id, const std::string& value,
                                      const std::string& formatName = "String",
                                      const std::string& vordefinierterTyp = "") {
    // Members not set here keep their defaults; a test that needs more sets them on the result
    // before passing it to dataItem.
    DataFieldDescription d;
    d.id = id;
    d.value = value;
    d.formatName = formatName;
    d.vordefinierterTyp = vordefinierterTyp;
    return d;
}

// A data item of a field as the engine hands one to the print classes.
inline BaseIntrusivePtr<DataItemDataField> dataItem(DataFieldDescription d) {
    return BaseIntrusivePtr<DataItemDataField>(new DataItemDataField(std::move(d)));
}

// ---------------------------------------------------------------------------
// Log lines.

inline std::vector<std::string> logged(std::uint32_t level) {
    // Matches the level exactly, not as a threshold, and keeps the order of logging. The texts are
    // copied, so later log lines don't change the result.
    std::vector<std::string> out;
    for (const auto& line : ravo::host::hostLogger().lines()) {
        if (line.level == level) out.push_back(line.text);
    }
    return out;
}

// The whole text must be equal; a part of a line doesn't count as found.
inline bool wasLogged(std::uint32_t level, const std::string& text) {
    const auto lines = logged(level);
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

}  // namespace print_test
