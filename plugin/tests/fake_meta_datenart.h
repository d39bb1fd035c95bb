/*
 * Serves a small in-memory table of field keys and path names through the metadata interfaces of
 * the rules runtime. A lookup takes two steps: getWertParams on the data type finds the field
 * object, and getWert on that object yields the path. The data type owns the field objects, so a
 * pointer it gave out dangles once that field is removed, added again under the same key, or the
 * data type ends.
 */
#pragma once

// Data-type metadata for step tests: answers "MetaFeld" with a field entry
// whose "PfadName" is the configured path; an unconfigured field answers null.

#include <boost/any.hpp>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rules-runtime/MetaEntity.h"

namespace step_test {

class FakeFeld : public kavrelrules_54_0::IMetaFeld {
public:
    explicit FakeFeld(std::string pfadName) : pfadName_(std::move(pfadName)) {}
    const std::set<std::string>& getSchluesselMenge() const override {
        static const std::set<std::string> keys = {"PfadName"};
        return keys;
    }
    const std::string& getTypName() const override {
        static const std::string name = "FakeFeld";
        return name;
    }
    const boost::any& getWert(const std::string& key) const override {
        if (key != "PfadName") throw kavrelrules_54_0::SchluesselNichtDefiniertException(key, this);
        // The any holds a std::string, so a caller must cast to exactly that type; the reference
        // lives as long as this field object.
        return pfadName_;
    }
    const std::string& getKennzahl(const std::vector<long>&, const std::string&) const override { return empty_; }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>&) const override {
        return getWert(key);
    }
    const std::string& getSachbereich(const std::vector<long>&, const std::string&) const override { return empty_; }
    std::string convertForOutput(const std::string& value, const kavrelrules_54_0::DarstellungsInformation*, bool,
                                 const kavrelrules_54_0::IDefdatenSteuernummer*) const override {
        return value;
    }

private:
    boost::any pfadName_;
    std::string empty_;
};

class FakeDatenart : public kavrelrules_54_0::IMetaDatenartVZApp {
public:
    // Makes the field known under its key with the given path name.
    void addFeld(const std::string& key, const std::string& pfadName) {
        felder_[key] = std::make_unique<FakeFeld>(pfadName);
    }
    void removeFeld(const std::string& key) { felder_.erase(key); }

    const std::set<std::string>& getSchluesselMenge() const override {
        static const std::set<std::string> keys;
        return keys;
    }
    const std::string& getTypName() const override {
        static const std::string name = "FakeDatenart";
        return name;
    }
    const boost::any& getWert(const std::string& key) const override {
        throw kavrelrules_54_0::SchluesselNichtDefiniertException(key, this);
    }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override {
        if (key != "MetaFeld") throw std::logic_error("unexpected key " + key);
        if (params.size() != 1) throw std::runtime_error("Anzahl der Parameter muss 1 sein");
        // A field key passed as something other than std::string, such as a const char*, makes
        // this cast throw boost::bad_any_cast.
        const auto it = felder_.find(boost::any_cast<std::string>(params.front()));
        const kavrelrules_54_0::IMetaFeld* feld = it == felder_.end() ? nullptr : it->second.get();
        // The any is filled even for an unknown field: it then holds a null const IMetaFeld*, so
        // callers test the pointer after the cast, not the any for emptiness.
        return boost::any(feld);
    }

private:
    std::map<std::string, std::unique_ptr<FakeFeld>> felder_;
};

}  // namespace step_test
