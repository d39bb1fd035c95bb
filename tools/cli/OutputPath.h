// What the file system says of an output file before anything is made to
// be written there: an existing directory, or a file whose directory does
// not exist, cannot take the data block, so the command refuses it before
// it reads the declaration rather than after processing it.
#pragma once

#include <optional>
#include <string>

namespace ravo::cli {

// The system's reason ("Is a directory", "No such file or directory", "Not a
// directory"), as writing the file would give it, when the path cannot be
// written as a file; nothing when it may be (a write can still fail later:
// a full disk, a refused permission).
std::optional<std::string> unwritableOutput(const std::string& path);

}  // namespace ravo::cli
