#pragma once

// A reserve of heap for the command's report of a run that ran out of memory.

#include <cstddef>

namespace ravo::cli {

inline constexpr std::size_t kMemoryReserve = std::size_t{2} << 20;

// Sets a block of kMemoryReserve aside and has the first allocation that
// fails free it (and fail all the same): what the command then says, in
// lines or in its JSON document, finds the heap it needs, also where a
// value needs the heap to be destroyed, which would otherwise end the
// process. Where even an exception finds no memory (below the reserve's
// size, when the C++ runtime could not set its own emergency memory aside
// at start-up either), the process ends with exit status 2 and the line
// "euer2016: the run ran out of memory, with none left for its report" on
// stderr, without a JSON document, rather than with an abort. The command owns its process, so it
// sets the handlers of failed allocations and of the runtime's termination
// for it; call once, at the start of main.
void keepMemoryReserve();

}  // namespace ravo::cli
