#include "plugin/services/ServiceBoundary.h"

#include <exception>
#include <string>

#include "util/ExceptionText.h"
#include "util/Logger.h"

namespace ravo::zal2 {

void logEscapedException(const char* operation) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            util::writeLog(util::loglevel::kError,
                           std::string("Unerwartete Ausnahme ") + operation + ": " + util::describeException(e));
        } catch (...) {
            util::writeLog(util::loglevel::kError, std::string("Unerwartete Ausnahme unbekannter Art ") + operation);
        }
    } catch (...) {
        // Not even the log line could be written (no memory, or the logger
        // threw); the caller still answers its failure value.
    }
}

}  // namespace ravo::zal2
