#pragma once

// How the stand-in host writes a file it is handed (a data block, a PDF):
// whole or not at all. A regular file (or a new one) is written to a new
// file beside it, which then takes its place, so that a full disk or a
// refused write leaves what stood there before and no half-written file; a
// file that is not a regular one (a terminal, a pipe, a device) is written
// in place.

#include <optional>
#include <string>
#include <string_view>

#include "ravo/plugin2/iface/HostExport.h"

namespace ravo::host {

// Writes the bytes to the file. Answers nothing on success, else the
// system's reason ("No space left on device", "Permission denied", ...).
RAVO_HOST_API std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace ravo::host
