/*
 * Builds the JSON documents of runs that checked no declaration. A refusal of check, write or
 * print goes through declarationJson as a run that holds only its failure; the other refusals and
 * the text answers start from the same three members and add their own.
 */
#include "RefusalJson.h"

#include "JsonReport.h"
#include "util/StatusCodes.h"

namespace ravo::cli {

std::uint32_t refusalStatus(std::string_view step) {
    return step == "read" || step == "output" ? ravo::util::status::RAVO_IO_FEHLER
                                              : ravo::util::status::RAVO_GLOBAL_UNKNOWN;
}

namespace {

// The members of a document that checked no declaration.
nlohmann::ordered_json uncheckedJson(std::uint32_t status) {
    nlohmann::ordered_json doc;
    doc["status"] = status;
    doc["statusName"] = statusName(status);
    doc["checked"] = false;
    return doc;
}

}  // namespace

nlohmann::ordered_json refusalJson(const Options& opt, std::string_view subcommand, const std::string& step,
                                   const std::string& reason) {
    const std::uint32_t status = refusalStatus(step);
    if (subcommand == "check" || subcommand == "write" || subcommand == "print") {
        // Only the status, the step and the reason are set; the other members keep their defaults,
        // so the run carries no results.
        DeclarationRun run;
        run.status = status;
        run.failedStep = step;
        run.failure = reason;
        const Finish finish = subcommand == "check" ? Finish::Report
                              : subcommand == "write" ? Finish::Write
                                                      : Finish::Print;
        return declarationJson(opt, finish, run);
    }
    nlohmann::ordered_json doc = uncheckedJson(status);
    // Each inner pair starts with a string, so the JSON library makes an object of the list, not
    // an array: {"step": "usage", "reason": "..."}.
    doc["failure"] = {{"step", step}, {"reason", reason}};
    return doc;
}

nlohmann::ordered_json textAnswerJson(const char* member, const std::string& text) {
    nlohmann::ordered_json doc = uncheckedJson(STATUS_OK);
    doc[member] = text;
    return doc;
}

}  // namespace ravo::cli
