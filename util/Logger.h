#pragma once

// Access to the host's logger: log levels, writing a line, asking whether a
// level is taken, and the entry and exit trace of an operation.

#include <cstdint>
#include <locale>
#include <sstream>
#include <string>

#include "ravo/plugin2/iface/ILogger.h"

namespace ravo::util {

using plugin2::iface::ILogger;

// Log levels of the host logger.
namespace loglevel {
inline constexpr std::uint32_t kRules = 0;
inline constexpr std::uint32_t kDetail = 1;
inline constexpr std::uint32_t kInfo = 2;
inline constexpr std::uint32_t kWarning = 3;
inline constexpr std::uint32_t kError = 4;
}  // namespace loglevel

// The host's logger, or null when the host offers none. The factory is looked
// up once (id 8); the factory itself is asked on every call.
ILogger* getLogger();

// Writes one line through the host logger; does nothing without a logger.
void writeLog(std::uint32_t level, const std::string& text);

// Whether the host logger takes lines of the level; false without a logger.
bool isLogEnabled(std::uint32_t level);

// An output string stream in the classic locale, for composing log texts
// (numbers carry no digit grouping).
class LogTextStream : public std::ostringstream {
public:
    LogTextStream() { imbue(std::locale::classic()); }
};

// Concatenates the parts as LogTextStream writes them.
template <typename... Parts>
std::string composeLogText(const Parts&... parts) {
    LogTextStream out;
    (out << ... << parts);
    return out.str();
}

// Writes "{{ >>" name "<<" on construction and "}} >>" name "<<" when the
// scope is left (also by an exception), at the given level.
class TraceScope {
public:
    TraceScope(std::uint32_t level, std::string name);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    ILogger* logger_;
    std::uint32_t level_;
    std::string name_;
};

}  // namespace ravo::util
