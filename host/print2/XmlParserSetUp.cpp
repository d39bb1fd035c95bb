#include "XmlParserSetUp.h"

#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>

#include <xercesc/util/PanicHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace ravo::print2 {

namespace {

// The library calls its panic handler where it cannot go on and must not be
// returned to; its own handler prints the reason and exits the process. This
// one throws: the exception the library caught when there is one (its static
// data set up in a memory that ran out), else one that names the reason.
class ThrowingPanicHandler final : public xercesc::PanicHandler {
public:
    void panic(const PanicReasons reason) override {
        if (const std::exception_ptr caught = std::current_exception()) std::rethrow_exception(caught);
        throw std::runtime_error(std::string("XML-Parser kann nicht eingerichtet werden: ") +
                                 getPanicReasonString(reason));
    }
};

}  // namespace

void setUpXmlParser() {
    // Lives as long as the process, as the library keeps the pointer.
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

}  // namespace ravo::print2
