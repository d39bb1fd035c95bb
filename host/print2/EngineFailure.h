#pragma once

// The engine's refusal of a template it cannot follow: a PrintException with
// the message "Druckvorlage: " ... and, where known, the template line.

#include <string>

namespace ravo::print2::detail {

[[noreturn]] void fail(const std::string& message, int line);

}  // namespace ravo::print2::detail
