/*
 * Fetches the host's logger through a plugin factory and passes lines to it, doing nothing when
 * there is none. A TraceScope keeps the pointer it got on construction, so entry and exit lines go
 * to the same logger, which must outlive the scope.
 */
#include "util/Logger.h"

#include "ravo/plugin2/iface/Factory.h"

namespace ravo::util {

namespace {

plugin2::iface::FactoryFunc loggerFactory() {
    // The lookup runs on the first call only, and a null result is kept as well.
    static const plugin2::iface::FactoryFunc factory = getFactoryFuncById(plugin2::iface::FACTORY_LOGGER);
    return factory;
}

}  // namespace

ILogger* getLogger() {
    const plugin2::iface::FactoryFunc factory = loggerFactory();
    if (factory == nullptr) {
        return nullptr;
    }
    return static_cast<ILogger*>(factory(nullptr));
}

void writeLog(std::uint32_t level, const std::string& text) {
    if (ILogger* logger = getLogger()) {
        logger->log(level, text);
    }
}

bool isLogEnabled(std::uint32_t level) {
    ILogger* logger = getLogger();
    return logger != nullptr && logger->isEnabled(level);
}

TraceScope::TraceScope(std::uint32_t level, std::string name)
    : logger_(getLogger()), level_(level), name_(std::move(name)) {
    if (logger_ != nullptr) {
        logger_->log(level_, "{{ >>" + name_ + "<<");
    }
}

TraceScope::~TraceScope() {
    if (logger_ == nullptr) {
        return;
    }
    try {
        logger_->log(level_, "}} >>" + name_ + "<<");
    } catch (...) {
        // A failing exit line must not end the program while an exception unwinds.
    }
}

}  // namespace ravo::util
