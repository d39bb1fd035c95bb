/*
 * Stores field values under external identifiers, walks over them, and collects the messages
 * reported for fields. DatenImpl owns the entries; createIterator hands out a DatenIteratorImpl
 * that points into them and reads values back through its owner. ErgebnisFacade turns its three
 * add methods into one append that differs only in the kind.
 */
#include "rules-runtime/data/SingleValueAdapters.h"

#include "rules-runtime/values/TextHelpers.h"

#include <stdexcept>
#include <utility>

namespace kavrelrules_54_0 {

// ---------------------------------------------------------------------------
// DatenIteratorImpl

DatenIteratorImpl::~DatenIteratorImpl() = default;

// Guards each access, since moving or dereferencing an iterator at the end is undefined; operation
// only names the caller in the message.
void DatenIteratorImpl::requireEntry(const char* operation) const {
    if (current_ == end_) {
        throw std::runtime_error(std::string("DatenIteratorImpl::") + operation + ": kein weiteres Feld vorhanden");
    }
}

void DatenIteratorImpl::next() {
    requireEntry("next");
    ++current_;
}

const IIdentifier& DatenIteratorImpl::getIdentifier() const {
    requireEntry("getIdentifier");
    return current_->first;
}

std::string DatenIteratorImpl::getWert() const {
    requireEntry("getWert");
    return owner_->getWert(&current_->first);
}

// ---------------------------------------------------------------------------
// DatenImpl

DatenImpl::~DatenImpl() = default;

// A null field, an unknown field and a stored empty value all give an empty string, so callers
// cannot tell them apart. The key is rebuilt as RtExternalIdentifier, so other IIdentifier
// implementations can be looked up too.
std::string DatenImpl::getWert(const IIdentifier* field) const {
    if (field == nullptr) return std::string();
    const auto it = entries_.find(RtExternalIdentifier(*field));
    return it == entries_.end() ? std::string() : it->second;
}

// "A/B/C" with instance index 3 and indices {1, 2, 4} gives "/[3]/A[1]/B[2]/C[4]". With {1, 4} the
// middle part cannot be assigned an index and becomes "B[]". An instance index of -2 gives "/[]/".
std::string DatenImpl::formatPfad(const IIdentifier* field) const {
    if (field == nullptr) return std::string();
    const std::vector<int>& indices = field->getIndices();
    if (indices.empty()) {
        throw std::runtime_error("DatenImpl::formatPfad: das Feld '" + field->getName() + "' hat keine Indices");
    }
    std::vector<std::string> parts;
    splitAtChar(field->getName(), '/', parts);

    std::string text = "/[";
    if (field->getUsb() != -2) text += std::to_string(field->getUsb());
    text += "]/";
    text += parts.front() + "[" + std::to_string(indices.front()) + "]";
    if (parts.size() > 1) {
        text += "/";
        const bool indexPerPart = indices.size() == parts.size();
        for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
            text += parts[i] + "[";
            if (indexPerPart) text += std::to_string(indices[i]);
            text += "]/";
        }
        text += parts.back() + "[" + std::to_string(indices.back()) + "]";
    }
    return text;
}

// The caller receives a heap object that refers to this DatenImpl, which must outlive it.
IDatenIterator* DatenImpl::createIterator() const {
    return new DatenIteratorImpl(entries_.begin(), entries_.end(), *this);
}

void DatenImpl::addWert(const IIdentifier* field, std::string value) {
    if (field == nullptr) return;
    // emplace does not overwrite, so a value already stored for the same field stays.
    entries_.emplace(RtExternalIdentifier(*field), std::move(value));
}

// ---------------------------------------------------------------------------
// ErgebnisFacade

ErgebnisFacade::~ErgebnisFacade() = default;

void ErgebnisFacade::append(std::int32_t kind, const std::string& rulePath, const std::string& ruleNumber,
                            const IIdentifier& field, const std::string& message) {
    // The order of the members differs from that of the parameters; rule number and rule path are
    // both strings, so a mix-up would compile unnoticed. The field's name is taken over as the
    // path without a metadata lookup.
    entries_.push_back(ErgebnisEintrag{ruleNumber, kind, rulePath, message,
                                       RtInternalIdentifier(field.getName(), field.getIndices(), field.getUsb())});
}

void ErgebnisFacade::addInfo(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                             const std::string& message) {
    append(ErgebnisEintrag::KIND_INFO, rulePath, ruleNumber, field, message);
}

void ErgebnisFacade::addHinweis(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                                const std::string& message) {
    append(ErgebnisEintrag::KIND_HINWEIS, rulePath, ruleNumber, field, message);
}

void ErgebnisFacade::addFehler(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                               const std::string& message) {
    append(ErgebnisEintrag::KIND_FEHLER, rulePath, ruleNumber, field, message);
}

int ErgebnisFacade::getFehlerAnzahl() const { return getEntryCount(std::string()); }

// Counts entries of every kind, infos and Hinweise included, and getFehlerAnzahl returns this same
// number.
std::int32_t ErgebnisFacade::getEntryCount(const std::string& /*unused*/) const {
    return static_cast<std::int32_t>(entries_.size());
}

// ---------------------------------------------------------------------------

LoggerImpl::~LoggerImpl() = default;

}  // namespace kavrelrules_54_0
