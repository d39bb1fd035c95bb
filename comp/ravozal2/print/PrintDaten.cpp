/*
 * Answers the questions that printing asks about one data block: values come from the block, field
 * properties such as type, format and Kennzahl from the metadata of the validator. The constructor
 * may replace the block by a renumbered copy, and from then on all lookups work on that copy.
 * Identifiers arrive through the print interface and are cast back to the data model's type before
 * the block is asked. Without metadata the object still works, but the field properties fall back
 * to empty texts or defaults.
 */
#include "comp/ravozal2/print/PrintDaten.h"

#include <boost/any.hpp>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "comp/ravozal2/print/PrintExceptions.h"
#include "comp/ravozal2/print/PrintOrder.h"
#include "plugin/model/ZALErklDaten.h"
#include "rules-runtime/meta/IKXValidator.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "util/Logger.h"

namespace ravo::zal2 {

namespace {

using kavrelrules_54_0::IMetaDatenartVZApp;
using kavrelrules_54_0::IMetaFeld;
using kavrelrules_54_0::MetaDatenartKeys;
using kavrelrules_54_0::MetaFeldKeys;
using plugin2::iface::IPrintIdentifier;
using util::loglevel::kInfo;
using util::loglevel::kWarning;

// The identifier as the data model's, or null.
const ZALIdentifier* modelId(const IPrintIdentifier& id) { return dynamic_cast<const ZALIdentifier*>(&id); }

// An entry that is not set reads as the empty text. One that holds another type than std::string
// makes any_cast throw bad_any_cast, which the handlers for std::runtime_error here do not catch.
std::string textEntry(const boost::any& value) {
    if (value.empty()) return std::string();
    return boost::any_cast<const std::string&>(value);
}

std::vector<long> longIndices(const std::vector<int>& indices) {
    return std::vector<long>(indices.begin(), indices.end());
}

}  // namespace

// The block is required, the validator may be null. The block is not taken over: unless a copy is
// made for the print order, block_ keeps pointing at the caller's object, which must then outlive
// this one.
PrintDaten::PrintDaten(ZALDaten* block, std::uint32_t position, std::uint32_t count,
                       const kavrelrules_54_0::IKXValidator* validator, print2::IPrintSettings* printSettings,
                       const std::string& pdfFileName, print2::ITaxNumberConverter* converter)
    : block_(block),
      position_(position),
      count_(count),
      validator_(validator),
      printSettings_(printSettings),
      converter_(converter),
      pdfFileName_(pdfFileName) {
    if (block_ == nullptr) throw std::invalid_argument("Druckdaten ohne Nutzdatenblock");
    // Used later by getOberflaechenwert, which passes darstellung_ to the metadata's conversion.
    darstellung_.setWertUnqualifiziert("KonvertiereEnumerationen", "j");
    // Without metadata there is no index ordering to collect, and the block stays in its given
    // order.
    if (const IMetaDatenartVZApp* meta = metadata()) bringIntoPrintOrder(*meta);
}

PrintDaten::~PrintDaten() = default;

// Collects the ordering from the original, then changes only a copy, and makes block_ point at it
// as the last step.
void PrintDaten::bringIntoPrintOrder(const IMetaDatenartVZApp& meta) {
    IndexOrdering ordering;
    collectIndexOrdering(*block_, meta, ordering);
    // Nothing to reorder: no copy is made and block_ stays the caller's block.
    if (ordering.empty()) return;
    // The declaration stays as it was read: the print order is made on a copy.
    if (const auto* erkl = dynamic_cast<const ZALErklDaten*>(block_)) {
        // The copy needs the same class as the original; copied as a plain ZALDaten, a declaration
        // would lose its derived part.
        copy_ = std::make_unique<ZALErklDaten>(*erkl);
    } else {
        copy_ = std::make_unique<ZALDaten>(*block_);
    }
    // Comes after the copying, so that the defaults do not get into the caller's data, and before
    // the renumbering, which reads the copy.
    fillIndexDefaults(*copy_, ordering);
    ZALWerteMap werte;
    ZALDusoDaten duso;
    // The result goes into separate containers, since the copy is the source of the same call;
    // only afterwards do they replace its contents.
    renumberByIndex(*copy_, ordering, meta, werte, duso);
    copy_->setWerte(std::move(werte));
    copy_->getDusoDaten() = duso;
    block_ = copy_.get();
}

// Null without a validator, and also when the validator has no metadata; callers have to check.
const IMetaDatenartVZApp* PrintDaten::metadata() const {
    return validator_ != nullptr ? validator_->getMeta() : nullptr;
}

// The metadata entry of a field, or null when there is no metadata or no such field.
const IMetaFeld* PrintDaten::metaFeld(const std::string& name) const {
    const IMetaFeld* field = nullptr;
    if (const IMetaDatenartVZApp* meta = metadata()) {
        const boost::any answer = meta->getWertParams(MetaDatenartKeys::KEY_MetaFeld(), {boost::any(name)});
        if (!answer.empty()) field = boost::any_cast<const IMetaFeld*>(answer);
    }
    // Names with an underscore as second character, such as "x_1", are left out of the warning.
    // The length test comes first so that name[1] is read only if it exists.
    if (field == nullptr && !(name.size() >= 2 && name[1] == '_')) {
        util::writeLog(kWarning, "Meta-Informationen zum Feld " + name + " nicht gefunden");
    }
    return field;
}

const std::string& PrintDaten::getName(const IPrintIdentifier& id) const { return id.getName(); }

// The one place where a path becomes a lookup key. createIteratorAb, hasFeld and getWertZuFeld
// share it, so they agree on the form of the identifier, which depends on isZ81DV.
ZALIdentifier PrintDaten::firstInstance(const std::string& pfad) {
    if (isZ81DV()) return ZALIdentifier(pfad, true);
    return ZALIdentifier(pfad, false);
}

// An identifier of a foreign class gives the empty text, like a missing answer, and no error.
std::string PrintDaten::getWert(const IPrintIdentifier& id) {
    const ZALIdentifier* zid = modelId(id);
    return zid != nullptr ? block_->getWert(zid) : std::string();
}

plugin2::iface::IPrintDatenIterator* PrintDaten::createIterator() { return block_->createPrintIterator(); }

std::string PrintDaten::formatPfad(const IPrintIdentifier& id) {
    const ZALIdentifier* zid = modelId(id);
    return zid != nullptr ? block_->formatPfad(zid) : std::string();
}

// Some fields have a Sachbereich and Kennzahl that depend on the value of another field, the index
// field. Its value is read from the block first and then passed with the field's own indices to
// the metadata. Without an index field the value stays empty.
std::string PrintDaten::sachbereichKennzahl(const IPrintIdentifier& id) {
    if (ohneSbKz_) return std::string();
    const IMetaFeld* field = metaFeld(getName(id));
    if (field == nullptr) return std::string();
    const std::vector<int>& indices = id.getIndices();
    std::string indexValue;
    const boost::any& indexEntry = field->getWert(MetaFeldKeys::KEY_IndexFieldRequired4SbKzQuery());
    const IMetaFeld* indexField = indexEntry.empty() ? nullptr : boost::any_cast<const IMetaFeld*>(indexEntry);
    if (indexField != nullptr) {
        const std::string path = textEntry(indexField->getWert(MetaFeldKeys::KEY_PfadName()));
        // The number of slashes stands for the depth of the path. With three slashes and the
        // indices {2, 3, 4}, two are taken and the instance is {2, 3, 1}; with only {5} it is {5,
        // 1}. Zero is handled separately because the unsigned subtraction would wrap round.
        const auto levels = static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
        // The index field's own instance: the leading indices of the field, then 1.
        const std::size_t taken = std::min(levels == 0 ? 0 : levels - 1, indices.size());
        std::vector<int> own(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(taken));
        own.push_back(1);
        const ZALIdentifier indexId(path, std::move(own), kUsbNichtGesetzt);
        indexValue = block_->getWert(&indexId);
    }
    // The metadata is asked with all indices of the field itself, not with the shortened ones of
    // the index field.
    const std::vector<long> asked = longIndices(indices);
    const std::string& sachbereich = field->getSachbereich(asked, indexValue);
    const std::string& kennzahl = field->getKennzahl(asked, indexValue);
    // One text of the form "SB/KZ"; a Kennzahl alone stands without separator.
    if (sachbereich.empty()) return kennzahl;
    return sachbereich + "/" + kennzahl;
}

std::string PrintDaten::getSbKz(const IPrintIdentifier& id) { return sachbereichKennzahl(id); }

std::string PrintDaten::getSbKzZweit(const IPrintIdentifier& id) { return sachbereichKennzahl(id); }

std::string PrintDaten::metaText(const IPrintIdentifier& id, const std::string& key) {
    const IMetaFeld* field = metaFeld(getName(id));
    return field != nullptr ? textEntry(field->getWert(key)) : std::string();
}

std::string PrintDaten::getFeldtyp(const IPrintIdentifier& id) { return metaText(id, MetaFeldKeys::KEY_Feldtyp()); }

std::string PrintDaten::getSonderdruck(const IPrintIdentifier& id) {
    return metaText(id, MetaFeldKeys::KEY_Sonderdruck());
}

std::string PrintDaten::getFormat(const IPrintIdentifier& id) { return metaText(id, MetaFeldKeys::KEY_Format()); }

// Two different defaults: 0 for a field unknown to the metadata, -1 for a known field that
// declares no decimal places.
std::int32_t PrintDaten::getNachkommastellen(const IPrintIdentifier& id) {
    const IMetaFeld* field = metaFeld(getName(id));
    if (field == nullptr) return 0;
    const boost::any& value = field->getWert(MetaFeldKeys::KEY_Nachkommastellen());
    return value.empty() ? -1 : boost::any_cast<std::int32_t>(value);
}

// The display text of an enumeration key. The value comes back unchanged if the field is unknown,
// is not an enumeration or does not declare the key, so printing goes on in each case.
std::string PrintDaten::getOberflaechenwert(const std::string& feldname, const std::string& wert) {
    const IMetaFeld* field = metaFeld(feldname);
    if (field == nullptr) return wert;
    if (textEntry(field->getWert(MetaFeldKeys::KEY_Feldtyp())) != "Enumeration") {
        util::writeLog(kInfo, "Oberflaechenwert konnte nicht bestimmt werden, Feldname: " + feldname);
        return wert;
    }
    try {
        return field->convertForOutput(wert, &darstellung_, true, nullptr);
    } catch (const std::runtime_error&) {
        // The metadata refuses a key it does not declare; the key itself is printed.
        util::writeLog(kWarning, "Schluesselwert '" + wert + "' ist fuer " + feldname + " nicht definiert");
        return wert;
    }
}

std::string PrintDaten::getDusoWert(const IPrintIdentifier& id) {
    const ZALIdentifier* zid = modelId(id);
    return zid != nullptr ? block_->getDusoDaten().getWert(zid) : std::string();
}

bool PrintDaten::getSchalterA() { return false; }

bool PrintDaten::getSchalterB() { return false; }

// Missing metadata and a missing entry both count as false.
bool PrintDaten::isZ81DV() {
    const IMetaDatenartVZApp* meta = metadata();
    if (meta == nullptr) return false;
    const boost::any& value = meta->getWert(MetaDatenartKeys::KEY_Z81DV());
    return !value.empty() && boost::any_cast<bool>(value);
}

bool PrintDaten::hasDusoDaten() { return block_->getDusoDaten().countWerte() > 0; }

print2::IPrintSettings* PrintDaten::getDruckeinstellungen() { return printSettings_; }

print2::ITaxNumberConverter* PrintDaten::getSteuernummernKonverter() { return converter_; }

// After reordering this is the copy, with renumbered indices; it belongs to this object and must
// not be used after it is gone.
plugin2::iface::INutzdatenblock* PrintDaten::getNutzdatenblock() { return block_; }

// The iterator starts at the first instance of the path and runs to the end of all values, not
// just to the end of that path. If the path has no value, `out` is left untouched.
bool PrintDaten::createIteratorAb(const std::string& pfad, std::shared_ptr<plugin2::iface::IPrintDatenIterator>& out) {
    const ZALWerteMap& werte = block_->getWerte();
    const auto start = werte.find(firstInstance(pfad));
    if (start == werte.end()) return false;
    out = std::make_shared<ZALDatenIterator>(start, werte.end());
    return true;
}

bool PrintDaten::hasFeld(const std::string& pfad) { return block_->hasWert(firstInstance(pfad)); }

bool PrintDaten::getPfadName(const std::string& feld, std::string& pfadName) {
    try {
        const IMetaDatenartVZApp* meta = metadata();
        if (meta == nullptr) return false;
        // The qualification selects the free function; the bare name would find this member
        // function instead.
        pfadName = ::ravo::zal2::getPfadName(feld, *meta);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::uint32_t PrintDaten::getNutzdatenIndex() { return position_; }

std::uint32_t PrintDaten::getNutzdatenAnzahl() { return count_; }

std::string PrintDaten::getPdfDateiname() { return pdfFileName_; }

// While set, getSbKz and getSbKzZweit answer the empty text for every field.
void PrintDaten::setOhneSbKz(bool ohne) { ohneSbKz_ = ohne; }

// Resolves the field to its path and reads the first instance. A field whose path cannot be
// determined aborts the printing by exception, in contrast to getPfadName, which reports it as
// false.
std::string PrintDaten::getWertZuFeld(const std::string& feld) {
    std::string pfad;
    if (!getPfadName(feld, pfad)) {
        throw print2::AbortPrintException(
            "Feld \"" + feld + "\" ist nicht in Daten vorhanden oder ist nicht eindeutig.", "PrintDaten", __LINE__);
    }
    const ZALIdentifier id = firstInstance(pfad);
    return getWert(id);
}

}  // namespace ravo::zal2
