/*
 * Carries the rules runtime's log calls to the host log and decides whether the rule trace runs.
 * Six severities fall onto four host levels, and writeLine puts the common prefix before the text.
 * The settings object is obtained once, at construction, while the setting itself is read again on
 * every query.
 */
#include "plugin/validation/ZalLoggerAdapter.h"

#include <utility>

#include "ravo/plugin2/iface/Factory.h"
#include "util/Logger.h"

namespace ravo::zal2 {

// A const pointer at namespace scope has internal linkage by default; the extern declaration in
// the header is what makes this one visible to other files.
const char* const kRuleTraceSettingKey = "ZAL.Regeltrace";

namespace {

const std::string kLinePrefix = "ZAL  ";

plugin2::iface::FactoryFunc settingsFactory() {
    // The first call does the lookup and its result is kept, a null one included.
    static const plugin2::iface::FactoryFunc factory = getFactoryFuncById(plugin2::iface::FACTORY_SETTINGS);
    return factory;
}

std::unique_ptr<plugin2::iface::ISettings> createSettings(plugin2::iface::IHostContext* hostContext) {
    const plugin2::iface::FactoryFunc factory = settingsFactory();
    if (factory == nullptr) {
        return nullptr;
    }
    // A null from the factory becomes an empty pointer, which isTraceEnabled takes as trace off.
    return std::unique_ptr<plugin2::iface::ISettings>(static_cast<plugin2::iface::ISettings*>(factory(hostContext)));
}

void writeLine(std::uint32_t level, const std::string& text) { util::writeLog(level, kLinePrefix + text); }

}  // namespace

ZalLoggerAdapter::ZalLoggerAdapter(plugin2::iface::IHostContext* hostContext)
    : settings_(createSettings(hostContext)) {}

ZalLoggerAdapter::ZalLoggerAdapter(std::unique_ptr<plugin2::iface::ISettings> settings)
    : settings_(std::move(settings)) {}

ZalLoggerAdapter::~ZalLoggerAdapter() = default;

void ZalLoggerAdapter::trace(const std::string& text) { writeLine(util::loglevel::kDetail, text); }
void ZalLoggerAdapter::debug(const std::string& text) { writeLine(util::loglevel::kDetail, text); }
void ZalLoggerAdapter::info(const std::string& text) { writeLine(util::loglevel::kRules, text); }
void ZalLoggerAdapter::warn(const std::string& text) { writeLine(util::loglevel::kWarning, text); }
void ZalLoggerAdapter::error(const std::string& text) { writeLine(util::loglevel::kError, text); }
void ZalLoggerAdapter::fatal(const std::string& text) { writeLine(util::loglevel::kError, text); }

bool ZalLoggerAdapter::isTraceEnabled() const {
    if (!settings_) {
        return false;
    }
    // Asked for every rule run: the key is made once.
    static const std::string key = kRuleTraceSettingKey;
    bool enabled = false;
    // The host answers true when it could read the setting.
    const bool read = settings_->getYesNo(key, enabled);
    // Both must hold, so a value left in enabled by a failed read does not count.
    return read && enabled;
}

bool ZalLoggerAdapter::isDebugEnabled() const { return true; }
bool ZalLoggerAdapter::isInfoEnabled() const { return isTraceEnabled(); }
bool ZalLoggerAdapter::isWarnEnabled() const { return true; }
bool ZalLoggerAdapter::isErrorEnabled() const { return true; }
bool ZalLoggerAdapter::isFatalEnabled() const { return true; }

}  // namespace ravo::zal2
