// What every part of the command-line host shares: its exit statuses, the
// status codes and service kinds it tells apart, and the failure that ends a
// run with exit status 2.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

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

// A failure that ends the run with exit status 2 and the message on stderr.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string statusName(std::uint32_t status);

int exitStatusOf(std::uint32_t status);

}  // namespace ravo::cli
