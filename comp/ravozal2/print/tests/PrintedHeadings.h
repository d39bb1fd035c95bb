#pragma once

// What a reader of a printed page takes each of its fields for: the headings
// that stand above it on the page (a heading closes those of its level and
// below; a page that goes on with a group begins with that group's headings,
// "Anlagevermögen › Grund und Boden (Fortsetzung)"), the number of its row, its
// form line and its label, read from the words of the page as pdftotext -bbox
// gives them. A group's fields after one of its sub-groups stand below the
// return to the group, a line like a page's first ("Ermittlung des Gewinns
// (Fortsetzung)"). Against the template's fields, each with the headings of its
// own groups, a print's faults are: a field under the headings of another group,
// two fields of one page that print alike under the same headings, a page
// that goes on with a group without naming it, a heading that says again
// what the reader sees as the current headings already (the same headings
// printed twice with nothing but their fields between, or a page's
// "… (Fortsetzung)" followed by its own last heading), a group's heading
// printed again after a sub-group as if it began a new section, and a group of
// single fields that a page break leaves with fewer than two fields on a page.

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace printed_headings {

inline constexpr double kPointsPerMm = 72.0 / 25.4;
// The flowing area: 10 mm from the left edge, 15 mm more on odd pages for the binding; from 33 mm below the top
// to 281 mm.
inline constexpr double kLeftMm = 10.0;
inline constexpr double kBindingMm = 15.0;
inline constexpr double kFlowTopMm = 33.0;
inline constexpr double kFlowBottomMm = 281.0;

struct Word {
    double xMin, yMin, xMax, yMax;  // points from the top left corner
    std::string text;
    [[nodiscard]] double size() const { return (yMax - yMin) / 1.164; }  // the font's ascent and descent
};

using Page = std::vector<Word>;

// A field of the template: its form ("EUER", "SE"), form line, label, and the headings below the form's that
// stand above it where every field is printed.
struct TemplateField {
    std::string form, line, label;
    std::vector<std::string> headings;
    bool repeated = false;  // a field of a repeated row
};

// What a page shows, top to bottom.
struct Item {
    enum class Kind { Heading, Chain, RowNumber, Field };
    Kind kind;
    int level = 0;     // a heading's: 1 the form's, 2 to 6 below
    std::string text;  // a heading's or a chain's text, a row's number, a field's label
    std::string line;  // a field's form line, empty where it prints none
};

// A text compared as a reader reads it: without the blanks where its lines broke.
inline std::string unbroken(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ') out += c;
    }
    return out;
}

inline std::string unescaped(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::string(entity).size(), plain);
        }
    }
    return text;
}

