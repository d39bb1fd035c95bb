// The module's own set-up of the XML parser library: it sets the library up
// once, a second call leaves it as it is, a library the host set up stays
// the host's, and a fault the library cannot go on from reaches the caller
// as an exception instead of ending the process. Each case runs in a child
// process of its own, which starts with the library not set up.

#include "util/XmlParserSetUp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <xercesc/util/PanicHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace {

using xercesc::PanicHandler;
using xercesc::XMLPlatformUtils;

// Ends the child with 1 and the fault on stderr when a condition does not hold.
void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "does not hold: %s\n", what);
        std::exit(1);
    }
}

void setsTheLibraryUpOnceWithAHandlerThatThrows() {
    require(XMLPlatformUtils::fgMemoryManager == nullptr, "not set up at the start");
    ravo::util::setUpXmlParser();
    require(XMLPlatformUtils::fgMemoryManager != nullptr, "set up");
    PanicHandler* const handler = XMLPlatformUtils::fgUserPanicHandler;
    require(handler != nullptr, "a handler of its own");
    ravo::util::setUpXmlParser();
    require(XMLPlatformUtils::fgUserPanicHandler == handler, "the same handler after a second call");
    try {
        XMLPlatformUtils::panic(PanicHandler::Panic_MutexErr);
        require(false, "the library's panic does not return");
    } catch (const std::runtime_error& e) {
        require(std::string(e.what()) == std::string("XML-Parser kann nicht eingerichtet werden: ") +
                                             PanicHandler::getPanicReasonString(PanicHandler::Panic_MutexErr),
                "the exception names the reason");
    }
    std::exit(0);
}

void leavesALibrarySetUpBeforeAsItIs() {
    require(XMLPlatformUtils::fgMemoryManager == nullptr, "not set up at the start");
    XMLPlatformUtils::Initialize();
    ravo::util::setUpXmlParser();
    require(XMLPlatformUtils::fgUserPanicHandler == nullptr, "the host's set-up keeps its handler");
    // Both set-ups count: the host's end leaves the library set up.
    XMLPlatformUtils::Terminate();
    require(XMLPlatformUtils::fgMemoryManager != nullptr, "still set up after the host's end");
    std::exit(0);
}

TEST(XmlParserSetUp, SetsTheLibraryUpOnceWithAHandlerThatThrows) {
    EXPECT_EXIT(setsTheLibraryUpOnceWithAHandlerThatThrows(), ::testing::ExitedWithCode(0), "");
}

TEST(XmlParserSetUp, LeavesALibrarySetUpBeforeAsItIs) {
    EXPECT_EXIT(leavesALibrarySetUpBeforeAsItIs(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
