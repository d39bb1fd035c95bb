// info and schema: what the module announces and the schemas it carries.
#include <zlib.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "JsonReport.h"
#include "JsonText.h"
#include "RefusalJson.h"
#include "Session.h"
#include "TextReport.h"
#include "ravo/plugin2/iface/ISchemaResolverService.h"

namespace ravo::cli {

namespace {

// ISO-8859-1 bytes as UTF-8 text.
std::string latin1ToUtf8(const std::string& bytes) {
    // Bytes from 0x80 on take two bytes in UTF-8, so the reserved size is a lower bound and the
    // text may still grow.
    std::string out;
    out.reserve(bytes.size());
    for (const unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // The code point equals the byte, so its top two bits go into the lead byte and its
            // low six into the second: 0xE4 (ä) becomes 0xC3 0xA4. Every input byte maps to valid
            // UTF-8, which the JSON library's dump needs, as it throws on anything else.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Unpacks a zlib stream in one call. The caller must know the inflated size beforehand, because
// the buffer is made to exactly that size and does not grow.
std::string inflate(const std::string& name, const std::uint8_t* data, std::uint64_t compressedSize,
                    std::uint64_t inflatedSize) {
    std::string text(inflatedSize, '\0');
    // Goes in as the room in the buffer and comes back as the number of bytes written.
    uLongf length = static_cast<uLongf>(inflatedSize);
    const int rc =
        ::uncompress(reinterpret_cast<Bytef*>(text.data()), &length, data, static_cast<uLong>(compressedSize));
    // Both tests are needed: a stream longer than stated fails in zlib for want of room, while a
    // shorter one succeeds and shows only in the length.
    if (rc != Z_OK || length != inflatedSize) {
        throw UsageError("schema \"" + name + "\" does not inflate to its stated size of " +
                         std::to_string(inflatedSize) + " bytes");
    }
    return text;
}

// Without a name: the main and the second schema name and the version.
int listSchemas(const Options& opt, const ravo::plugin2::iface::ISchemaResolverService& resolver) {
    std::string mainName, secondName;
    // The returned flags, not the strings, decide whether a name exists, so a missing name becomes
    // null in JSON and "(none)" in the text.
    const bool hasMain = resolver.getMainSchemaName(mainName);
    const bool hasSecond = resolver.getSecondSchemaName(secondName);
    const std::string version = resolver.getSchemaVersion();
    if (opt.json) {
        nlohmann::ordered_json doc;
        doc["mainSchema"] = hasMain ? nlohmann::ordered_json(mainName) : nlohmann::ordered_json(nullptr);
        doc["secondSchema"] = hasSecond ? nlohmann::ordered_json(secondName) : nlohmann::ordered_json(nullptr);
        doc["version"] = version;
        std::cout << doc.dump(2) << "\n";
        return EXIT_OK;
    }
    std::cout << "Main schema: " << (hasMain ? mainName : "(none)") << "\n";
    std::cout << "Second schema: " << (hasSecond ? secondName : "(none)") << "\n";
    std::cout << "Schema version: " << version << "\n";
    return EXIT_OK;
}

}  // namespace

// Loads the module through a Session and reports what its registry recorded, as one JSON document
// or as lines of text. The types are asked for before anything is printed, so an exception up to
// then leaves stdout empty.
int runInfo(const Options& opt) {
    Session session(opt.modulePath);
    const auto& module = session.module;
    const auto& registry = session.registry;
    const std::vector<std::int32_t> types = session.module.types();

    if (opt.json) {
        nlohmann::json doc;
        doc["module"] = opt.modulePath;
        const auto& v = registry.announcedVersions;
        // The versions are told apart by position alone: product, file, interface. One that was
        // not announced is given as an empty string here, while the text form leaves its line out.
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
        // Read after the module is loaded and its types are asked for, so that calls recorded
        // during those steps are included.
        doc["hostCalls"] = ravo::host::recordedCalls();
        if (opt.log) doc["log"] = logJson();
        std::cout << doc.dump(2) << "\n";
        return EXIT_OK;
    }

    std::cout << "Module: " << opt.modulePath << "\n";
    const char* labels[] = {"Product version", "File version", "Interface version"};
    // Bounded by both the announced versions and the three labels, so a further version is not
    // printed and a shorter list is not overrun.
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
    if (opt.log) writeLogText(std::cout);
    return EXIT_OK;
}

// Joins the command's own version with those of the module. Both output forms carry the same text,
// which JSON wraps as a single answer.
int runVersion(const Options& opt) {
    const std::string command = std::string("euer2016 ") + RAVO_CLI_VERSION + "\n";
    // Without --json the command's version stands even when the module cannot be loaded.
    if (!opt.json) std::cout << command << std::flush;
    // With --json nothing has been written yet, so a module that fails to load leaves no half
    // answer on stdout.
    Session session(opt.modulePath);
    const auto& v = session.registry.announcedVersions;
    const char* labels[] = {"product version", "file version", "interface version"};
    std::string module = "module " + opt.modulePath;
    for (std::size_t i = 0; i < v.size() && i < 3; ++i) {
        // The first version follows a colon and later ones a semicolon, as in "module m.so:
        // product version 1; file version 2"; with none announced the line ends after the path.
        module += (i == 0 ? ": " : "; ") + std::string(labels[i]) + " " + v[i];
    }
    module += "\n";
    if (opt.json) {
        std::cout << jsonText(textAnswerJson("version", command + module), 2) << "\n";
    } else {
        std::cout << module;
    }
    return EXIT_OK;
}

// Without an argument lists the schema names; with one, fetches that schema, inflates it and
// writes it out. The result code, text and sizes are declared outside the inner block because they
// are used after the service is gone.
int runSchema(const Options& opt) {
    Session session(opt.modulePath);
    int rc = EXIT_OK;
    std::string text;
    std::uint64_t inflatedSize = 0, compressedSize = 0;
    {
        const auto resolver = createService<ravo::plugin2::iface::ISchemaResolverService>(session, KIND_SCHEMA_RESOLVER,
                                                                                          "schema-resolver");
        if (opt.argument.empty()) {
            rc = listSchemas(opt, *resolver);
        } else {
            const std::uint8_t* data = nullptr;
            if (!resolver->resolveSchema(opt.argument, data, inflatedSize, compressedSize)) {
                throw UsageError("schema \"" + opt.argument + "\" is not known to the module's schema resolver");
            }
            // Inflated while the service still exists, so that text is a copy of its own and the
            // data pointer is not needed after the block.
            text = inflate(opt.argument, data, compressedSize, inflatedSize);
        }
    }  // the service and its host context are gone before the log is shown

    if (opt.argument.empty()) {
        if (opt.log && !opt.json) writeLogText(std::cout);
        return rc;
    }
    if (opt.json) {
        nlohmann::ordered_json doc;
        doc["name"] = opt.argument;
        // Counts the bytes of the ISO-8859-1 schema, so the UTF-8 "text" member is longer than
        // this when the schema holds characters such as umlauts.
        doc["size"] = inflatedSize;
        doc["compressedSize"] = compressedSize;
        doc["text"] = latin1ToUtf8(text);  // the schemas are ISO-8859-1 documents
        if (opt.log) {
            doc["hostCalls"] = ravo::host::recordedCalls();
            doc["log"] = logJson();
        }
        std::cout << doc.dump(2) << "\n";
        return EXIT_OK;
    }
    // The text as the module carries it, byte for byte; the log goes to
    // stderr so that stdout stays the schema file.
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (opt.log) writeLogText(std::cerr);
    return EXIT_OK;
}

}  // namespace ravo::cli