// The fields of a template's running data with the headings of their blocks: a block's heading, printed in the
// style of its level ("blockEbene_N_ueberschrift"), closes the headings of that level and below; the heading of a
// block that returns to its group after a sub-group ("blockFortsetzung_ueberschrift") names the group's headings.
inline std::vector<TemplateField> templateFields(const std::string& xml) {
    std::vector<TemplateField> fields;
    const std::regex tag(
        R"~(<vordruck name="([^"]*)"|<(/?)block[ >]|<statischerinhalt vorlageRef="(?:blockEbene_(\d)|(blockFortsetzung))_ueberschrift">|<textvariable varname="(block\.text|feldtext)">([^<]*)</textvariable>|<feld id="[^"]*"[^>]* zeilennummer="([^"]*)"|<(/?)mzi[ >])~");
    using Chain = std::vector<std::pair<int, std::string>>;
    std::vector<Chain> blocks;  // the headings after each open block's heading
    std::string form;
    int style = 0;  // 0: the block returns to the group of the block around it
    bool repeated = false;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) {
            form = m[1].str();
        } else if (m[0].str().rfind("</block", 0) == 0) {
            if (!blocks.empty()) blocks.pop_back();
        } else if (m[0].str().rfind("<block", 0) == 0) {
            blocks.push_back(blocks.empty() ? Chain{} : blocks.back());
        } else if (m[3].matched) {
            style = std::stoi(m[3].str());
        } else if (m[4].matched) {
            style = 0;
        } else if (m[5].matched && m[5].str() == "block.text" && !blocks.empty()) {
            if (style == 0) continue;  // the headings of the group it returns to, which it took over
            Chain& chain = blocks.back();
            chain.erase(std::remove_if(chain.begin(), chain.end(), [&](const auto& h) { return h.first >= style; }),
                        chain.end());
            chain.emplace_back(style, unescaped(m[6].str()));
        } else if (m[7].matched) {
            TemplateField field{form, m[7].str(), "", {}, repeated};
            if (!blocks.empty()) {
                for (const auto& [level, heading] : blocks.back()) {
                    if (level > 1) field.headings.push_back(heading);
                }
            }
            fields.push_back(std::move(field));
        } else if (m[0].str().rfind("<mzi", 0) == 0 || m[0].str().rfind("</mzi", 0) == 0) {
            repeated = m[8].str().empty();
        } else if (m[5].matched && !fields.empty() && fields.back().label.empty()) {
            fields.back().label = unescaped(m[6].str());
        }
    }
    return fields;
}

// The items of a page from its words. A line's kind is told by its size and where it starts in the flowing
// area: the form's heading (13 pt), the headings below it (11 pt at 0 mm, 10 pt at 3, 9.5 pt at 5, 9 pt at 7
// and 9), the headings a page goes on with and a row's number (8 pt at 0 mm and at 15), a form line (8 pt
// right of 4 mm, left of 15) and a label (8.5 pt from 15 mm); the lines of a label follow each other at the
// distance of its lines, the next field's stands further below or beside a form line.
inline std::vector<Item> pageItems(const Page& page, int pageNumber) {
    const double origin = (kLeftMm + (pageNumber % 2 == 1 ? kBindingMm : 0.0)) * kPointsPerMm;
    const auto near = [](double a, double b) { return std::fabs(a - b) < 0.2; };
    enum class Line { Heading, Chain, RowNumber, FormLine, Label };
    struct Row {
        Line kind;
        int level;
        double y, x;
        std::vector<const Word*> words;
    };
    std::vector<Row> rows;
    for (const Word& w : page) {
        if (w.yMin < kFlowTopMm * kPointsPerMm || w.yMax > kFlowBottomMm * kPointsPerMm) continue;
        const double at = (w.xMin - origin) / kPointsPerMm;
        const double size = w.size();
        int level = 0;
        Line kind = Line::Label;
        if (near(size, 13.0)) level = 1;
        if (near(size, 11.0)) level = 2;
        if (near(size, 10.0)) level = 3;
        if (near(size, 9.5)) level = 4;
        if (near(size, 9.0) && at < 120.0) level = 5;  // or 6, by where its line starts
        if (level > 0) {
            kind = Line::Heading;
        } else if (near(size, 8.0)) {
            kind = Line::Chain;  // or a form line or a row's number, by where its line starts
        } else if (!near(size, 8.5) || at < 14.7 || at > 115.0) {
            continue;
        }
        // A word belongs to the line of its kind at its height.
        auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return r.kind == kind && std::fabs(r.y - w.yMin) < 1.0 && (kind != Line::Heading || r.level == level);
        });
        if (row == rows.end()) {
            rows.push_back({kind, level, w.yMin, w.xMin, {}});
            row = rows.end() - 1;
        }
        row->x = std::min(row->x, w.xMin);
        row->words.push_back(&w);
    }
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    const auto textOf = [](Row& row) {
        std::sort(row.words.begin(), row.words.end(), [](const Word* a, const Word* b) { return a->xMin < b->xMin; });
        std::string text;
        for (const Word* w : row.words) text += (text.empty() ? "" : " ") + w->text;
        return text;
    };
    std::vector<Item> items;
    double lastLabel = -1.0;  // the top of the last line of the label read last, below 0 where none is
    double lastLine = -1.0;   // the top of the last line of the heading or chain read last
    double formLine = -1.0;   // the top of the form line read last, below 0 once its field has its label
    // A form line and the first line of its label stand side by side, at heights a little apart.
    const auto beside = [](double a, double b) { return std::fabs(a - b) < 2.0; };
    for (Row& row : rows) {
        const double at = (row.x - origin) / kPointsPerMm;
        if (row.kind == Line::Heading && row.level == 5 && std::fabs(at - 9.0) < 0.5) row.level = 6;
        if (row.kind == Line::Heading && row.level == 5 && std::fabs(at - 7.0) >= 0.5) continue;  // no heading
        if (row.kind == Line::Chain && at >= 4.0) row.kind = at < 14.7 ? Line::FormLine : Line::RowNumber;
        const std::string text = textOf(row);
        const double lineGap = row.words.front()->size() * 1.2 * 1.25;  // points; a little more than a line
        switch (row.kind) {
            case Line::Heading:
            case Line::Chain: {
                const Item::Kind kind = row.kind == Line::Heading ? Item::Kind::Heading : Item::Kind::Chain;
                if (!items.empty() && items.back().kind == kind && items.back().level == row.level &&
                    row.y - lastLine < lineGap) {
                    items.back().text += " " + text;  // a line of its own wrapped
                } else {
                    items.push_back({kind, row.level, text, ""});
                }
                lastLine = row.y;
                lastLabel = formLine = -1.0;
                break;
            }
            case Line::RowNumber:
                items.push_back({Item::Kind::RowNumber, 0, text, ""});
                lastLabel = formLine = -1.0;
                break;
            case Line::FormLine: {
                Item* field = !items.empty() && items.back().kind == Item::Kind::Field ? &items.back() : nullptr;
                if (field != nullptr && field->line.empty() && lastLabel >= 0.0 && beside(row.y, lastLabel)) {
                    field->line = text;  // beside the label read just before it
                    formLine = -1.0;
                } else {
                    items.push_back({Item::Kind::Field, 0, "", text});
                    formLine = row.y;
                    lastLabel = -1.0;
                }
                break;
            }
            case Line::Label: {
                Item* field = !items.empty() && items.back().kind == Item::Kind::Field ? &items.back() : nullptr;
                if (field != nullptr && field->text.empty() && formLine >= 0.0 && beside(row.y, formLine)) {
                    field->text = text;
                    formLine = -1.0;
                } else if (field != nullptr && lastLabel >= 0.0 && row.y > lastLabel &&
                           row.y - lastLabel < 8.5 * 1.2 * 1.04) {
                    field->text += " " + text;  // the next line of its label
                } else {
                    items.push_back({Item::Kind::Field, 0, text, ""});
                    formLine = -1.0;
                }
                lastLabel = row.y;
                break;
            }
        }
    }
    return items;
}

