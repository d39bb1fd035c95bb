#pragma once

// Configurable stand-ins for the metadata of the data type, its containers
// and its fields (rules-runtime/MetaEntity.h), shared by the tests.
//
// Each fake holds values by key over a set of accepted keys: a key outside
// the set raises SchluesselNichtDefiniertException, an accepted key without
// a value answers the empty value. The key set starts as given (empty, or a
// key list of the runtime such as MetaFeldKeys::keyList()); set() accepts its
// key as well. Parameterised queries answer a copy of getWert(key), except
// the data type's "MetaFeld" and "MetaContainer" look-ups.

#include <boost/any.hpp>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rules-runtime/meta/MetaEntity.h"

namespace meta_test {

// The keys of a null-terminated key list of the runtime.
inline std::set<std::string> keysOf(const char* const* keyList) {
    std::set<std::string> keys;
    for (const char* const* k = keyList; k != nullptr && *k != nullptr; ++k) keys.insert(*k);
    return keys;
}

// The key/value part common to the three fakes; Self is the fake itself,
// so that the setters chain.
template <class Interface, class Self>
class FakeEntity : public Interface {
public:
    const std::set<std::string>& getSchluesselMenge() const override { return keys_; }
    const std::string& getTypName() const override { return typName_; }
    const boost::any& getWert(const std::string& key) const override {
        if (keys_.count(key) == 0) throw kavrelrules_54_0::SchluesselNichtDefiniertException(key, this);
        const auto it = values_.find(key);
        return it == values_.end() ? empty_ : it->second;
    }

    // Stores the value under the key and accepts the key.
    Self& set(const std::string& key, boost::any value) {
        keys_.insert(key);
        values_[key] = std::move(value);
        return self();
    }
    // Removes the value; the key stays accepted.
    Self& unset(const std::string& key) {
        values_.erase(key);
        return self();
    }
    // The key is no longer accepted.
    Self& dropKey(const std::string& key) {
        keys_.erase(key);
        values_.erase(key);
        return self();
    }
    Self& setTypName(std::string name) {
        typName_ = std::move(name);
        return self();
    }

protected:
    FakeEntity(std::set<std::string> keys, std::string typName)
        : keys_(std::move(keys)), typName_(std::move(typName)) {}

private:
    Self& self() { return static_cast<Self&>(*this); }

    std::set<std::string> keys_;
    std::map<std::string, boost::any> values_;
    std::string typName_;
    boost::any empty_;
};

// A field: type name "FakeFeld"; every occurrence has the configured
// Kennzahl and Sachbereich (empty unless set); convertForOutput answers the
// value unchanged.
class FakeFeld : public FakeEntity<kavrelrules_54_0::IMetaFeld, FakeFeld> {
public:
    explicit FakeFeld(std::set<std::string> keys = {}) : FakeEntity(std::move(keys), "FakeFeld") {}
    explicit FakeFeld(const char* const* keyList) : FakeFeld(keysOf(keyList)) {}

    const std::string& getKennzahl(const std::vector<long>&, const std::string&) const override { return kennzahl_; }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>&) const override {
        return getWert(key);
    }
    const std::string& getSachbereich(const std::vector<long>&, const std::string&) const override {
        return sachbereich_;
    }
    std::string convertForOutput(const std::string& value, const kavrelrules_54_0::DarstellungsInformation*, bool,
                                 const kavrelrules_54_0::IDefdatenSteuernummer*) const override {
        return value;
    }

    FakeFeld& setKennzahl(std::string kennzahl) {
        kennzahl_ = std::move(kennzahl);
        return *this;
    }
    FakeFeld& setSachbereich(std::string sachbereich) {
        sachbereich_ = std::move(sachbereich);
        return *this;
    }

private:
    std::string kennzahl_;
    std::string sachbereich_;
};

// A field that accepts only "PfadName" and holds the value under it (an
// empty value: none).
inline FakeFeld pfadFeld(boost::any pfadName) {
    FakeFeld feld({"PfadName"});
    if (!pfadName.empty()) feld.set("PfadName", std::move(pfadName));
    return feld;
}

// A container (field group): type name "FakeContainer".
class FakeContainer : public FakeEntity<kavrelrules_54_0::IMetaContainer, FakeContainer> {
public:
    explicit FakeContainer(std::set<std::string> keys = {}) : FakeEntity(std::move(keys), "FakeContainer") {}
    explicit FakeContainer(const char* const* keyList) : FakeContainer(keysOf(keyList)) {}

    boost::any getWertParams(const std::string& key, const std::vector<boost::any>&) const override {
        return getWert(key);
    }

