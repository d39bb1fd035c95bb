#pragma once

// The XML parser library set up for the process, by the module's own code
// before it reads XML: the host's libraries may set it up too, the set-up
// counts.

namespace ravo::util {

// Sets the parser library up once for the process; it stays set up (the
// set-up counts, so a host that set it up itself is not disturbed). A fault
// while the library sets itself up, which the library would end the process
// on, is thrown instead: the exception it caught (std::bad_alloc or the
// library's own when the memory runs out) or a std::runtime_error naming
// it. After such a fault the library is unusable for the process, and every
// later call throws the same exception again.
//
// The handler that turns the library's faults into exceptions lives in the
// module: when the module leaves the process before the library does, the
// library is told to forget it, so that it never calls into code that is
// gone (it then ends the process on such a fault, as it would without one).
void setUpXmlParser();

}  // namespace ravo::util