// The form a page's owner names ("Anlage AVSE · Beteiligte(r) 2 · Berger, Anna": "AVSE").
inline std::string formOf(const std::string& owner) {
    static const std::map<std::string, std::string> forms = {{"EÜR", "EUER"}, {"AVEÜR", "AVEUER"}, {"SZE", "SZE"},
                                                             {"SE", "SE"},    {"AVSE", "AVSE"},    {"ER", "ER"}};
    if (owner.rfind("Anlage ", 0) != 0) return "";
    const std::string name = owner.substr(7, owner.find_first_of(" ,", 7) - 7);
    const auto known = forms.find(name);
    return known == forms.end() ? "" : known->second;
}

inline std::string joinedHeadings(const std::vector<std::string>& headings) {
    std::string text;
    for (const auto& h : headings) text += (text.empty() ? "" : " › ") + h;
    return text.empty() ? "(none)" : text;
}

// The headings a line "A › B (Fortsetzung)" goes on under, into `named`; false for a line that names none.
inline bool goesOnUnder(const std::string& text, std::vector<std::string>& named) {
    const std::string suffix = " (Fortsetzung)";
    named.clear();
    if (text.size() <= suffix.size() || text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string chain = text.substr(0, text.size() - suffix.size());
    for (std::size_t from = 0;;) {
        const auto to = chain.find(" › ", from);
        named.push_back(chain.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos) break;
        from = to + std::string(" › ").size();
    }
    return true;
}

// The faults of a print, page by page, against the fields of its template; `owners` names each page's form as
// its heading or running header does. `read` counts the fields read.
inline std::vector<std::string> headingFaults(const std::vector<Page>& pages, const std::vector<std::string>& owners,
                                              const std::vector<TemplateField>& fields, std::size_t* read = nullptr) {
    std::map<std::pair<std::string, std::string>, std::vector<const TemplateField*>> byLabel;  // form, label
    for (const TemplateField& f : fields) byLabel[{f.form, unbroken(f.label)}].push_back(&f);
    std::vector<std::string> faults;
    const std::string suffix = " (Fortsetzung)";
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string where = "page " + std::to_string(p + 1) + ": ";
        const std::string form = p < owners.size() ? formOf(owners[p]) : "";
        const std::vector<Item> items = pageItems(pages[p], static_cast<int>(p) + 1);
        std::vector<std::string> headings;  // those below the form's standing above, in their order
        std::string row;                    // the number of the repeated row read last
        std::set<std::string> seen;         // the fields of the page as they print
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            switch (item.kind) {
                case Item::Kind::Chain: {
                    std::vector<std::string> named;
                    if (!goesOnUnder(item.text, named)) {
                        faults.push_back(where + "\"" + item.text + "\" names no headings it goes on under");
                        break;
                    }
                    // Below the page's top: the return to a group open above it, after one of its sub-groups.
                    if (i != 0 && named == headings) {
                        faults.push_back(where + "\"" + item.text + "\" repeats the headings \"" +
                                         joinedHeadings(headings) + "\" that stand above it");
                    } else if (i != 0 && (named.size() >= headings.size() ||
                                          !std::equal(named.begin(), named.end(), headings.begin()))) {
                        faults.push_back(where + "\"" + item.text + "\" returns to no group open above it, below \"" +
                                         joinedHeadings(headings) + "\"");
                    }
                    if (i != 0) row.clear();
                    headings = std::move(named);
                    break;
                }
                case Item::Kind::Heading: {
                    if (i == 0 && item.level > 2) {
                        faults.push_back(where + "goes on with a group without its headings, beginning with \"" +
                                         item.text + "\"");
                    }
                    const std::vector<std::string> before = headings;
                    headings.resize(std::min<std::size_t>(headings.size(), item.level > 1 ? item.level - 2 : 0));
                    if (item.level > 1) headings.push_back(item.text);
                    // A group's heading printed again after one of its sub-groups reads as a new section.
                    const std::size_t at = item.level > 1 ? static_cast<std::size_t>(item.level - 2) : 0;
                    if (item.level > 1 && at + 1 < before.size() && before[at] == item.text) {
                        faults.push_back(where + "\"" + item.text + "\" after its sub-group \"" + before[at + 1] +
                                         "\" reads as a new section, not as the return to its group");
                    }
                    // Only fields stand between the headings the reader sees and this one, which says them again.
                    if (item.level > 1 && i != 0 && headings == before) {
                        faults.push_back(where + "\"" + item.text + "\" repeats the headings \"" +
                                         joinedHeadings(headings) + "\" that stand above it" +
                                         (items[i - 1].kind == Item::Kind::Chain ? ", right below them" : ""));
                    }
                    row.clear();
                    break;
                }
                case Item::Kind::RowNumber:
                    if (i == 0) {
                        faults.push_back(where + "goes on with a group without its headings, beginning with \"" +
                                         item.text + "\"");
                    }
                    row = item.text.substr(0, item.text.find(suffix));
                    break;
                case Item::Kind::Field: {
                    if (read != nullptr) ++*read;
                    const std::string printed = (item.line.empty() ? "" : item.line + " ") + item.text;
                    if (i == 0) {
                        faults.push_back(where + "goes on with a group without its headings, beginning with \"" +
                                         printed + "\"");
                    }
                    const auto known = byLabel.find({form, unbroken(item.text)});
                    if (known == byLabel.end()) {
                        faults.push_back(where + "\"" + printed + "\" is no field of the form " + form);
                        break;
                    }
                    std::vector<std::string> seenHeadings;
                    for (const auto& h : headings) seenHeadings.push_back(unbroken(h));
                    const TemplateField* group = nullptr;
                    bool ownGroup = false;
                    for (const TemplateField* f : known->second) {
                        if (!item.line.empty() && f->line != item.line) continue;
                        group = f;
                        std::vector<std::string> own;
                        for (const auto& h : f->headings) own.push_back(unbroken(h));
                        if (own == seenHeadings) ownGroup = true;
                    }
                    if (group == nullptr) {
                        faults.push_back(where + "\"" + printed + "\" is no field of the form " + form);
                    } else if (!ownGroup) {
                        faults.push_back(where + "\"" + printed + "\" stands under \"" + joinedHeadings(headings) +
                                         "\", its group is \"" + joinedHeadings(group->headings) + "\"");
                    }
                    std::string key;
                    for (const auto& h : seenHeadings) key += h + "\n";
                    key += row + "\n" + unbroken(item.text);
                    if (!seen.insert(key).second) {
                        faults.push_back(where + "two fields print as \"" + printed + "\" under \"" +
                                         joinedHeadings(headings) + "\"" + (row.empty() ? "" : " in " + row));
                    }
                    break;
                }
            }
        }
    }
    return faults;
}

