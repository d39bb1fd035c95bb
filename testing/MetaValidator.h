#pragma once

// A validator that only hands out its metadata: its check finds nothing and
// every property is the empty value. For the tests of the services that read
// the data type's metadata through the validator.

#include <map>
#include <string>

#include <boost/any.hpp>

#include "rules-runtime/meta/IKXValidator.h"

namespace meta_test {

class MetaValidator : public kavrelrules_54_0::IKXValidator {
public:
    explicit MetaValidator(const kavrelrules_54_0::IMetaDatenartVZApp* meta) : meta_(meta) {}
    void checkAll(kavrelrules_54_0::IDaten*, const std::map<std::string, kavrelrules_54_0::IApplikationsBed*>&,
                  kavrelrules_54_0::IErgebnis*, const kavrelrules_54_0::ValidierungsParameter&,
                  kavrelrules_54_0::ILogger*) const override {}
    const kavrelrules_54_0::IMetaDatenartVZApp* getMeta() const override { return meta_; }
    boost::any getProperty(const std::string&) const override { return {}; }

private:
    const kavrelrules_54_0::IMetaDatenartVZApp* meta_;
};

}  // namespace meta_test
