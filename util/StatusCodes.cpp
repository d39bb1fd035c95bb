/*
 * Turns numeric status codes into their names by binary search in a constant table built from an
 * include file. The compiler checks the table's order, on which the search depends, and a code
 * without an entry yields one fixed text.
 */
#include "util/StatusCodes.h"

#include <algorithm>
#include <iterator>

namespace ravo::util {
namespace {

struct CodeName {
    std::uint32_t code;
    const char* name;
};

constexpr CodeName kNames[] = {
#include "util/StatusCodeTable.inc"
};

constexpr const char* kUnknown = "UNKNOWN_ERROR_CODE";

static_assert(std::is_sorted(std::begin(kNames), std::end(kNames),
                             [](const CodeName& a, const CodeName& b) { return a.code < b.code; }));

}  // namespace

const char* errorCodeName(std::int32_t code) noexcept {
    if (code < 0) return kUnknown;
    const auto key = static_cast<std::uint32_t>(code);
    const auto it = std::lower_bound(std::begin(kNames), std::end(kNames), key,
                                     [](const CodeName& e, std::uint32_t k) { return e.code < k; });
    // lower_bound returns the first entry not below the key, which may belong to a larger code.
    if (it == std::end(kNames) || it->code != key) return kUnknown;
    return it->name;
}

void writeErrorCodeName(std::ostream& out, std::int32_t code) { out << errorCodeName(code); }

std::size_t errorCodeNameCount() noexcept { return std::size(kNames); }

}  // namespace ravo::util
