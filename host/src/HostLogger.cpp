/*
 * Keeps the lines a module logs and the calls made to the host, so that both can be read back
 * later. The one logger of the process filters and stores lines under its own mutex; recordCall
 * appends to a shared record under another, and the switches are atomics read without a lock.
 * createLogger joins the two: it records its own call, then hands out the shared logger, or null
 * while that is set unavailable.
 */
#include <atomic>

#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/Factory.h"

namespace ravo::host {

void RecordingLogger::log(std::uint32_t level, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // keptLevel_ decides what is stored, minimumLevel_ what isEnabled answers, and neither looks
    // at the other: with minimum 2 and kept 4, level 3 is enabled but leaves no line.
    if (level >= keptLevel_) lines_.push_back({level, text});
}

bool RecordingLogger::isEnabled(std::uint32_t level) {
    std::lock_guard<std::mutex> lock(mutex_);
    return level >= minimumLevel_;
}

void RecordingLogger::setMinimumLevel(std::uint32_t level) {
    std::lock_guard<std::mutex> lock(mutex_);
    minimumLevel_ = level;
}

void RecordingLogger::setKeptLevel(std::uint32_t level) {
    std::lock_guard<std::mutex> lock(mutex_);
    keptLevel_ = level;
}

std::vector<LogLine> RecordingLogger::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

void RecordingLogger::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

RecordingLogger& hostLogger() {
    static RecordingLogger logger;
    return logger;
}

namespace {
std::atomic<bool> g_loggerAvailable{true};

std::mutex& callMutex() {
    static std::mutex m;
    return m;
}
// The recorded calls one after the other in one text, and where each ends:
// a call costs its text and the end's eight bytes.
struct CallRecord {
    std::string texts;
    std::vector<std::size_t> ends;
};
CallRecord& calls() {
    static CallRecord c;
    return c;
}
std::atomic<bool> g_recordCalls{true};
std::atomic<bool> g_recordSettingReads{false};
}  // namespace

void setLoggerAvailable(bool available) { g_loggerAvailable = available; }

void recordCall(std::string_view call) {
    if (!g_recordCalls) return;
    std::lock_guard<std::mutex> lock(callMutex());
    CallRecord& c = calls();
    c.texts += call;
    c.ends.push_back(c.texts.size());
}

std::vector<std::string> recordedCalls() {
    std::lock_guard<std::mutex> lock(callMutex());
    const CallRecord& c = calls();
    std::vector<std::string> out;
    out.reserve(c.ends.size());
    std::size_t begin = 0;
    for (const std::size_t end : c.ends) {
        // The calls "ab" and "cde" lie as "abcde" with the ends 2 and 5, so they are cut from 0 to
        // 2 and from 2 to 5.
        out.emplace_back(c.texts, begin, end - begin);
        begin = end;
    }
    return out;
}

void clearRecordedCalls() {
    std::lock_guard<std::mutex> lock(callMutex());
    CallRecord& c = calls();
    c.texts.clear();
    c.ends.clear();
}

void setRecordCalls(bool record) { g_recordCalls = record; }
bool recordsCalls() { return g_recordCalls; }

void setRecordSettingReads(bool record) { g_recordSettingReads = record; }
bool recordsSettingReads() { return g_recordSettingReads; }

void* createLogger(plugin2::iface::IHostContext*) {
    recordCall("LoggerFactory()");
    // The pointer leaves as void*, so it is made an ILogger pointer first; the receiver must turn
    // it back into that same type.
    return g_loggerAvailable ? static_cast<plugin2::iface::ILogger*>(&hostLogger()) : nullptr;
}

}  // namespace ravo::host
