#pragma once

// The adapters of the wrapped-interface mode. Some data types name their
// fields after taxonomy elements whose names contain ':' and '.', which the
// generated names cannot hold; their metadata spells every ':' as "__co" and
// every '.' as "__pt", while the host's data and findings use ':' and '.'.
// The adapters sit around the data block, its iterator, the result collector
// and the metadata (data type, containers, fields) and translate between the
// two spellings: the runtime sees the metadata spelling, the host its own.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/values/RuntimeInterfaces.h"

namespace kavrelrules_54_0 {

// Every ':' replaced by "__co", then every '.' by "__pt".
std::string escapeName(const std::string& name);
// Every "__co" replaced by ':', then every "__pt" by '.'.
std::string unescapeName(const std::string& name);

// An identifier in the host's spelling.
class ZEdazivExternalIdentifier : public IIdentifier {
public:
    // The source's indices and sub-area index, and its name unescaped.
    explicit ZEdazivExternalIdentifier(const IIdentifier& source);
    ZEdazivExternalIdentifier(const ZEdazivExternalIdentifier& other);
    ZEdazivExternalIdentifier& operator=(const ZEdazivExternalIdentifier&) = default;
    ~ZEdazivExternalIdentifier() override;

    const std::string& getName() const override { return name_; }
    const std::vector<int>& getIndices() const override { return indices_; }
    int getUsb() const override { return usb_; }
    ZEdazivExternalIdentifier* clone() const override;

    // By name bytes, then indices, then sub-area index (a proper prefix first).
    friend bool operator<(const ZEdazivExternalIdentifier& a, const ZEdazivExternalIdentifier& b);
    friend bool operator==(const ZEdazivExternalIdentifier& a, const ZEdazivExternalIdentifier& b);

private:
    std::string name_;
    std::vector<int> indices_;
    int usb_;
};

// An identifier in the metadata's spelling, with its host counterpart.
class ZEdazivIdentifier : public IIdentifier {
public:
    explicit ZEdazivIdentifier(const IIdentifier& source);
    ZEdazivIdentifier(const ZEdazivIdentifier& other);
    ZEdazivIdentifier& operator=(const ZEdazivIdentifier&) = default;
    ~ZEdazivIdentifier() override;

    const std::string& getName() const override { return name_; }
    const std::vector<int>& getIndices() const override { return external_.getIndices(); }
    int getUsb() const override { return external_.getUsb(); }
    ZEdazivIdentifier* clone() const override;

    const ZEdazivExternalIdentifier& external() const noexcept { return external_; }

private:
    std::string name_;
    ZEdazivExternalIdentifier external_;
};

// One per check: every host identifier seen gets exactly one metadata-spelling
// identifier. Entries are never removed during the check, so references stay valid.
using ZEdazivIdentifierMap = std::map<ZEdazivExternalIdentifier, ZEdazivIdentifier>;

// The metadata-spelling identifier of f: f itself when it is one, else the
// map's entry (created on first sight).
const ZEdazivIdentifier& toInternal(const IIdentifier& f, ZEdazivIdentifierMap& map);
// The host-spelling counterpart of toInternal(f).
const ZEdazivExternalIdentifier& toExternal(const IIdentifier& f, ZEdazivIdentifierMap& map);

// The data block in the metadata's spelling.
class ZEdazivDaten : public IDaten {
public:
    // Neither is owned; both must outlive the adapter and its iterators.
    ZEdazivDaten(IDaten* wrapped, ZEdazivIdentifierMap* map);
    ~ZEdazivDaten() override;

    std::string getWert(const IIdentifier* field) const override;
    std::string formatPfad(const IIdentifier* field) const override;
    // A new iterator in the metadata's spelling, owned by the caller.
    IDatenIterator* createIterator() const override;
    // std::runtime_error "ZEdazivDaten::addWert(): not allowed".
    void addWert(const IIdentifier* field, std::string value) override;

    // toInternal of every identifier of in, inserted into out in order.
    void toInternalSet(const IdentifierPointerSet& in, IdentifierPointerSet& out) const;

    IDaten* wrapped() const noexcept { return wrapped_; }
    ZEdazivIdentifierMap* identifierMap() const noexcept { return map_; }

private:
    IDaten* wrapped_;
    ZEdazivIdentifierMap* map_;
};

class ZEdazivDatenIterator : public IDatenIterator {
public:
    // Creates the iterator of the owner's wrapped data and owns it.
    explicit ZEdazivDatenIterator(const ZEdazivDaten* owner);
    ~ZEdazivDatenIterator() override;

    bool hasNext() const override;
    void next() override;
    // The current identifier in the metadata's spelling, owned by the map.
    const IIdentifier& getIdentifier() const override;
    std::string getWert() const override;

private:
    const ZEdazivDaten* owner_;
    std::unique_ptr<IDatenIterator> wrapped_;
};

// The result collector: findings reach the host in its spelling.
class ZEdazivErgebnis : public IErgebnis {
public:
    ZEdazivErgebnis(IErgebnis* wrapped, ZEdazivIdentifierMap* map);
    ~ZEdazivErgebnis() override;

