#pragma once

// How the stand-in host writes a file it is handed (a data block, a PDF):
// whole or not at all. A regular file (or a new one) is written to a new
// file beside it, which then takes its place, so that a full disk or a
// refused write leaves what stood there before and no half-written file; a
// file that is not a regular one (a terminal, a pipe, a device) is written
// in place. Through a symbolic link the file it leads to is written, not
// the link; a link that leads to no file is refused.
//
// Files the program names as kept (the files its run reads) are never
// written: what the name leads to is checked at the moment the file is
// replaced or opened, so that a name changed into a link to a kept file
// while the run went on does not have it replaced.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ravo/plugin2/iface/HostExport.h"

namespace ravo::host {

// A file that the file output does not write: what it is to the user
// ("declaration", "module", …), its name as given, and its identity.
struct KeptFile {
    std::string what;
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// From now on every write refuses to replace or write into one of these
// files (the list replaces the one given before; an empty one keeps none).
RAVO_HOST_API void keepUnwritten(std::vector<KeptFile> files);

// Writes the bytes to the file. Answers nothing on success, else the
// system's reason ("No space left on device", "Permission denied", ...), or,
// when the name leads to a kept file, that it does ("it leads to the
// declaration "decl.xml", which the run reads (left as it is)").
RAVO_HOST_API std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes);

// For tests: a function that a write calls once, after it found where the
// name leads and wrote the new file beside it (or, for a file that is not a
// regular one, before it opens it), right before it looks again where the
// name leads and then replaces or writes. Null removes it.
RAVO_HOST_API void setBeforeReplaceHook(void (*hook)(void* data), void* data);

}  // namespace ravo::host
