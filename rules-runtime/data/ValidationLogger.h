#pragma once

// The only way in which the rules runtime writes log lines: a wrapper around
// the caller's ILogger that adds the rule-trace lines, forwards plain lines and
// level queries, and measures durations (of the formal check, of the whole
// validation and of every rule call). Every text is built only after the
// wrapped logger says that its level is wanted, and the clock is read only
// when info is enabled, so a silent logger costs one level query per call.
//
// The order of the virtual operations is fixed: an implementation overrides
// them in the order they are declared here.

#include <chrono>
#include <cstdint>
#include <string>

namespace kavrelrules_54_0 {

class IDaten;
class IIdentifier;
class ILogger;

// A number in decimal, written with the classic locale.
std::string intToString(int value);

class ValidationLogger {
public:
    // A point of the monotonic clock, counted in nanoseconds; the zero time
    // point is the clock's epoch.
    using TimePoint = std::chrono::steady_clock::time_point;

    // The logger is borrowed; a null logger is silent.
    explicit ValidationLogger(ILogger* logger) noexcept : logger_(logger) {}
    virtual ~ValidationLogger();

    ValidationLogger(const ValidationLogger&) = default;
    ValidationLogger& operator=(const ValidationLogger&) = default;

    // If info is enabled: "Regel <rule> wird nicht ausgewertet. " + reason, written with debug.
    virtual void ruleNotEvaluated(const std::string& rule, const std::string& reason);
    // If info is enabled: "Regel '<rule>' feuert fuer '<daten->formatPfad(field)>'", written with debug.
    virtual void ruleFired(const std::string& rule, const IIdentifier& field, IDaten* daten);
    // If info is enabled: "Regel '<rule>' wird geprueft.", written with info.
    virtual void ruleChecked(const std::string& rule);

    // Forwarded unchanged to the wrapped logger.
    virtual void debug(const std::string& text);
    virtual void info(const std::string& text);
    virtual void trace(const std::string& text);
    virtual void error(const std::string& text);
    virtual void fatal(const std::string& text);
    virtual void warn(const std::string& text);
    virtual bool isTraceEnabled() const;
    virtual bool isInfoEnabled() const;
    virtual bool isDebugEnabled() const;
    virtual bool isWarnEnabled() const;
    virtual bool isErrorEnabled() const;
    virtual bool isFatalEnabled() const;

    // The current time when info is enabled, else the zero time point.
    virtual TimePoint startTimer() const;
    // If info is enabled: text + ": " + elapsed microseconds + " microsec", written with info.
    virtual void stopTimer(const std::string& text, const TimePoint& start);
    // If info is enabled: id + suffix + ": " + elapsed microseconds + " microsec",
    // written with info; the suffix is empty for index 1, else "(" + index + ")".
    virtual void logRuleTime(const std::string& id, int index, const TimePoint& start);

    // The wrapped logger.
    ILogger* getLogger() const noexcept { return logger_; }

    // Microseconds from start to now, rounded toward zero, kept to 32 bits.
    static std::int32_t elapsedMicroseconds(const TimePoint& start, const TimePoint& now) noexcept;

private:
    ILogger* logger_;
};

}  // namespace kavrelrules_54_0
