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

// Where the symbolic link at path leads (its text as it holds it) when it
// leads to no file; nothing for any other path. A run makes no file through
// such a link and does not replace it: a link that leads nowhere may have
// been put there to have a file made where the user did not mean to.
std::optional<std::string> linkToNothing(const std::string& path);

}  // namespace ravo::cli
