#pragma once

// The metadata of data type 77 (EÜR), assessment period 2016: one
// process-wide object, created on first use from the data type's constant
// tables (descriptor, 81 containers, 860 fields in two chunks, 16 ranges of
// allowed code points). Read-only once built.

#include <set>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "rules-runtime/formats/MetaDatenartVZApp.h"
#include "rules-runtime/meta/MetaEntity.h"

namespace kavrelrules_54_0 {
class IMetaDataValidierung;
}

namespace ravo_77_2016 {

class Meta_ravo_77_2016 : public kavrelrules_54_0::IMetaDatenartVZApp {
public:
    // The process-wide metadata, built on the first call (thread-safe). A
    // failure while it is built reaches the caller, and the next call tries again.
    static const Meta_ravo_77_2016& instance();

    ~Meta_ravo_77_2016() override;

    const std::set<std::string>& getSchluesselMenge() const override;
    const std::string& getTypName() const override;
    const boost::any& getWert(const std::string& key) const override;
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;

    // The general metadata the object is built on, and its validation metadata.
    const kavrelrules_54_0::MetaDatenartVZApp& metaDatenart() const noexcept { return meta_; }
    kavrelrules_54_0::IMetaDataValidierung* getMetaDataValidierung() const { return meta_.getMetaDataValidierung(); }

private:
    Meta_ravo_77_2016();

    kavrelrules_54_0::MetaDatenartVZApp meta_;
};

}  // namespace ravo_77_2016
