/*
 * Wraps a borrowed logger for rule tracing and timing, with a null logger handled in the
 * forwarding methods and the level queries. A level query answers false for null, so the trace and
 * timing methods may use logger_ unchecked once isInfoEnabled has returned true. A measurement is
 * a pair of calls: startTimer hands out a time point, which the caller keeps and passes to
 * stopTimer or logRuleTime. No timing state is stored here, so measurements can nest.
 */
#include "rules-runtime/data/ValidationLogger.h"

#include "rules-runtime/values/RuntimeInterfaces.h"

#include <charconv>

namespace kavrelrules_54_0 {

// elapsedMicroseconds divides the raw tick count by 1000, which gives microseconds only for
// nanosecond ticks. A standard library with another tick stops the build here.
static_assert(std::is_same_v<ValidationLogger::TimePoint::duration, std::chrono::nanoseconds>,
              "rule timing counts nanoseconds of the steady clock");

// The longest 32-bit value, "-2147483648", takes 11 characters, so 16 are enough. std::to_chars
// writes no terminating zero, hence the length comes from result.ptr.
std::string intToString(int value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

ValidationLogger::~ValidationLogger() = default;

void ValidationLogger::ruleNotEvaluated(const std::string& rule, const std::string& reason) {
    if (!isInfoEnabled()) return;
    logger_->debug("Regel <" + rule + "> wird nicht ausgewertet. " + reason);
}

// Null data gives an empty path, so the line ends in "feuert fuer ''". An exception from
// formatPfad leaves the method before anything is logged, and can occur only while info is
// enabled.
void ValidationLogger::ruleFired(const std::string& rule, const IIdentifier& field, IDaten* daten) {
    if (!isInfoEnabled()) return;
    const std::string path = daten == nullptr ? std::string() : daten->formatPfad(&field);
    logger_->debug("Regel '" + rule + "' feuert fuer '" + path + "'");
}

void ValidationLogger::ruleChecked(const std::string& rule) {
    if (!isInfoEnabled()) return;
    logger_->info("Regel '" + rule + "' wird geprueft.");
}

void ValidationLogger::debug(const std::string& text) {
    if (logger_ != nullptr) logger_->debug(text);
}
void ValidationLogger::info(const std::string& text) {
    if (logger_ != nullptr) logger_->info(text);
}
void ValidationLogger::trace(const std::string& text) {
    if (logger_ != nullptr) logger_->trace(text);
}
void ValidationLogger::error(const std::string& text) {
    if (logger_ != nullptr) logger_->error(text);
}
void ValidationLogger::fatal(const std::string& text) {
    if (logger_ != nullptr) logger_->fatal(text);
}
void ValidationLogger::warn(const std::string& text) {
    if (logger_ != nullptr) logger_->warn(text);
}

bool ValidationLogger::isTraceEnabled() const { return logger_ != nullptr && logger_->isTraceEnabled(); }
bool ValidationLogger::isInfoEnabled() const { return logger_ != nullptr && logger_->isInfoEnabled(); }
bool ValidationLogger::isDebugEnabled() const { return logger_ != nullptr && logger_->isDebugEnabled(); }
bool ValidationLogger::isWarnEnabled() const { return logger_ != nullptr && logger_->isWarnEnabled(); }
bool ValidationLogger::isErrorEnabled() const { return logger_ != nullptr && logger_->isErrorEnabled(); }
bool ValidationLogger::isFatalEnabled() const { return logger_ != nullptr && logger_->isFatalEnabled(); }

// The level must stay the same until the matching stop call: a zero start with info enabled later
// would measure from the clock's epoch.
ValidationLogger::TimePoint ValidationLogger::startTimer() const {
    return isInfoEnabled() ? std::chrono::steady_clock::now() : TimePoint();
}

// 1999 nanoseconds give 1. The division is done in 64 bits before narrowing; the largest duration
// that fits is 2147483647 microseconds, almost 36 minutes.
std::int32_t ValidationLogger::elapsedMicroseconds(const TimePoint& start, const TimePoint& now) noexcept {
    const std::int64_t nanoseconds = (now - start).count();
    return static_cast<std::int32_t>(nanoseconds / 1000);
}

void ValidationLogger::stopTimer(const std::string& text, const TimePoint& start) {
    if (!isInfoEnabled()) return;
    const std::int32_t micros = elapsedMicroseconds(start, std::chrono::steady_clock::now());
    logger_->info(text + ": " + intToString(micros) + " microsec");
}

// With 12 microseconds elapsed, id "R" gives "R: 12 microsec" for index 1 and "R(3): 12 microsec"
// for index 3.
void ValidationLogger::logRuleTime(const std::string& id, int index, const TimePoint& start) {
    if (!isInfoEnabled()) return;
    const std::int32_t micros = elapsedMicroseconds(start, std::chrono::steady_clock::now());
    const std::string suffix = index == 1 ? std::string() : "(" + intToString(index) + ")";
    logger_->info(id + suffix + ": " + intToString(micros) + " microsec");
}

}  // namespace kavrelrules_54_0