// The groups of single fields (a block's fields one after another, none of a repeated row) that a page break
// leaves with fewer than two fields on a page: read at the foot of each page, the single fields after its last
// heading, row number or field of a repeated row, and at the top of the next, below the headings it goes on
// under where they are those at the foot, the single fields before anything else.
inline std::vector<std::string> groupBreakFaults(const std::vector<Page>& pages, const std::vector<std::string>& owners,
                                                 const std::vector<TemplateField>& fields) {
    std::map<std::pair<std::string, std::string>, std::vector<const TemplateField*>> byLabel;  // form, label
    for (const TemplateField& f : fields) byLabel[{f.form, unbroken(f.label)}].push_back(&f);
    // A field read on a page of the form is single where the template has it outside repeated rows.
    const auto single = [&](const std::string& form, const Item& item) {
        if (item.kind != Item::Kind::Field) return false;
        const auto known = byLabel.find({form, unbroken(item.text)});
        if (known == byLabel.end()) return false;
        return std::any_of(known->second.begin(), known->second.end(), [&](const TemplateField* f) {
            return !f->repeated && (item.line.empty() || f->line == item.line);
        });
    };
    std::vector<std::string> faults;
    for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
        const std::string form = p < owners.size() ? formOf(owners[p]) : "";
        const std::string nextForm = p + 1 < owners.size() ? formOf(owners[p + 1]) : "";
        const std::vector<Item> items = pageItems(pages[p], static_cast<int>(p) + 1);
        const std::vector<Item> next = pageItems(pages[p + 1], static_cast<int>(p) + 2);
        // The headings at the page's foot, and its last single fields.
        std::vector<std::string> headings;
        std::size_t foot = 0;
        std::string last;
        for (const Item& item : items) {
            std::vector<std::string> named;
            if (item.kind == Item::Kind::Chain && goesOnUnder(item.text, named)) headings = named;
            if (item.kind == Item::Kind::Heading && item.level > 1) {
                headings.resize(std::min<std::size_t>(headings.size(), static_cast<std::size_t>(item.level - 2)));
                headings.push_back(item.text);
            }
            foot = single(form, item) ? foot + 1 : 0;
            if (foot > 0) last = item.text;
        }
        std::vector<std::string> named;
        if (foot == 0 || next.empty() || nextForm != form || next.front().kind != Item::Kind::Chain ||
            !goesOnUnder(next.front().text, named) || named != headings) {
            continue;
        }
        std::size_t top = 0;
        while (top + 1 < next.size() && single(form, next[top + 1])) ++top;
        if (top == 0 || (foot >= 2 && top >= 2)) continue;
        faults.push_back("page " + std::to_string(p + 1) + ": the group \"" + joinedHeadings(headings) + "\" breaks with " +
                         std::to_string(foot) + " field(s) at the page's foot (the last \"" + last + "\") and " +
                         std::to_string(top) + " at the top of the next (the first \"" + next[1].text + "\")");
    }
    return faults;
}

}  // namespace printed_headings
