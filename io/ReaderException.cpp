/*
 * Stores the status code and moves the message into the exception.
 */
#include "io/ReaderException.h"

#include <utility>

namespace ravo::zal2 {

ReaderException::ReaderException(std::uint32_t errorCode, std::string errorMessage)
    : code(errorCode), message(std::move(errorMessage)) {}

}  // namespace ravo::zal2
