#include "ModuleFilledFields.h"

#include <algorithm>
#include <string_view>

#include "FieldTable.h"

namespace ravo::cli {

namespace {

// The module's log line on such a field, around the field's path.
constexpr std::string_view kBefore = "Nutzdaten enthalten das Feld \"";
constexpr std::string_view kAfter = "\" mit dem Eingefuegt-Kennzeichen \"J\" oder \"P\"";

// The field of the TeleNummer, which every data block written by write holds.
constexpr std::string_view kTeleNummerField = "0100070";

// "6000027 \"Steuernummer\"", or the bare name of a field without a label.
std::string fieldCalled(const std::string& name) {
    const FieldInfo* const field = findField(name);
    if (field == nullptr || *field->label == '\0') return name;
    return name + " \"" + field->label + "\"";
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += i + 1 == fields.size() ? " and " : ", ";
        out += fieldCalled(fields[i]);
    }
    return out;
}

}  // namespace

std::vector<std::string> moduleFilledFieldsLogged(const std::vector<std::string>& logTexts) {
    std::vector<std::string> names;
    for (const std::string_view text : logTexts) {
        if (!text.starts_with(kBefore) || !text.ends_with(kAfter)) continue;
        const std::string_view path = text.substr(kBefore.size(), text.size() - kBefore.size() - kAfter.size());
        const std::size_t slash = path.rfind('/');
        std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

std::string moduleFilledFieldsNote(const std::string& path, const std::string& form,
                                   const std::vector<std::string>& fields) {
    if (fields.empty()) return {};
    const bool several = fields.size() > 1;
    const std::string held = "the declaration \"" + path + "\" holds the field" + (several ? "s " : " ") +
                             listed(fields) + ", which the module fills in itself";
    const bool writtenBlock =
        form == "reduced" && std::find(fields.begin(), fields.end(), kTeleNummerField) != fields.end();
    if (writtenBlock) {
        return held + ", as a data block written by write does; the module takes no such block as a declaration";
    }
    return held + ": leave " + (several ? "them" : "it") + " out of the declaration";
}

}  // namespace ravo::cli
