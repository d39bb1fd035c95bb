// euer2016: a command-line host for the EÜR 2016 module. It loads the module
// with the stand-in host library exactly as the host would. Today it offers
// `info`: the module's versions, its service registrations (and whether each
// getter is exported), its plug-in types and the calls it made on the host.
//
// Output: text for people by default; with --json one JSON document on stdout.
// Exit status: 0 success (or hints only), 1 errors found, 2 any other status,
// an unreadable file or bad usage (with a message on stderr).

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/ModuleLoader.h"
#include "ravo/host/StandInHost.h"

namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_USAGE = 2;

struct CommonOptions {
    std::string modulePath;
    std::string hostProfile;
    bool json = false;
    bool log = false;
};

std::string defaultModulePath() {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) return RAVO_DEFAULT_MODULE_NAME;
    self[n] = '\0';
    const std::filesystem::path exe(self);
    return (exe.parent_path().parent_path() / "lib" / RAVO_DEFAULT_MODULE_NAME).string();
}

nlohmann::json logJson() {
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& line : ravo::host::hostLogger().lines()) {
        lines.push_back({{"level", line.level}, {"text", line.text}});
    }
    return lines;
}

int runInfo(const CommonOptions& opt) {
    ravo::host::LoadedModule module(opt.modulePath);
    ravo::host::Registry registry;
    module.initialize(registry);
    const std::vector<std::int32_t> types = module.types();

    if (opt.json) {
        nlohmann::json doc;
        doc["module"] = opt.modulePath;
        const auto& v = registry.announcedVersions;
        doc["versions"] = {{"product", v.size() > 0 ? v[0] : ""},
                           {"file", v.size() > 1 ? v[1] : ""},
                           {"interface", v.size() > 2 ? v[2] : ""}};
        nlohmann::json regs = nlohmann::json::array();
        for (const auto& r : registry.registrations) {
            regs.push_back({{"kind", r.kind},
                            {"getter", r.getterName},
                            {"getterExported", module.symbol(r.getterName) != nullptr},
                            {"dataTypeId", r.dataTypeId},
                            {"properties", r.properties}});
        }
        doc["registrations"] = regs;
        doc["types"] = types;
        doc["hostCalls"] = ravo::host::recordedCalls();
        if (opt.log) doc["log"] = logJson();
        std::cout << doc.dump(2) << "\n";
        return EXIT_OK;
    }

    std::cout << "Module: " << opt.modulePath << "\n";
    const char* labels[] = {"Product version", "File version", "Interface version"};
    for (std::size_t i = 0; i < registry.announcedVersions.size() && i < 3; ++i) {
        std::cout << labels[i] << ": " << registry.announcedVersions[i] << "\n";
    }
    for (const auto& r : registry.registrations) {
        std::cout << "Service kind " << r.kind << ": " << r.getterName << " (" << r.dataTypeId << ")"
                  << (module.symbol(r.getterName) ? "" : " [getter not exported yet]") << "\n";
        for (const auto& [key, value] : r.properties) std::cout << "  " << key << " = " << value << "\n";
    }
    std::cout << "Plug-in types:";
    for (const auto t : types) std::cout << " " << t;
    std::cout << "\n";
    if (opt.log) {
        std::cout << "Host calls:\n";
        for (const auto& call : ravo::host::recordedCalls()) std::cout << "  " << call << "\n";
        for (const auto& line : ravo::host::hostLogger().lines()) {
            std::cout << "[" << line.level << "] " << line.text << "\n";
        }
    }
    return EXIT_OK;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"euer2016: runs the EUER 2016 module through the stand-in host"};
    app.require_subcommand(1);
    CommonOptions opt;
    opt.modulePath = defaultModulePath();
    app.add_option("--module", opt.modulePath, "Path of the module to load")->capture_default_str();
    app.add_option("--host", opt.hostProfile, "Host profile (JSON) with the host's answers");
    app.add_flag("--json", opt.json, "Write one JSON document on stdout");
    app.add_flag("--log", opt.log, "Include the host log lines");

    CLI::App* info = app.add_subcommand("info", "Versions, service registrations and plug-in types of the module");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return EXIT_USAGE;
    }

    try {
        if (!opt.hostProfile.empty()) ravo::host::setActiveProfile(ravo::host::HostProfile::fromFile(opt.hostProfile));
        if (info->parsed()) return runInfo(opt);
    } catch (const std::exception& e) {
        std::cerr << "euer2016: " << e.what() << "\n";
        return EXIT_USAGE;
    }
    return EXIT_USAGE;
}
