#pragma once
// What the variable stores of the running thread see: a count of the values set (or removed) in any
// store, and whether a watched name was read. The engine uses both to know that a page's fixed outputs
// came out of the same values as on the page before.

#include <cstdint>
#include <string>

namespace ravo::print2::detail {

struct VariableWatch {
    const std::string* names[2] = {nullptr, nullptr};
    bool read = false;  // set once a store was asked for one of the names
};

// The values set or removed in the thread's stores so far.
[[nodiscard]] std::uint64_t variableWrites();

// Notes the reads of the watch's names in the thread's stores until it is called with null: every lookup
// along a chain of stores and every read of a store by name alone (a read with the name's sign given is
// a step of a lookup).
void watchVariableReads(VariableWatch* watch);

}  // namespace ravo::print2::detail
