#pragma once

// The interface of the validator of one data type: check everything, hand out
// the metadata, answer properties.

#include <map>
#include <string>

#include <boost/any.hpp>

namespace kavrelrules_54_0 {

class IDaten;
class IApplikationsBed;
class IErgebnis;
class ILogger;
class IMetaDatenartVZApp;
struct ValidierungsParameter;

// The validator of one data type. Slot order: 0 destructor, 1 checkAll,
// 2 getMeta, 3 getProperty. Used through a pointer to a constant object.
class IKXValidator {
public:
    virtual ~IKXValidator() = default;
    virtual void checkAll(IDaten* data, const std::map<std::string, IApplikationsBed*>& conditions, IErgebnis* result,
                          const ValidierungsParameter& parameters, ILogger* logger) const = 0;
    virtual const IMetaDatenartVZApp* getMeta() const = 0;
    virtual boost::any getProperty(const std::string& key) const = 0;
};

}  // namespace kavrelrules_54_0
