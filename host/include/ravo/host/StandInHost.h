#pragma once

// Control surface of the stand-in host library: what tests and the
// command-line host use to set the host's answers and to read back what the
// module asked of it. Not part of the interfaces the module calls.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ravo/plugin2/iface/HostExport.h"
#include "ravo/plugin2/iface/ILogger.h"

namespace ravo::host {

struct LogLine {
    std::uint32_t level;
    std::string text;
};

// The host's one logger. It keeps every line it is given, of the kept
// levels (by default all).
class RAVO_HOST_API RecordingLogger : public plugin2::iface::ILogger {
public:
    void log(std::uint32_t level, const std::string& text) override;
    bool isEnabled(std::uint32_t level) override;

    // Lowest level that isEnabled answers true for (default 0: all levels).
    void setMinimumLevel(std::uint32_t level);
    // Lowest level of the lines kept (default 0: all); a line below it is
    // dropped, whatever isEnabled answers. For a caller that shows only the
    // errors: a large check writes a line or two for every finding.
    void setKeptLevel(std::uint32_t level);
    std::vector<LogLine> lines() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    std::uint32_t minimumLevel_ = 0;
    std::uint32_t keptLevel_ = 0;
};

RAVO_HOST_API RecordingLogger& hostLogger();

// When false, the logger factory (id 8) answers null.
RAVO_HOST_API void setLoggerAvailable(bool available);

// Every call the module makes on a host object, in order, as one text each
// ("Registry.announceVersions(...)", "getFactoryFuncById(8)", ...); the
// reads of settings only while they are asked to be recorded (see below).
RAVO_HOST_API void recordCall(std::string_view call);
// Whether calls are recorded now; a caller that builds a call's text asks first.
RAVO_HOST_API bool recordsCalls();
RAVO_HOST_API std::vector<std::string> recordedCalls();
RAVO_HOST_API void clearRecordedCalls();

// Whether the calls are recorded at all (default true); a caller that does
// not show them switches the record off.
RAVO_HOST_API void setRecordCalls(bool record);

// Whether the reads of settings ("Settings.getText(key)",
// "Settings.getYesNo(key)") are among the recorded calls (while calls are
// recorded); off by default.
// The module reads the rule-trace setting for every rule it runs and every
// value it checks, tens of thousands of times in a large check, so only a
// caller that shows the calls (the command-line host's --log) or a test
// that counts them asks for the record.
RAVO_HOST_API void setRecordSettingReads(bool record);
RAVO_HOST_API bool recordsSettingReads();

// What the system refused a file-system object (factory id 3) on the calling
// thread: the file, and errno of its failed creation or of its failed test
// whether the file may be written. The module's own texts name the file
// only; a caller that shows them adds the system's reason.
struct FileSystemRefusal {
    std::string path;
    int error = 0;
};

// The last refusal on the calling thread since clearFileSystemRefusal, if any.
RAVO_HOST_API std::optional<FileSystemRefusal> lastFileSystemRefusal();
RAVO_HOST_API void clearFileSystemRefusal();

}  // namespace ravo::host
