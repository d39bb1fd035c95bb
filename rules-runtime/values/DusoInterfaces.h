#pragma once

// The receipt-reference (Duso) data of a data block and the cursor over its
// values, as declared by the rules runtime and implemented by the plug-in
// side.
//
// The order of the virtual operations of each interface is fixed: an
// implementation overrides them in the order they are declared here.

#include "rules-runtime/values/RuntimeInterfaces.h"

#include <string>

namespace kavrelrules_54_0 {

// A cursor over the values of an IDusoDaten, in the same order of operations
// as IDatenIterator. Protocol: create; while hasNext, read getIdentifier (and
// getWert), then next.
class IDusoDatenIterator {
public:
    virtual ~IDusoDatenIterator() = default;
    // True while the cursor stands on a value (it stands on the first right after creation).
    virtual bool hasNext() const = 0;
    // Moves to the following value.
    virtual void next() = 0;
    // The identifier of the current value, valid until the cursor moves.
    virtual const IIdentifier& getIdentifier() const = 0;
    // The current value text.
    virtual std::string getWert() const = 0;

protected:
    IDusoDatenIterator() = default;
    IDusoDatenIterator(const IDusoDatenIterator&) = default;
    IDusoDatenIterator& operator=(const IDusoDatenIterator&) = default;
};

// Receipt-reference data: two texts and values by field identifier.
class IDusoDaten {
public:
    virtual ~IDusoDaten() = default;
    // The value stored under the field; empty when the identifier is null or holds no value.
    virtual std::string getWert(const IIdentifier* field) const = 0;
    // Stores the value under the field, replacing an earlier one.
    virtual void setWert(const IIdentifier& field, const std::string& value) = 0;
    virtual std::string getText1() const = 0;
    virtual void setText1(const std::string& text) = 0;
    virtual std::string getText2() const = 0;
    virtual void setText2(const std::string& text) = 0;
    // A new iterator over the values, positioned on the first; owned by the caller.
    virtual IDusoDatenIterator* createIterator() const = 0;

protected:
    IDusoDaten() = default;
    IDusoDaten(const IDusoDaten&) = default;
    IDusoDaten& operator=(const IDusoDaten&) = default;
};

}  // namespace kavrelrules_54_0
