// The boundary to the host: an exception that escapes a getter or a service
// operation is logged at level 4 and turned into the operation's failure
// value; the getters own the host context whatever happens.

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/services/ServiceBoundary.h"
#include "plugin/services/ServiceGetters.h"
#include "ravo/host/HostObjects.h"
#include "testing/ModelTestSupport.h"
#include "util/RavoException.h"
#include "util/StatusCodes.h"

namespace {

using model_test::Line;
using model_test::loggedLines;
using ravo::zal2::callAtBoundary;

constexpr const char* kOperation = "beim Beispiel";

// One way to leave a body by an exception, with the exact line the boundary must log for it.
struct Escape {
    const char* name;
    std::function<void()> raise;
    std::string line;
};

// The module's own texts stay; what the libraries say of themselves is put
// in words.
const std::vector<Escape>& escapes() {
    // The expected line is built from the operation's phrase and a text: "kaputt" is kept as it
    // stands, while an empty text, a text with a qualified C++ name and the library's own range
    // error all become "interner Fehler". A thrown int carries no text, so its line ends after the
    // phrase without a colon.
    static const std::vector<Escape> cases = {
        {"RuntimeError", [] { throw std::runtime_error("kaputt"); }, "Unerwartete Ausnahme beim Beispiel: kaputt"},
        {"ModuleException",
         [] { throw ravo::exception::RavoException(ravo::util::status::RAVO_GLOBAL_INTERNER_FEHLER, "intern"); },
         "Unerwartete Ausnahme beim Beispiel: intern"},
        {"BadAlloc", [] { throw std::bad_alloc(); },
         "Unerwartete Ausnahme beim Beispiel: nicht genuegend Arbeitsspeicher"},
        {"BadLexicalCast", [] { static_cast<void>(boost::lexical_cast<int>(std::string("x"))); },
         "Unerwartete Ausnahme beim Beispiel: ein Wert hat nicht die erwartete Form"},
        {"LibraryRangeError", [] { static_cast<void>(std::string("ab").substr(5)); },
         "Unerwartete Ausnahme beim Beispiel: interner Fehler"},
        {"QualifiedNameInText", [] { throw std::invalid_argument("RuntimeController::constructDateRange(): start"); },
         "Unerwartete Ausnahme beim Beispiel: interner Fehler"},
        {"EmptyText", [] { throw std::runtime_error(""); }, "Unerwartete Ausnahme beim Beispiel: interner Fehler"},
        {"NotAStandardException", [] { throw 42; }, "Unerwartete Ausnahme unbekannter Art beim Beispiel"},
    };
    return cases;
}

using Boundary = model_test::HostFixture;

TEST_F(Boundary, EscapingExceptionIsLoggedAndGivesTheFailureValue) {
    // Every escape goes through five calls: pointer, bool, status code, string and no result at
    // all. Each body throws before its return, so the value that comes back can only be the
    // failure value.
    for (const Escape& e : escapes()) {
        SCOPED_TRACE(e.name);
        // The count of lines at the end of the round holds only if the log starts empty for each
        // case.
        ravo::host::hostLogger().clear();
        int dummy = 0;
        // The result type is spelled out because nullptr by itself has the type std::nullptr_t,
        // not int*.
        EXPECT_EQ(callAtBoundary<int*>(kOperation, nullptr,
                                       [&]() -> int* {
                                           e.raise();
                                           // Differs from the failure value, so a body that ran to
                                           // its end would show up in the comparison.
                                           return &dummy;
                                       }),
                  nullptr);
        EXPECT_FALSE(callAtBoundary(kOperation, false, [&] {
            e.raise();
            return true;
        }));
        EXPECT_EQ(callAtBoundary(kOperation, ravo::util::status::RAVO_GLOBAL_UNKNOWN,
                                 [&] {
                                     e.raise();
                                     return ravo::util::HostStatusCode{0};
                                 }),
                  610001001u);
        EXPECT_EQ(callAtBoundary(kOperation, std::string(),
                                 [&] {
                                     e.raise();
                                     return std::string("x");
                                 }),
                  "");
        bool finished = false;
        // This form has no failure value to return; the flag shows instead that the rest of the
        // body was skipped.
        callAtBoundary(kOperation, [&] {
            e.raise();
            finished = true;
        });
        EXPECT_FALSE(finished);
        // Five calls, five equal lines at level 4: each escape is logged exactly once.
        EXPECT_EQ(loggedLines(), std::vector<Line>(5, Line{4, e.line}));
    }
}

TEST_F(Boundary, ResultOfABodyThatReturnsPassesUnlogged) {
    // Here and in the next call the failure value differs from the body's result, so the check
    // proves which of the two came back.
    EXPECT_EQ(callAtBoundary(kOperation, std::string(), [] { return std::string("Wert"); }), "Wert");
    EXPECT_TRUE(callAtBoundary(kOperation, false, [] { return true; }));
    EXPECT_TRUE(loggedLines().empty());
}

TEST_F(Boundary, FailureValueComesBackWithoutALogger) {
    // The switch is global to the host double, so it must be turned on again before the test ends.
    ravo::host::setLoggerAvailable(false);
    // The return type is written out because a body that only throws would be deduced as void.
    EXPECT_FALSE(callAtBoundary(kOperation, false, []() -> bool { throw std::runtime_error("still"); }));
    ravo::host::setLoggerAvailable(true);
    EXPECT_TRUE(loggedLines().empty());
}

// ---- The getters own the host context ----

std::size_t contextsDestroyed() {
    // Counts destructor calls in the host's record. The record grows until it is cleared, so the
    // number covers everything since the last clearing.
    std::size_t n = 0;
    for (const auto& call : ravo::host::recordedCalls()) n += call == "HostContext.~HostContext()";
    return n;
}

// Needs a record without destroyed contexts at the start, since it expects first 0 and then 1. The
// getter is passed as a function pointer, from which Service is deduced.
template <typename Service>
void checkOwnership(Service* (*getter)(ravo::plugin2::iface::IHostContext*)) {
    auto* context = new ravo::host::HostContext("owned");
    // From here the service owns the context, and the test must not delete it.
    std::unique_ptr<Service> service(getter(context));
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->getHostContext(), context);
    // Checks the const overload separately from the one above.
    EXPECT_EQ(static_cast<const Service&>(*service).getHostContext(), context);
    EXPECT_EQ(contextsDestroyed(), 0u);
    service.reset();  // through the virtual destructor, as the host does
    EXPECT_EQ(contextsDestroyed(), 1u);

    // A service made for no context works and destroys nothing.
    std::unique_ptr<Service> without(getter(nullptr));
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->getHostContext(), nullptr);
    without.reset();
    // Still the one from the first service; a second count here would mean that something was
    // destroyed for the null context.
    EXPECT_EQ(contextsDestroyed(), 1u);
}

TEST_F(Boundary, ServiceOwnsItsHostContextAndDestroysItOnce) {
    {
        SCOPED_TRACE("processing information");
        checkOwnership(&ravo::plugin::createProcessingInformationService);
    }
    // Without this, the destruction counted for the first service would break the expectation of 0
    // in the second check.
    ravo::host::clearRecordedCalls();
    {
        SCOPED_TRACE("schema resolver");
        checkOwnership(&ravo::plugin::createSchemaResolverService);
    }
}

}  // namespace
