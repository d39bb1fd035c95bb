#include <atomic>

#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/Factory.h"

namespace ravo::host {

void RecordingLogger::log(std::uint32_t level, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back({level, text});
}

bool RecordingLogger::isEnabled(std::uint32_t level) {
    std::lock_guard<std::mutex> lock(mutex_);
    return level >= minimumLevel_;
}

void RecordingLogger::setMinimumLevel(std::uint32_t level) {
    std::lock_guard<std::mutex> lock(mutex_);
    minimumLevel_ = level;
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
std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}
}  // namespace

void setLoggerAvailable(bool available) { g_loggerAvailable = available; }

void recordCall(const std::string& call) {
    std::lock_guard<std::mutex> lock(callMutex());
    calls().push_back(call);
}

std::vector<std::string> recordedCalls() {
    std::lock_guard<std::mutex> lock(callMutex());
    return calls();
}

void clearRecordedCalls() {
    std::lock_guard<std::mutex> lock(callMutex());
    calls().clear();
}

void* createLogger(plugin2::iface::IHostContext*) {
    recordCall("LoggerFactory()");
    return g_loggerAvailable ? static_cast<plugin2::iface::ILogger*>(&hostLogger()) : nullptr;
}

}  // namespace ravo::host
