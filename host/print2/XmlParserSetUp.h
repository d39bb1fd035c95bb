#pragma once

// The XML parser library set up for the process before the engine reads a
// print template. The engine's own: a module sets the library up itself.

namespace ravo::print2 {

// Sets the parser library up once for the process; it stays set up (the
// set-up counts, so a host that set it up itself is not disturbed). A fault
// while the library sets itself up, which the library would end the process
// on, is thrown instead: the exception it caught (std::bad_alloc or the
// library's own when the memory runs out) or a std::runtime_error naming
// it. After such a fault the library is unusable for the process, and every
// later call throws the same exception again.
void setUpXmlParser();

}  // namespace ravo::print2
