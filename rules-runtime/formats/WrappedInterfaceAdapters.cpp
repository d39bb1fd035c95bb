/*
 * Translates names at the border between the rules and a host, while values and messages pass
 * through unchanged. Identifiers on their way to the host go through toExternal and those coming
 * in through toInternal; both work on the ZEdazivIdentifierMap whose pointer the data and result
 * adapters were given. On the metadata side ZEdazivMetaDatenartVZApp owns the container and field
 * adapters, keyed by the address of the wrapped entity. Constructing it wraps the container tree,
 * and later name lookups reuse those adapters or add new ones. The adapters hold plain pointers,
 * so the wrapped objects must outlive them.
 */
#include "rules-runtime/formats/WrappedInterfaceAdapters.h"

#include <algorithm>
#include <stdexcept>

#include "rules-runtime/meta/MetaKeys.h"
#include "rules-runtime/values/TextHelpers.h"
#include "rules-runtime/values/ZALValue.h"

namespace kavrelrules_54_0 {

namespace {

// The reference points into the given any, which must outlive its use; a value that is not a
// std::string throws boost::bad_any_cast.
const std::string& textOf(const boost::any& value) { return boost::any_cast<const std::string&>(value); }

// Swaps each element for its adapter, in the same order, but keeps the element type const Entity*,
// so a caller can cast the new list exactly as it would the wrapped one.
template <typename Entity, typename Adapter, typename Make>
boost::any adapterList(const boost::any& wrapped, Make make) {
    // The pointer form of any_cast gives null instead of throwing, so a value that holds no such
    // list becomes an empty any.
    const auto* list = boost::any_cast<std::vector<const Entity*>>(&wrapped);
    if (list == nullptr) return {};
    std::vector<const Entity*> adapters;
    adapters.reserve(list->size());
    for (const Entity* entity : *list) adapters.push_back(make(entity));
    return adapters;
}

// The count is checked before front(), which needs a non-empty vector. The result refers into
// params.
const std::string& singleName(const std::vector<boost::any>& params) {
    if (params.size() != 1) throw std::runtime_error("Anzahl der Parameter muss 1 sein");
    return boost::any_cast<const std::string&>(params.front());
}

}  // namespace

// A name already in the metadata's spelling holds neither ':' nor '.' and comes back unchanged, so
// callers may pass either spelling: "de:a.b" and "de__coa__ptb" both give "de__coa__ptb".
std::string escapeName(const std::string& name) {
    return replaceAllCopy(replaceAllCopy(name, ":", ESCAPED_COLON()), ".", ESCAPED_POINT());
}

// Turns "de__coa__ptb" back into "de:a.b". A name without either mark stays as it is, so a source
// already in the host's spelling can be passed too.
std::string unescapeName(const std::string& name) {
    return replaceAllCopy(replaceAllCopy(name, ESCAPED_COLON(), ":"), ESCAPED_POINT(), ".");
}

// ---------------------------------------------------------------------------

ZEdazivExternalIdentifier::ZEdazivExternalIdentifier(const IIdentifier& source)
    : name_(unescapeName(source.getName())), indices_(source.getIndices()), usb_(source.getUsb()) {}

ZEdazivExternalIdentifier::ZEdazivExternalIdentifier(const ZEdazivExternalIdentifier& other)
    : IIdentifier(other), name_(other.name_), indices_(other.indices_), usb_(other.usb_) {}

ZEdazivExternalIdentifier::~ZEdazivExternalIdentifier() = default;

// The cast selects the constructor from IIdentifier instead of the copy constructor, so the clone
// is built from what the getters answer. The caller owns it.
ZEdazivExternalIdentifier* ZEdazivExternalIdentifier::clone() const {
    return new ZEdazivExternalIdentifier(static_cast<const IIdentifier&>(*this));
}

// This is the key order of ZEdazivIdentifierMap and must compare the same three parts as
// operator==; a part left out would merge different occurrences into one entry. With equal names,
// indices {1} come before {1, 2}, and those before {2}.
bool operator<(const ZEdazivExternalIdentifier& a, const ZEdazivExternalIdentifier& b) {
    if (a.name_ != b.name_) return a.name_ < b.name_;
    if (a.indices_ != b.indices_) return a.indices_ < b.indices_;
    return a.usb_ < b.usb_;
}

bool operator==(const ZEdazivExternalIdentifier& a, const ZEdazivExternalIdentifier& b) {
    return a.name_ == b.name_ && a.indices_ == b.indices_ && a.usb_ == b.usb_;
}

// Both spellings are derived from the same source, whichever one it uses; indices and sub-area
// index are kept once, in external_.
ZEdazivIdentifier::ZEdazivIdentifier(const IIdentifier& source)
    : name_(escapeName(source.getName())), external_(source) {}

ZEdazivIdentifier::ZEdazivIdentifier(const ZEdazivIdentifier& other)
    : IIdentifier(other), name_(other.name_), external_(other.external_) {}

ZEdazivIdentifier::~ZEdazivIdentifier() = default;

// The clone is not entered in any map. toInternal still accepts it as it stands, because it checks
// the type first.
ZEdazivIdentifier* ZEdazivIdentifier::clone() const {
    return new ZEdazivIdentifier(static_cast<const IIdentifier&>(*this));
}

// The result lives as long as f when f is already internal, otherwise as long as the map. For a
// host identifier "a.b" the key holds "a.b" and the entry's name is "a__ptb".
const ZEdazivIdentifier& toInternal(const IIdentifier& f, ZEdazivIdentifierMap& map) {
    if (const auto* internal = dynamic_cast<const ZEdazivIdentifier*>(&f)) return *internal;
    // The key is unescaped, so a foreign identifier type that spells the name "a__ptb" finds the
    // same entry as "a.b".
    ZEdazivExternalIdentifier key(f);
    const auto it = map.find(key);
    if (it != map.end()) return it->second;
    // Inserting into a std::map leaves references to its other entries valid, so identifiers
    // handed out earlier survive this.
    return map.emplace(std::move(key), ZEdazivIdentifier(f)).first->second;
}

const ZEdazivExternalIdentifier& toExternal(const IIdentifier& f, ZEdazivIdentifierMap& map) {
    return toInternal(f, map).external();
}

// ---------------------------------------------------------------------------

ZEdazivDaten::ZEdazivDaten(IDaten* wrapped, ZEdazivIdentifierMap* map) : wrapped_(wrapped), map_(map) {}

ZEdazivDaten::~ZEdazivDaten() = default;

// A null field is passed on as null, since there is no name to translate. Although const, the call
// can add an entry to the map.
std::string ZEdazivDaten::getWert(const IIdentifier* field) const {
    return wrapped_->getWert(field != nullptr ? &toExternal(*field, *map_) : nullptr);
}

std::string ZEdazivDaten::formatPfad(const IIdentifier* field) const {
    return wrapped_->formatPfad(field != nullptr ? &toExternal(*field, *map_) : nullptr);
}

IDatenIterator* ZEdazivDaten::createIterator() const { return new ZEdazivDatenIterator(this); }

void ZEdazivDaten::addWert(const IIdentifier* /*field*/, std::string /*value*/) {
    throw std::runtime_error("ZEdazivDaten::addWert(): not allowed");
}

// The pointers put into out refer to map entries, or to elements of in that are already internal,
// so out must not outlive either. Elements of in must not be null, and what out already holds is
// kept.
void ZEdazivDaten::toInternalSet(const IdentifierPointerSet& in, IdentifierPointerSet& out) const {
    for (const IIdentifier* x : in) out.insert(&toInternal(*x, *map_));
}

ZEdazivDatenIterator::ZEdazivDatenIterator(const ZEdazivDaten* owner)
    : owner_(owner), wrapped_(owner->wrapped()->createIterator()) {}

ZEdazivDatenIterator::~ZEdazivDatenIterator() = default;

bool ZEdazivDatenIterator::hasNext() const { return wrapped_->hasNext(); }

void ZEdazivDatenIterator::next() { wrapped_->next(); }

// For a host identifier the reference belongs to the map and not to the wrapped iterator, so it
// stays valid after next().
const IIdentifier& ZEdazivDatenIterator::getIdentifier() const {
    return toInternal(wrapped_->getIdentifier(), *owner_->identifierMap());
}

std::string ZEdazivDatenIterator::getWert() const { return wrapped_->getWert(); }

ZEdazivErgebnis::ZEdazivErgebnis(IErgebnis* wrapped, ZEdazivIdentifierMap* map) : wrapped_(wrapped), map_(map) {}

ZEdazivErgebnis::~ZEdazivErgebnis() = default;

// Only the field is translated; rule path, rule number and message reach the host as given.
void ZEdazivErgebnis::addInfo(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                              const std::string& message) {
    wrapped_->addInfo(rulePath, ruleNumber, toExternal(field, *map_), message);
}

void ZEdazivErgebnis::addHinweis(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                                 const std::string& message) {
    wrapped_->addHinweis(rulePath, ruleNumber, toExternal(field, *map_), message);
}

void ZEdazivErgebnis::addFehler(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                                const std::string& message) {
    wrapped_->addFehler(rulePath, ruleNumber, toExternal(field, *map_), message);
}

int ZEdazivErgebnis::getFehlerAnzahl() const { return wrapped_->getFehlerAnzahl(); }

// ---------------------------------------------------------------------------

const boost::any& LazyHostText::get(const IMetaEntity& wrapped, const std::string& key) const {
    // The lock covers both the check and the filling. Once set, value_ is not changed again, so
    // the returned reference can be read after the lock is released.
    const std::lock_guard<std::mutex> lock(mutex_);
    // The key counts only on the first call, so an instance must be used for a single key; that is
    // why the adapters hold one per text. If the lookup or the cast throws, value_ stays empty and
    // the next call tries again.
    if (value_.empty()) value_ = unescapeName(textOf(wrapped.getWert(key)));
    return value_;
}

ZEdazivMetaDatenartVZApp::ZEdazivMetaDatenartVZApp(const IMetaDatenartVZApp* wrapped) : wrapped_(wrapped) {
    // Each container adapter wraps its own children and fields while it is built, so this line
    // creates the whole tree. The lambda calls back into this object during construction, which
    // works because both adapter maps are already initialised.
    containerList_ = adapterList<IMetaContainer, ZEdazivMetaContainer>(
        wrapped_->getWert(MetaDatenartKeys::KEY_ContainerListe()),
        [this](const IMetaContainer* c) -> const IMetaContainer* { return containerAdapter(c); });
}

ZEdazivMetaDatenartVZApp::~ZEdazivMetaDatenartVZApp() = default;

const std::set<std::string>& ZEdazivMetaDatenartVZApp::getSchluesselMenge() const {
    return wrapped_->getSchluesselMenge();
}

const std::string& ZEdazivMetaDatenartVZApp::getTypName() const { return wrapped_->getTypName(); }

const boost::any& ZEdazivMetaDatenartVZApp::getWert(const std::string& key) const {
    if (key == MetaDatenartKeys::KEY_ContainerListe()) return containerList_;
    return wrapped_->getWert(key);
}

boost::any ZEdazivMetaDatenartVZApp::getWertParams(const std::string& key,
                                                   const std::vector<boost::any>& params) const {
    const bool fieldKey = key == MetaDatenartKeys::KEY_MetaFeld() || key == MetaDatenartKeys::KEY_MetaFeldUnique();
    if (!fieldKey && key != MetaDatenartKeys::KEY_MetaContainer()) return wrapped_->getWertParams(key, params);
    // The wrapped metadata knows the escaped names, so "a:b.c" is looked up as "a__cob__ptc". A
    // wrong parameter count throws here, before the wrapped metadata is asked.
    const std::vector<boost::any> escaped{boost::any(escapeName(singleName(params)))};
    const boost::any answer = wrapped_->getWertParams(key, escaped);
    // A name that is not found keeps the answer's type, as the wrapped metadata gives it.
    if (fieldKey) return static_cast<const IMetaFeld*>(fieldAdapter(boost::any_cast<const IMetaFeld*>(answer)));
    // boost::any remembers the exact static type. Without the cast to the interface pointer, a
    // caller's any_cast to const IMetaContainer* would fail.
    return static_cast<const IMetaContainer*>(containerAdapter(boost::any_cast<const IMetaContainer*>(answer)));
}

// One wrapped container has one adapter, so adapters can be compared by address. They live as long
// as this object.
const ZEdazivMetaContainer* ZEdazivMetaDatenartVZApp::containerAdapter(const IMetaContainer* wrapped) const {
    if (wrapped == nullptr) return nullptr;
    const auto it = containers_.find(wrapped);
    if (it != containers_.end()) return it->second.get();
    // The constructor calls containerAdapter again for the children, so they are entered before
    // their parent. The container tree must therefore have no cycle, or this recursion would not
    // end.
    auto adapter = std::make_unique<ZEdazivMetaContainer>(wrapped, this);
    return containers_.emplace(wrapped, std::move(adapter)).first->second.get();
}

const ZEdazivMetaFeld* ZEdazivMetaDatenartVZApp::fieldAdapter(const IMetaFeld* wrapped) const {
    if (wrapped == nullptr) return nullptr;
    const auto it = fields_.find(wrapped);
    if (it != fields_.end()) return it->second.get();
    auto adapter = std::make_unique<ZEdazivMetaFeld>(wrapped, this);
    return fields_.emplace(wrapped, std::move(adapter)).first->second.get();
}

// ---------------------------------------------------------------------------

ZEdazivMetaContainer::ZEdazivMetaContainer(const IMetaContainer* wrapped, const ZEdazivMetaDatenartVZApp* owner)
    : wrapped_(wrapped), owner_(owner) {
    containerList_ = adapterList<IMetaContainer, ZEdazivMetaContainer>(
        wrapped_->getWert(MetaContainerKeys::KEY_ContainerListe()),
        [owner](const IMetaContainer* c) -> const IMetaContainer* { return owner->containerAdapter(c); });
    fieldList_ = adapterList<IMetaFeld, ZEdazivMetaFeld>(
        wrapped_->getWert(MetaContainerKeys::KEY_FelderListe()),
        [owner](const IMetaFeld* f) -> const IMetaFeld* { return owner->fieldAdapter(f); });
    // This key holds a pointer to a vector, unlike the two lists above, which are held by value.
    const auto* indexFields =
        boost::any_cast<const std::vector<const IMetaFeld*>*>(wrapped_->getWert(MetaContainerKeys::KEY_IndexFields()));
    if (indexFields != nullptr) {
        // fieldAdapter returns the adapter already made for fieldList_ when the same field is
        // listed there.
        for (const IMetaFeld* f : *indexFields) indexFieldVector_.push_back(owner->fieldAdapter(f));
        // The any points at this object's own member, so the adapter must stay at its address; the
        // owner's unique_ptr ensures that.
        indexFields_ = static_cast<const std::vector<const IMetaFeld*>*>(&indexFieldVector_);
    }
}

ZEdazivMetaContainer::~ZEdazivMetaContainer() = default;

const std::set<std::string>& ZEdazivMetaContainer::getSchluesselMenge() const { return wrapped_->getSchluesselMenge(); }

// Reads the name through this adapter's getWert, so it comes in the host's spelling; the reference
// points into name_ and lasts as long as the adapter.
const std::string& ZEdazivMetaContainer::getTypName() const { return textOf(getWert(MetaContainerKeys::KEY_Name())); }

const boost::any& ZEdazivMetaContainer::getWert(const std::string& key) const {
    if (key == MetaContainerKeys::KEY_ContainerListe()) return containerList_;
    if (key == MetaContainerKeys::KEY_FelderListe()) return fieldList_;
    if (key == MetaContainerKeys::KEY_IndexFields()) return indexFields_;
    if (key == MetaContainerKeys::KEY_Name()) return name_.get(*wrapped_, key);
    if (key == MetaContainerKeys::KEY_PfadName()) return pathName_.get(*wrapped_, key);
    return wrapped_->getWert(key);
}

boost::any ZEdazivMetaContainer::getWertParams(const std::string& key, const std::vector<boost::any>& params) const {
    return wrapped_->getWertParams(key, params);
}

ZEdazivMetaFeld::ZEdazivMetaFeld(const IMetaFeld* wrapped, const ZEdazivMetaDatenartVZApp* owner)
    : wrapped_(wrapped), owner_(owner) {}

ZEdazivMetaFeld::~ZEdazivMetaFeld() = default;

const std::set<std::string>& ZEdazivMetaFeld::getSchluesselMenge() const { return wrapped_->getSchluesselMenge(); }

const std::string& ZEdazivMetaFeld::getTypName() const { return textOf(getWert(MetaFeldKeys::KEY_Name())); }

// A name read here can be given to the data type adapter's getWertParams, which escapes it again
// before the lookup.
const boost::any& ZEdazivMetaFeld::getWert(const std::string& key) const {
    if (key == MetaFeldKeys::KEY_Name()) return name_.get(*wrapped_, key);
    if (key == MetaFeldKeys::KEY_UniqueName()) return uniqueName_.get(*wrapped_, key);
    if (key == MetaFeldKeys::KEY_PfadName()) return pathName_.get(*wrapped_, key);
    return wrapped_->getWert(key);
}

const std::string& ZEdazivMetaFeld::getKennzahl(const std::vector<long>& indices, const std::string& indexValue) const {
    return wrapped_->getKennzahl(indices, indexValue);
}

boost::any ZEdazivMetaFeld::getWertParams(const std::string& key, const std::vector<boost::any>& params) const {
    return wrapped_->getWertParams(key, params);
}

const std::string& ZEdazivMetaFeld::getSachbereich(const std::vector<long>& indices,
                                                   const std::string& indexValue) const {
    return wrapped_->getSachbereich(indices, indexValue);
}

// The texts here are field values, not names, so no spelling is translated in either direction.
std::string ZEdazivMetaFeld::convertForOutput(const std::string& value, const DarstellungsInformation* info,
                                              bool forOutput, const IDefdatenSteuernummer* taxData) const {
    return wrapped_->convertForOutput(value, info, forOutput, taxData);
}

}  // namespace kavrelrules_54_0
