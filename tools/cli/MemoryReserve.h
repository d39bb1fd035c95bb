#pragma once

// A reserve of heap for the command's report of a run that ran out of memory.

#include <cstddef>

namespace ravo::cli {

inline constexpr std::size_t kMemoryReserve = std::size_t{2} << 20;

// Sets a block of kMemoryReserve aside and has the first allocation that
// fails free it (and fail all the same): what the command then says, in
// lines or in its JSON document, finds the heap it needs, also where a
// value needs the heap to be destroyed, which would otherwise end the
// process. The command owns its process, so it sets the handler of failed
// allocations for it; call once, at start.
void keepMemoryReserve();

}  // namespace ravo::cli
