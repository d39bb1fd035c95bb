/*
 * Carries a status code together with a text; constructors without a code store
 * RAVO_GLOBAL_UNKNOWN, so getCode() has a value in every case.
 */
#include "util/RavoException.h"

#include "util/StatusCodes.h"

namespace ravo::exception {

RavoException::RavoException(const std::string& text) : code_(util::status::RAVO_GLOBAL_UNKNOWN), text_(text) {}

// A null text becomes the empty string, since std::string must not be built from null.
RavoException::RavoException(const char* text) : code_(util::status::RAVO_GLOBAL_UNKNOWN), text_(text ? text : "") {}

RavoException::RavoException(std::uint32_t code, const std::string& text) : code_(code), text_(text) {}

RavoException::RavoException(std::uint32_t code, const char* text) : code_(code), text_(text ? text : "") {}

RavoException::~RavoException() = default;

const char* RavoException::what() const noexcept { return text_.c_str(); }

}  // namespace ravo::exception
