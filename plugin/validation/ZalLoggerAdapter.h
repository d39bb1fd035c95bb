#pragma once

// The rules runtime's logger on top of the host logger. Every line is marked
// "ZAL  " and written at the host level of its severity; the rule trace
// (trace and info enabled) follows a yes/no host setting.

#include <memory>
#include <string>

#include "ravo/plugin2/iface/IHostContext.h"
#include "ravo/plugin2/iface/IHostServices.h"
#include "rules-runtime/values/RuntimeInterfaces.h"

namespace ravo::zal2 {

// Key of the host's yes/no setting that switches the rule trace on.
extern const char* const kRuleTraceSettingKey;

class ZalLoggerAdapter : public kavrelrules_54_0::ILogger {
public:
    // Creates the host settings object for the context through the settings
    // factory (id 1, looked up once per process); without a factory, a
    // context or an object from it, the adapter has no settings.
    explicit ZalLoggerAdapter(plugin2::iface::IHostContext* hostContext);
    // Uses the given settings object (may be null).
    explicit ZalLoggerAdapter(std::unique_ptr<plugin2::iface::ISettings> settings);
    ~ZalLoggerAdapter() override;

    ZalLoggerAdapter(const ZalLoggerAdapter&) = delete;
    ZalLoggerAdapter& operator=(const ZalLoggerAdapter&) = delete;

    void trace(const std::string& text) override;  // host level 1
    void debug(const std::string& text) override;  // host level 1
    void info(const std::string& text) override;   // host level 0
    void warn(const std::string& text) override;   // host level 3
    void error(const std::string& text) override;  // host level 4
    void fatal(const std::string& text) override;  // host level 4
    // The rule-trace setting, asked afresh each time; false without settings
    // or when the setting cannot be read.
    bool isTraceEnabled() const override;
    bool isDebugEnabled() const override;  // true
    // Same answer as isTraceEnabled.
    bool isInfoEnabled() const override;
    bool isWarnEnabled() const override;   // true
    bool isErrorEnabled() const override;  // true
    bool isFatalEnabled() const override;  // true

private:
    // Owned: the host hands each created settings object to its caller.
    std::unique_ptr<plugin2::iface::ISettings> settings_;
};

}  // namespace ravo::zal2
