// The declaration file, read whole within a size limit: a file larger than
// the limit, or one that is not a regular file and does not end within it
// (a device, a pipe), is refused before it is read whole.
#pragma once

#include <cstdint>
#include <string>

namespace ravo::cli {

// The default limit: 256 MiB.
inline constexpr std::uint64_t kDefaultMaxInputSize = std::uint64_t{256} << 20;

// A size as the option --max-input-size takes it: a number of bytes, or a
// number with the unit K, M or G, in either case, for KiB, MiB and GiB, each
// also followed by "B" or "iB" ("4k", "4KB", "4KiB"); a number of bytes may
// end in "B". Throws OptionError for anything else, for 0 and for more than
// 2^63 bytes.
std::uint64_t parseSize(const std::string& text);

// The size for people: "256 MiB" when it is a whole number of KiB, MiB or
// GiB, else "1000 bytes".
std::string sizeText(std::uint64_t bytes);

// The bytes of the declaration at path; throws UsageError, naming the path
// and the limit or the system's reason, when it cannot be read within limit.
std::string readInputFile(const std::string& path, std::uint64_t limit);

}  // namespace ravo::cli
