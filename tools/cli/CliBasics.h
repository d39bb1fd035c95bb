// What every part of the command-line host shares: its exit statuses, the
// status codes and service kinds it tells apart, and the failure that ends a
// run with exit status 2.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace ravo::cli {

constexpr int EXIT_OK = 0;
constexpr int EXIT_ERRORS = 1;
constexpr int EXIT_USAGE = 2;

// Service kinds of the registrations.
constexpr std::int32_t KIND_SELECT_LIST = 1;
constexpr std::int32_t KIND_DATA_PROCESSING = 2;
constexpr std::int32_t KIND_PROCESSING_INFORMATION = 4;
constexpr std::int32_t KIND_SCHEMA_RESOLVER = 7;

// Status codes the exit status tells apart.
constexpr std::uint32_t STATUS_OK = 0;
constexpr std::uint32_t STATUS_ERRORS = 610001002;
constexpr std::uint32_t STATUS_HINTS = 610001003;

// A failure that ends the run with exit status 2 and the message on stderr,
// and the step it refuses: "usage" (the command line, the host profile),
// "read" (a declaration refused before the module reads it) or "output"
// (an -o that cannot take the output, refused before the declaration is
// read). With --json the document's failure names the step.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& what, std::string step = "usage")
        : std::runtime_error(what), step_(std::move(step)) {}
    [[nodiscard]] const std::string& step() const noexcept { return step_; }

private:
    std::string step_;
};

// A fault of an option: a value it does not take, or an option that is
// missing or needs another. Bad usage, whose message points to the help.
class OptionError : public UsageError {
public:
    using UsageError::UsageError;
};

std::string statusName(std::uint32_t status);

int exitStatusOf(std::uint32_t status);

}  // namespace ravo::cli
