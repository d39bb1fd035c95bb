/*
 * Asks the module's select-list service for one field and reports the answer on standard output,
 * either as it came or as JSON with the lists picked out by regular expressions. A status other
 * than STATUS_OK still prints that report, then adds a line on standard error and makes the exit
 * code EXIT_USAGE.
 */
#include "SelectList.h"

#include <iostream>
#include <regex>

#include "Commands.h"
#include "FieldTable.h"
#include "JsonReport.h"
#include "Session.h"
#include "TextReport.h"
#include "ravo/plugin2/iface/ISelectListService.h"

namespace ravo::cli {

namespace {

std::string unescapeXml(std::string text) {
    // "&amp;" has to come last: "&amp;lt;" stands for the text "&lt;", and replacing the ampersand
    // first would turn it into "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        // The search goes on behind the character just put in, so a new "&" is not read again:
        // "&amp;amp;" becomes "&amp;" and stays so.
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::char_traits<char>::length(entity), plain);
        }
    }
    return text;
}

}  // namespace

std::string noListText(const std::string& field) {
    // The empty field is answered first because front() needs at least one character. A path is
    // answered before the field table is asked.
    if (field.empty()) return "no field of this data type has a select list";
    if (field.front() == '/') return "no select list for field \"" + field + "\"";
    if (findField(field) == nullptr) return "the data type has no field \"" + field + "\"";
    return "field \"" + field + "\" has no select list";
}

nlohmann::ordered_json selectListsJson(const std::string& answer) {
    // "[^]" also matches line breaks, and the lazy "*?" stops at the first closing tag, so two
    // lists in a row give two matches, not one.
    static const std::regex liste(R"(<AuswahlListe>([^]*?)</AuswahlListe>)");
    // Group 1 is the element's name, which \1 demands again in the closing tag; group 3 is its
    // text. For "<ListenElement/>" group 3 takes no part and reads as empty, so the list gets the
    // value "".
    static const std::regex element(R"(<(Feldkennung|ListenElement)(/>|>([^<]*)</\1>))");
    nlohmann::ordered_json lists = nlohmann::ordered_json::array();
    for (auto it = std::sregex_iterator(answer.begin(), answer.end(), liste); it != std::sregex_iterator(); ++it) {
        // The inner iterator points into this string, so it needs a name and must outlive the
        // loop; a temporary would be gone after the first statement.
        const std::string body = (*it)[1].str();
        nlohmann::ordered_json entry;
        entry["field"] = "";
        entry["values"] = nlohmann::ordered_json::array();
        for (auto e = std::sregex_iterator(body.begin(), body.end(), element); e != std::sregex_iterator(); ++e) {
            const std::string text = unescapeXml((*e)[3].str());
            if ((*e)[1] == "Feldkennung") {
                entry["field"] = text;
            } else {
                entry["values"].push_back(text);
            }
        }
        lists.push_back(entry);
    }
    return lists;
}

int runSelectList(const Options& opt) {
    Session session(opt.modulePath);
    std::string answer;
    std::uint32_t status = 0;
    {
        // The inner block ends the service's life before anything is reported, while the session
        // that holds its module is still there.
        const auto service =
            createService<ravo::plugin2::iface::ISelectListService>(session, KIND_SELECT_LIST, "select-list");
        status = service->getSelectList(opt.argument, answer);
    }
    if (opt.json) {
        nlohmann::ordered_json doc;
        doc["field"] = opt.argument;
        doc["status"] = status;
        doc["statusName"] = statusName(status);
        doc["lists"] = selectListsJson(answer);
        doc["answer"] = answer;
        doc["log"] = opt.log ? nlohmann::ordered_json(logJson()) : nlohmann::ordered_json::array();
        if (status != STATUS_OK) doc["note"] = noListText(opt.argument);  // added later
        std::cout << doc.dump(2) << "\n";
    } else {
        std::cout << answer;
        if (!answer.empty()) std::cout << "\n";
        if (opt.log) writeLogText(std::cerr);
    }
    if (status != STATUS_OK) {
        const std::string detail = lastErrorLine();
        // Written with --json too; standard output still holds just the one document.
        std::cerr << "euer2016: " << noListText(opt.argument) << ": status " << status << " ("
                  << statusName(status) << ")" << (detail.empty() ? "" : ": " + detail) << "\n";
        return EXIT_USAGE;
    }
    return EXIT_OK;
}

}  // namespace ravo::cli
