#pragma once

// A cursor over the field values of one data block as the host's print engine
// walks it (implemented by the module). Protocol: while hasNext, read
// getIdentifier and getWert, then next. Owned by whoever asked the block for
// it; destroyed through slot 0.

#include <string>

#include "ravo/plugin2/iface/IPrintIdentifier.h"

namespace ravo::plugin2::iface {

class IPrintDatenIterator {
public:
    virtual ~IPrintDatenIterator() = default;                   // 0
    virtual bool hasNext() const = 0;                           // 1: a current entry exists
    virtual void next() = 0;                                    // 2
    virtual const IPrintIdentifier& getIdentifier() const = 0;  // 3: valid until the cursor moves
    virtual std::string getWert() const = 0;                    // 4

protected:
    IPrintDatenIterator() = default;
    IPrintDatenIterator(const IPrintDatenIterator&) = default;
    IPrintDatenIterator& operator=(const IPrintDatenIterator&) = default;
};

}  // namespace ravo::plugin2::iface
