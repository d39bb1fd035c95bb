#pragma once

// A field identifier as the host's print engine reads it while it walks the
// print data (implemented by the module). Slot order: 0 getName,
// 1 getIndices, 2 getUsb, 3 getIndexLieferung; the face has no destructor
// slot, so an identifier is never destroyed through it.

#include <string>
#include <vector>

namespace ravo::plugin2::iface {

class IPrintIdentifier {
public:
    virtual const std::string& getName() const = 0;            // 0
    virtual const std::vector<int>& getIndices() const = 0;    // 1
    virtual int getUsb() const = 0;                            // 2: -2 when not set
    virtual const std::string& getIndexLieferung() const = 0;  // 3

protected:
    IPrintIdentifier() = default;
    IPrintIdentifier(const IPrintIdentifier&) = default;
    IPrintIdentifier& operator=(const IPrintIdentifier&) = default;
    ~IPrintIdentifier() = default;
};

}  // namespace ravo::plugin2::iface
