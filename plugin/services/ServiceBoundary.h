#pragma once

// The module's side of the boundary to the host: no exception may leave an
// exported getter or a service operation. Each of them runs its body through
// callAtBoundary, which logs what escapes at level 4 and answers the
// operation's failure value (null, false, 610001001 or the empty text).

#include <utility>

namespace ravo::zal2 {

// Logs the exception being handled as having escaped the operation, which
// is named in the host user's terms ("beim Lesen der Erklaerung"); the
// exception is described in words, not by its library's text
// (describeException). Call it only inside a catch handler. Never throws.
void logEscapedException(const char* operation) noexcept;

// The body's result, or failure when the body throws.
template <typename Result, typename Body>
Result callAtBoundary(const char* operation, Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        logEscapedException(operation);
    }
    return failure;
}

// For an operation without a result: an exception is logged and ends the body.
template <typename Body>
void callAtBoundary(const char* operation, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        logEscapedException(operation);
    }
}

}  // namespace ravo::zal2
