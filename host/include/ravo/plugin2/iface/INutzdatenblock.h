#pragma once

// One data block of the module's block list as the host sees it
// (implemented by the module). Slot order: 0 destructor, 1 getNutzdatenTicket.

#include <string>

namespace ravo::plugin2::iface {

class INutzdatenblock {
public:
    virtual ~INutzdatenblock() = default;                       // 0
    virtual const std::string& getNutzdatenTicket() const = 0;  // 1

protected:
    INutzdatenblock() = default;
    INutzdatenblock(const INutzdatenblock&) = default;
    INutzdatenblock& operator=(const INutzdatenblock&) = default;
};

}  // namespace ravo::plugin2::iface