    // "IndexFields": a pointer to the list, which the container keeps (and
    // its copies share).
    FakeContainer& setIndexFields(std::vector<const kavrelrules_54_0::IMetaFeld*> fields) {
        indexFields_ = std::make_shared<std::vector<const kavrelrules_54_0::IMetaFeld*>>(std::move(fields));
        return set("IndexFields",
                   static_cast<const std::vector<const kavrelrules_54_0::IMetaFeld*>*>(indexFields_.get()));
    }
    // "ContainerListe": the sub-containers in list order.
    FakeContainer& setContainers(std::vector<const kavrelrules_54_0::IMetaContainer*> containers) {
        return set("ContainerListe", std::move(containers));
    }
    // Appends the field to "FelderListe".
    FakeContainer& addFeld(const kavrelrules_54_0::IMetaFeld* feld) {
        felder_.push_back(feld);
        return set("FelderListe", felder_);
    }

private:
    std::shared_ptr<std::vector<const kavrelrules_54_0::IMetaFeld*>> indexFields_;
    std::vector<const kavrelrules_54_0::IMetaFeld*> felder_;
};

// A field group as the runtime describes one: the runtime's container keys,
// "Name" and the type name both the given name.
inline FakeContainer namedContainer(const std::string& name) {
    FakeContainer container(kavrelrules_54_0::MetaContainerKeys::keyList());
    container.set("Name", name).setTypName(name);
    return container;
}

// The data type: type name "FakeDatenart". It answers "MetaFeld" and
// "MetaContainer" (one std::string parameter, the name) with the entity
// registered under the name, a null pointer of that kind when none is.
class FakeDatenart : public FakeEntity<kavrelrules_54_0::IMetaDatenartVZApp, FakeDatenart> {
public:
    explicit FakeDatenart(std::set<std::string> keys = {}) : FakeEntity(std::move(keys), "FakeDatenart") {}
    explicit FakeDatenart(const char* const* keyList) : FakeDatenart(keysOf(keyList)) {}

    // Every key is recorded in askedKeys. "MetaFeld" and "MetaContainer":
    // a parameter count other than 1 raises std::runtime_error, the query is
    // recorded in asked as "<key>:<name>"; then a failure set by failOn is
    // raised, an answer set by answer is given, or the registered entity.
    // Any other key: a copy of getWert(key).
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override {
        askedKeys.push_back(key);
        const bool feldQuery = key == "MetaFeld";
        if (!feldQuery && key != "MetaContainer") return getWert(key);
        if (params.size() != 1) throw std::runtime_error("Anzahl der Parameter muss 1 sein");
        const std::string name = boost::any_cast<std::string>(params.front());
        asked.push_back(key + ":" + name);
        const auto failure = failures_.find(name);
        if (failure != failures_.end()) throw std::runtime_error(failure->second);
        const auto answer = answers_.find(name);
        if (answer != answers_.end()) return answer->second;
        if (feldQuery) {
            const auto it = felder_.find(name);
            return boost::any(it == felder_.end() ? static_cast<const kavrelrules_54_0::IMetaFeld*>(nullptr)
                                                  : it->second);
        }
        const auto it = container_.find(name);
        return boost::any(it == container_.end() ? static_cast<const kavrelrules_54_0::IMetaContainer*>(nullptr)
                                                 : it->second);
    }

    // A field found under the name, kept by the data type; the overload with
    // a path name makes it a pfadFeld.
    FakeFeld& addFeld(const std::string& name, FakeFeld feld) {
        ownFelder_.push_back(std::make_unique<FakeFeld>(std::move(feld)));
        felder_[name] = ownFelder_.back().get();
        return *ownFelder_.back();
    }
    FakeFeld& addFeld(const std::string& name, const std::string& pfadName) {
        return addFeld(name, pfadFeld(pfadName));
    }
    // A field found under the name, not owned.
    void addFeld(const std::string& name, const kavrelrules_54_0::IMetaFeld* feld) { felder_[name] = feld; }
    void removeFeld(const std::string& name) { felder_.erase(name); }

    // A namedContainer found under the name, kept by the data type.
    FakeContainer& addContainer(const std::string& name) {
        ownContainer_.push_back(std::make_unique<FakeContainer>(namedContainer(name)));
        container_[name] = ownContainer_.back().get();
        return *ownContainer_.back();
    }
    // A container found under the name, not owned.
    void addContainer(const std::string& name, const kavrelrules_54_0::IMetaContainer* container) {
        container_[name] = container;
    }

    // "ContainerListe": the top containers in list order.
    FakeDatenart& setContainers(std::vector<const kavrelrules_54_0::IMetaContainer*> containers) {
        return set("ContainerListe", std::move(containers));
    }

    // A look-up of the name answers this value (of any type, or empty).
    void answer(const std::string& name, boost::any value) { answers_[name] = std::move(value); }
    // A look-up of the name raises std::runtime_error with the message.
    void failOn(const std::string& name, const std::string& message) { failures_[name] = message; }

    mutable std::vector<std::string> askedKeys;
    mutable std::vector<std::string> asked;

private:
    std::map<std::string, const kavrelrules_54_0::IMetaFeld*> felder_;
    std::map<std::string, const kavrelrules_54_0::IMetaContainer*> container_;
    std::vector<std::unique_ptr<FakeFeld>> ownFelder_;
    std::vector<std::unique_ptr<FakeContainer>> ownContainer_;
    std::map<std::string, boost::any> answers_;
    std::map<std::string, std::string> failures_;
};

}  // namespace meta_test