    void addInfo(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                 const std::string& message) override;
    void addHinweis(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                    const std::string& message) override;
    void addFehler(const std::string& rulePath, const std::string& ruleNumber, const IIdentifier& field,
                   const std::string& message) override;
    int getFehlerAnzahl() const override;

private:
    IErgebnis* wrapped_;
    ZEdazivIdentifierMap* map_;
};

class ZEdazivMetaContainer;
class ZEdazivMetaFeld;

// A text of a wrapped entity in the host's spelling, computed once.
class LazyHostText {
public:
    const boost::any& get(const IMetaEntity& wrapped, const std::string& key) const;

private:
    mutable std::mutex mutex_;
    mutable boost::any value_;
};

// The metadata of the data type whose fields and containers are handed out
// as adapters, asked for in either spelling.
class ZEdazivMetaDatenartVZApp : public IMetaDatenartVZApp {
public:
    // The wrapped metadata is not owned and must outlive the adapter.
    explicit ZEdazivMetaDatenartVZApp(const IMetaDatenartVZApp* wrapped);
    ~ZEdazivMetaDatenartVZApp() override;

    ZEdazivMetaDatenartVZApp(const ZEdazivMetaDatenartVZApp&) = delete;
    ZEdazivMetaDatenartVZApp& operator=(const ZEdazivMetaDatenartVZApp&) = delete;

    const std::set<std::string>& getSchluesselMenge() const override;
    const std::string& getTypName() const override;
    // "ContainerListe": the adapters of the data parts; any other key the wrapped value.
    const boost::any& getWert(const std::string& key) const override;
    // "MetaFeld", "MetaFeldEindeutig" and "MetaContainer" with one name in
    // either spelling: the adapter, or a null pointer of the answer's type;
    // std::runtime_error "Anzahl der Parameter muss 1 sein" for another count.
    // Any other key is forwarded.
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;

    // The adapter of a wrapped container or field (created on first request).
    const ZEdazivMetaContainer* containerAdapter(const IMetaContainer* wrapped) const;
    const ZEdazivMetaFeld* fieldAdapter(const IMetaFeld* wrapped) const;

private:
    const IMetaDatenartVZApp* wrapped_;
    mutable std::map<const IMetaContainer*, std::unique_ptr<ZEdazivMetaContainer>> containers_;
    mutable std::map<const IMetaFeld*, std::unique_ptr<ZEdazivMetaFeld>> fields_;
    boost::any containerList_;
};

class ZEdazivMetaContainer : public IMetaContainer {
public:
    ZEdazivMetaContainer(const IMetaContainer* wrapped, const ZEdazivMetaDatenartVZApp* owner);
    ~ZEdazivMetaContainer() override;

    const std::set<std::string>& getSchluesselMenge() const override;
    const std::string& getTypName() const override;
    // "ContainerListe", "FelderListe", "IndexFields": adapters; "Name",
    // "PfadName" in the host's spelling; any other key the wrapped value.
    const boost::any& getWert(const std::string& key) const override;
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;

private:
    const IMetaContainer* wrapped_;
    [[maybe_unused]] const ZEdazivMetaDatenartVZApp* owner_;  // kept with the adapter, asked by nothing yet
    boost::any containerList_;
    boost::any fieldList_;
    boost::any indexFields_;
    std::vector<const IMetaFeld*> indexFieldVector_;
    LazyHostText name_;
    LazyHostText pathName_;
};

class ZEdazivMetaFeld : public IMetaFeld {
public:
    ZEdazivMetaFeld(const IMetaFeld* wrapped, const ZEdazivMetaDatenartVZApp* owner);
    ~ZEdazivMetaFeld() override;

    const std::set<std::string>& getSchluesselMenge() const override;
    const std::string& getTypName() const override;
    // "Name", "UniqueName", "PfadName" in the host's spelling; any other key the wrapped value.
    const boost::any& getWert(const std::string& key) const override;
    const std::string& getKennzahl(const std::vector<long>& indices, const std::string& indexValue) const override;
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;
    const std::string& getSachbereich(const std::vector<long>& indices, const std::string& indexValue) const override;
    std::string convertForOutput(const std::string& value, const DarstellungsInformation* info, bool forOutput,
                                 const IDefdatenSteuernummer* taxData) const override;

private:
    const IMetaFeld* wrapped_;
    [[maybe_unused]] const ZEdazivMetaDatenartVZApp* owner_;  // kept with the adapter, asked by nothing yet
    LazyHostText name_;
    LazyHostText uniqueName_;
    LazyHostText pathName_;
};

}  // namespace kavrelrules_54_0
