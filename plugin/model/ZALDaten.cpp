/*
 * Holds one data block in memory: header texts, additional infos, the Duso data and the field
 * values keyed by identifier. Values come in through addWert, the two insertWert overloads or, as
 * a whole map, setWerte. They are read back singly with getWert and hasWert, or in sequence
 * through the iterators, getWerte and the log output of describe. All of these work on the one map
 * werte_, whereas the header texts are plain members with no link to it.
 */
#include "plugin/model/ZALDaten.h"

#include <stdexcept>
#include <utility>

#include "util/Logger.h"

namespace ravo::zal2 {

// ---------------------------------------------------------------------------
ZALDatenIterator::~ZALDatenIterator() = default;

// ---------------------------------------------------------------------------
ZALDaten::ZALDaten(std::string prefix) : prefix_(std::move(prefix)) {}

ZALDaten::ZALDaten(const ZALDaten& other) = default;

// Copies everything except the field values, so the new block starts with an empty werte_ but
// keeps the Duso data. The list is written out by hand: a member added to the class must be added
// here too, while the defaulted copy above picks it up by itself.
ZALDaten::ZALDaten(const ZALDaten& other, OhneWerte)
    : prefix_(other.prefix_),
      nutzdatenTicket_(other.nutzdatenTicket_),
      nutzdatenHeaderVersion_(other.nutzdatenHeaderVersion_),
      empfaengerId_(other.empfaengerId_),
      empfaenger_(other.empfaenger_),
      produktName_(other.produktName_),
      produktVersion_(other.produktVersion_),
      datenLieferant_(other.datenLieferant_),
      zusatzInfos_(other.zusatzInfos_),
      dusoDaten_(other.dusoDaten_) {}

ZALDaten& ZALDaten::operator=(const ZALDaten& other) = default;

ZALDaten::~ZALDaten() = default;

// An empty result is ambiguous: null field, no entry, or a stored empty text. hasWert tells the
// last two apart.
std::string ZALDaten::getWert(const kavrelrules_54_0::IIdentifier* field) const {
    if (field == nullptr) {
        return std::string();
    }
    requireIndices(field->getIndices());
    const auto it = werte_.find(*field);
    return it == werte_.end() ? std::string() : std::string(it.text());
}

// For null the result is entirely empty, without even the prefix.
std::string ZALDaten::formatPfad(const kavrelrules_54_0::IIdentifier* field) const {
    if (field == nullptr) {
        return std::string();
    }
    return prefix_ + formatIndexPfad(ZALIdentifier(*field));
}

// The caller owns the returned object and must delete it. It is built from positions in werte_, so
// this block has to outlive it.
kavrelrules_54_0::IDatenIterator* ZALDaten::createIterator() const {
    return new ZALDatenIterator(werte_.begin(), werte_.end());
}

// Overwrites: storing "5" and then "7" under one identifier leaves "7". insertWert would keep "5".
void ZALDaten::addWert(const kavrelrules_54_0::IIdentifier* field, std::string value) {
    if (field == nullptr) {
        throw std::invalid_argument("Ein Feldwert kann nicht ohne Feldbezeichner gespeichert werden");
    }
    werte_.insert_or_assign(ZALIdentifier(*field), std::move(value));
}

plugin2::iface::IPrintDatenIterator* ZALDaten::createPrintIterator() const {
    return new ZALDatenIterator(werte_.begin(), werte_.end());
}

void ZALDaten::describe() const {
    using util::loglevel::kDetail;
    // Leaves before any line is built, so a large block costs nothing here when the level is off.
    if (!util::isLogEnabled(kDetail)) {
        return;
    }
    util::writeLog(kDetail, util::composeLogText("ZALDaten  Nutzdaten mit ", werte_.size(), " Feldern."));
    for (const auto& entry : werte_) {
        const ZALIdentifier& id = entry.first;
        util::LogTextStream line;
        line << "ZALDaten  " << id.getName() << " (";
        // Empty before the first index and a comma afterwards, so indices 1 and 2 give "(1, 2)".
        const char* separator = "";
        for (const int index : id.getIndices()) {
            line << separator << index;
            separator = ", ";
        }
        line << "), Usb: " << id.getUsb() << ", Index Lieferung: " << id.getIndexLieferung();
        util::writeLog(kDetail, line.str());
    }
}

const std::vector<std::string>& ZALDaten::getZusatzInfos() const { return zusatzInfos_; }

void ZALDaten::addZusatzInfo(std::string info) { zusatzInfos_.push_back(std::move(info)); }

const std::string& ZALDaten::getNutzdatenTicket() const { return nutzdatenTicket_; }

// Keeps an existing value and returns false; true means the value was newly stored.
bool ZALDaten::insertWert(const kavrelrules_54_0::IIdentifier& field, std::string value) {
    return werte_.try_emplace(ZALIdentifier(field), std::move(value)).second;
}

bool ZALDaten::insertWert(ZALIdentifier field, std::string value) {
    // Has to come before the next statement, which moves field away.
    requireIndices(field.getIndices());
    return werte_.try_emplace(std::move(field), std::move(value)).second;
}

bool ZALDaten::hasWert(const kavrelrules_54_0::IIdentifier& field) const {
    requireIndices(field.getIndices());
    return werte_.find(field) != werte_.end();
}

void ZALDaten::compact() { werte_.shrink_to_fit(); }

ZALDusoDaten& ZALDaten::getDusoDaten() { return dusoDaten_; }

const ZALDusoDaten& ZALDaten::getDusoDaten() const { return dusoDaten_; }

const ZALWerteMap& ZALDaten::getWerte() const { return werte_; }

// Replaces all values instead of merging; header texts, additional infos and Duso data stay.
void ZALDaten::setWerte(ZALWerteMap werte) { werte_ = std::move(werte); }

const std::string& ZALDaten::getNutzdatenHeaderVersion() const { return nutzdatenHeaderVersion_; }
const std::string& ZALDaten::getEmpfaengerId() const { return empfaengerId_; }
const std::string& ZALDaten::getEmpfaenger() const { return empfaenger_; }
const std::string& ZALDaten::getProduktName() const { return produktName_; }
const std::string& ZALDaten::getProduktVersion() const { return produktVersion_; }
const std::string& ZALDaten::getDatenLieferant() const { return datenLieferant_; }

void ZALDaten::setNutzdatenTicket(const std::string& value) { nutzdatenTicket_ = value; }
void ZALDaten::setNutzdatenHeaderVersion(const std::string& value) { nutzdatenHeaderVersion_ = value; }
void ZALDaten::setEmpfaengerId(const std::string& value) { empfaengerId_ = value; }
void ZALDaten::setEmpfaenger(const std::string& value) { empfaenger_ = value; }
void ZALDaten::setProduktName(const std::string& value) { produktName_ = value; }
void ZALDaten::setProduktVersion(const std::string& value) { produktVersion_ = value; }
void ZALDaten::setDatenLieferant(const std::string& value) { datenLieferant_ = value; }

}  // namespace ravo::zal2
