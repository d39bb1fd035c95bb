#include "util/XmlParserSetUp.h"

#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>

#include <xercesc/util/PanicHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace ravo::util {

namespace {

// The library calls its panic handler where it cannot go on and must not be
// returned to; its own handler prints the reason and exits the process. This
// one throws: the exception the library caught when there is one (its static
// data set up in a memory that ran out), else one that names the reason.
class ThrowingPanicHandler final : public xercesc::PanicHandler {
public:
    ThrowingPanicHandler() = default;
    ThrowingPanicHandler(const ThrowingPanicHandler&) = delete;
    ThrowingPanicHandler& operator=(const ThrowingPanicHandler&) = delete;

    // Destroyed when the module is unloaded (or the process ends); a library
    // that stays loaded keeps no pointer to it.
    ~ThrowingPanicHandler() override {
        if (xercesc::XMLPlatformUtils::fgUserPanicHandler == this) {
            xercesc::XMLPlatformUtils::fgUserPanicHandler = nullptr;
        }
    }

    void panic(const PanicReasons reason) override {
        if (const std::exception_ptr caught = std::current_exception()) std::rethrow_exception(caught);
        throw std::runtime_error(std::string("XML-Parser kann nicht eingerichtet werden: ") +
                                 getPanicReasonString(reason));
    }
};

}  // namespace

void setUpXmlParser() {
    // Lives as long as the module, as the library keeps the pointer.
    static ThrowingPanicHandler handler;
    static std::mutex mutex;
    static bool setUp = false;
    static std::exception_ptr failure;
    const std::lock_guard<std::mutex> lock(mutex);
    if (setUp) return;
    if (failure) std::rethrow_exception(failure);
    try {
        xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, &handler);
    } catch (...) {
        failure = std::current_exception();
        throw;
    }
    setUp = true;
}

}  // namespace ravo::util
