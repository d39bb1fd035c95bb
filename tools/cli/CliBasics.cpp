/*
 * Maps the module's status codes to names and exit statuses.
 */
#include "CliBasics.h"

#include "util/StatusCodes.h"

namespace ravo::cli {

std::string statusName(std::uint32_t status) { return ravo::util::errorCodeName(static_cast<std::int32_t>(status)); }

int exitStatusOf(std::uint32_t status) {
    if (status == STATUS_OK || status == STATUS_HINTS) return EXIT_OK;
    if (status == STATUS_ERRORS) return EXIT_ERRORS;
    // Any other code lands here; runDeclaration recognises a failed process step by this value.
    return EXIT_USAGE;
}

}  // namespace ravo::cli
