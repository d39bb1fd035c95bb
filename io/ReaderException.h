#pragma once

// The error with which a declaration handler ends a parse: a host status code
// and a message. The reader entry reads both fields directly; the text of the
// standard base is not used.

#include <cstdint>
#include <exception>
#include <string>

namespace ravo::zal2 {

class ReaderException : public std::exception {
public:
    ReaderException(std::uint32_t code, std::string message);

    std::uint32_t code;
    std::string message;
};

}  // namespace ravo::zal2
