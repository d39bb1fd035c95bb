// The layout of printed declarations, read back with pdftotext -bbox and, for
// what is drawn, pdftocairo -svg: no two words overlap, no rule or box edge
// runs through a word, no page is empty or ended by a heading, and no word
// runs out of its column (the small Kennzahl value stays under its Kennzahl,
// labels stay left of the Kennzahl column, nothing reaches past the flowing
// area's edges, and the header and footer start where the flowing area starts,
// on odd and even pages alike). Printed are the example declarations, the sole
// trader's with every variant of the first page's header, a partnership of
// three with two or three rows in every repeated group, a few declarations as
// clients give them, and a large generated one with every field of the forms,
// long texts and the widest amounts, for twelve participants; beside them the
// sole trader's with taxpayer's names of up to 999 characters, whole in every
// page's header, and a partnership of two whose long descriptions stand across
// the body.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "PrintTestSupport.h"
#include "PrintedHeadings.h"
#include "comp/ravozal2/print/PrintOperation.h"
#include "host/print2/tests/PrintTestSupport.h"
#include "io/ErklaerungssteuerReader.h"
#include "ravo/host/HostObjects.h"
#include "ravo/print2/HaruPdfCreator.h"

using namespace print_test;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// The flowing area: 10 mm from the left edge, 15 mm more on odd pages for the binding, 175 mm wide.
constexpr double kLeft = 10.0;
constexpr double kBinding = 15.0;
constexpr double kFlowWidth = 175.0;
constexpr double kTolerance = 0.3;  // points
constexpr double kFlowTop = 33.0;   // mm: above it the header, below it the flowing area
constexpr double kFlowBottom = 281.0;  // mm: below it the footer

using printed_headings::Page;
using printed_headings::Word;

using printtest::fileText;

// The words of each page of a PDF file with their boxes, in points from the top left corner.
std::vector<Page> wordBoxes(const std::string& pdf) {
    const std::string html = pdf + ".bbox.html";
    const std::string command = "pdftotext -bbox -enc UTF-8 '" + pdf + "' '" + html + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string text = fileText(html);
    std::remove(html.c_str());
    std::vector<Page> pages;
    const std::regex page("<page ");
    const std::regex word(
        R"~(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)~");
    std::size_t at = 0;
    for (;;) {
        const auto start = text.find("<page ", at);
        if (start == std::string::npos) break;
        const auto end = text.find("</page>", start);
        const std::string body = text.substr(start, end - start);
        Page words;
        for (auto it = std::sregex_iterator(body.begin(), body.end(), word); it != std::sregex_iterator(); ++it) {
            words.push_back(
                {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5].str()});
        }
        pages.push_back(std::move(words));
        at = end;
    }
    return pages;
}

// A straight piece of a drawn rule or box edge, in points from the top left corner.
struct Stroke {
    double x1, y1, x2, y2;
};

// The rules and box edges of the first pages of a PDF file (up to `last`), read from its drawing as pdftocairo
// writes it as SVG: every stroked path (glyphs are filled, not stroked) taken apart into its straight pieces.
std::vector<std::vector<Stroke>> strokes(const std::string& pdf, std::size_t last) {
    const std::string svg = pdf + ".svg";
    const std::string command =
        "pdftocairo -svg -l " + std::to_string(last) + " '" + pdf + "' '" + svg + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string text = fileText(svg);
    std::remove(svg.c_str());
    std::vector<std::string> bodies;
    for (std::size_t at = text.find("<page>"); at != std::string::npos;) {
        const auto next = text.find("<page>", at + 1);
        bodies.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    if (bodies.empty()) bodies.push_back(text);
    // The value of an attribute of the element that starts at `at`.
    const auto attribute = [](const std::string& body, std::size_t at, const std::string& name) {
        const auto end = body.find('>', at);
        const auto start = body.find(" " + name + "=\"", at);
        if (start == std::string::npos || start > end) return std::string();
        const auto from = start + name.size() + 3;
        return body.substr(from, body.find('"', from) - from);
    };
    std::vector<std::vector<Stroke>> pages;
    for (const std::string& body : bodies) {
        std::vector<Stroke> found;
        for (auto at = body.find("<path style=\"fill:none;"); at != std::string::npos;
             at = body.find("<path style=\"fill:none;", at + 1)) {
            double m[6] = {};
            std::string matrix = attribute(body, at, "transform");
            if (matrix.rfind("matrix(", 0) != 0) continue;
            std::replace(matrix.begin(), matrix.end(), ',', ' ');
            std::istringstream values(matrix.substr(7));
            for (double& v : m) values >> v;
            std::istringstream d(attribute(body, at, "d"));
            std::string op;
            std::vector<std::pair<double, double>> points;
            const auto flush = [&](bool close) {
                if (close && points.size() > 2) points.push_back(points.front());
                for (std::size_t i = 1; i < points.size(); ++i) {
                    const auto& [ax, ay] = points[i - 1];
                    const auto& [bx, by] = points[i];
                    found.push_back({m[0] * ax + m[2] * ay + m[4], m[1] * ax + m[3] * ay + m[5],
                                     m[0] * bx + m[2] * by + m[4], m[1] * bx + m[3] * by + m[5]});
                }
                points.clear();
            };
            while (d >> op) {
                if (op == "Z") {
                    flush(true);
                } else if (op == "M" || op == "L") {
                    if (op == "M") flush(false);
                    double x = 0.0;
                    double y = 0.0;
                    d >> x >> y;
                    points.emplace_back(x, y);
                }
            }
            flush(false);
        }
        pages.push_back(std::move(found));
    }
    return pages;
}

std::string describe(const Word& w) {
    std::ostringstream out;
    out << '"' << w.text << "\" (" << w.xMin / kPointsPerMm << ".." << w.xMax / kPointsPerMm << " mm, "
        << w.yMin / kPointsPerMm << " mm down, " << std::round(w.size() * 4) / 4 << " pt)";
    return out.str();
}

bool near(double size, double wanted) { return std::fabs(size - wanted) < 0.2; }

// The faults of one page: words that overlap, and words outside their column.
std::vector<std::string> layoutFaults(const Page& page, int pageNumber) {
    std::vector<std::string> faults;
    const double origin = (kLeft + (pageNumber % 2 == 1 ? kBinding : 0.0)) * kPointsPerMm;
    const auto column = [&](double from, double to) {
        return std::make_pair(origin + from * kPointsPerMm - kTolerance, origin + to * kPointsPerMm + kTolerance);
    };
    const auto inside = [](const Word& w, std::pair<double, double> c) {
        return w.xMin >= c.first && w.xMax <= c.second;
    };
    const auto right = (kLeft + kBinding + kFlowWidth) * kPointsPerMm + kTolerance;
    double headerLeft = -1.0;
    for (const Word& w : page) {
        const std::string where = "page " + std::to_string(pageNumber) + ": " + describe(w);
        if (w.size() < 20.0 && (w.xMin < origin - kTolerance || w.xMax > right)) {
            faults.push_back(where + " reaches past the flowing area");
        }
        if (w.yMin < kFlowTop * kPointsPerMm && (headerLeft < 0 || w.xMin < headerLeft)) headerLeft = w.xMin;
        // The small Kennzahl value under its Kennzahl; nothing of that size elsewhere.
        if (near(w.size(), 5.0) && !inside(w, column(117, 128))) {
            faults.push_back(where + " runs out of the Kennzahl column");
        }
        // Labels stay left of the Kennzahl column (a text of the header set smaller is no label).
        if (near(w.size(), 8.5) && w.yMin >= kFlowTop * kPointsPerMm && w.xMin < column(115, 115).first &&
            !inside(w, column(15, 115))) {
            faults.push_back(where + " runs out of the label column");
        }
        // Values stay within the flowing area's width.
        if (near(w.size(), 9.0) && w.xMin > column(15, 15).first && w.xMax > column(0, kFlowWidth).second) {
            faults.push_back(where + " runs out of the value column");
        }
    }
    // Every page holds something of the running content, and none ends with a heading whose rows stand on the
    // next (the sizes of the headings of forms and sections).
    const Word* lowest = nullptr;
    for (const Word& w : page) {
        if (w.size() < 20.0 && w.yMin >= kFlowTop * kPointsPerMm && w.yMax <= kFlowBottom * kPointsPerMm &&
            (lowest == nullptr || w.yMax > lowest->yMax)) {
            lowest = &w;
        }
    }
    if (lowest == nullptr) {
        faults.push_back("page " + std::to_string(pageNumber) + ": nothing between the header and the footer");
    } else if (near(lowest->size(), 13.0) || near(lowest->size(), 11.0) || near(lowest->size(), 10.0) ||
               near(lowest->size(), 9.5)) {
        faults.push_back("page " + std::to_string(pageNumber) + ": the heading " + describe(*lowest) + " ends it");
    }
    // The header starts where the flowing area starts: on a page that moves by the binding margin, all of it moves.
    if (headerLeft >= 0 && std::fabs(headerLeft - origin) > kTolerance) {
        faults.push_back("page " + std::to_string(pageNumber) + ": the header starts " +
                         std::to_string((headerLeft - origin) / kPointsPerMm) + " mm beside the flowing area");
    }
    // The preview's large diagonal notice is meant to lie over the page; every other word must stand free.
    std::vector<const Word*> byTop;
    for (const Word& w : page) {
        if (w.size() < 20.0) byTop.push_back(&w);
    }
    std::sort(byTop.begin(), byTop.end(), [](const Word* a, const Word* b) { return a->yMin < b->yMin; });
    for (std::size_t i = 0; i < byTop.size(); ++i) {
        for (std::size_t j = i + 1; j < byTop.size() && byTop[j]->yMin < byTop[i]->yMax - kTolerance; ++j) {
            const Word& a = *byTop[i];
            const Word& b = *byTop[j];
            const double dx = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
            const double dy = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
            if (dx > kTolerance && dy > kTolerance) {
                faults.push_back("page " + std::to_string(pageNumber) + ": " + describe(a) + " overlaps " +
                                 describe(b));
            }
        }
    }
    return faults;
}

// The words a rule or a box edge runs through: a horizontal piece through the body of a word's letters (an
// underline below them is no fault), a vertical one between a word's first and last letter.
std::vector<std::string> strokeFaults(const Page& page, const std::vector<Stroke>& drawn, int pageNumber) {
    std::vector<std::string> faults;
    for (const Stroke& s : drawn) {
        const bool horizontal = std::fabs(s.y1 - s.y2) < kTolerance;
        const bool vertical = std::fabs(s.x1 - s.x2) < kTolerance;
        for (const Word& w : page) {
            if (w.size() >= 20.0) continue;  // the preview's notice lies over the page
            const double h = w.yMax - w.yMin;
            const double top = w.yMin + 0.15 * h;
            const double bottom = w.yMax - 0.3 * h;
            bool through = false;
            if (horizontal) {
                through = s.y1 > top && s.y1 < bottom &&
                          std::min(std::max(s.x1, s.x2), w.xMax) - std::max(std::min(s.x1, s.x2), w.xMin) > kTolerance;
            } else if (vertical) {
                through = s.x1 > w.xMin + kTolerance && s.x1 < w.xMax - kTolerance &&
                          std::min(std::max(s.y1, s.y2), bottom) - std::max(std::min(s.y1, s.y2), top) > kTolerance;
            }
            if (through) {
                std::ostringstream where;
                where << "page " << pageNumber << ": a " << (horizontal ? "rule" : "box edge") << " at "
                      << (horizontal ? s.y1 : s.x1) / kPointsPerMm << " mm runs through " << describe(w);
                faults.push_back(where.str());
            }
        }
    }
    return faults;
}

// Where the running header begins on a page: its first line of 9 pt below the names (24 mm down, lower where
// the names take more than their three lines).
double runningHeaderTop(const Page& page) {
    double top = 24.0 * kPointsPerMm;
    bool found = false;
    for (const Word& w : page) {
        if (near(w.size(), 9.0) && w.yMin > 22.5 * kPointsPerMm && (!found || w.yMin < top)) {
            top = w.yMin;
            found = true;
        }
    }
    return top;
}

// Whose each page is: the first page of a form says it in the form's heading ("Anlage SE, Beteiligte(r) 2 ·
// Berger, Anna – Sonderbetriebseinnahmen …"), and every page but the print's first in its running header, which
// says what the heading of its form said ("Anlage SE · Beteiligte(r) 2 · Berger, Anna"). The texts found, page
// by page.
std::vector<std::string> ownerFaults(const std::vector<Page>& pages, std::vector<std::string>& owners) {
    std::vector<std::string> faults;
    std::string owner;
    owners.clear();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::string heading;
        std::string header;
        bool dash = false;
        const double runningHeader = runningHeaderTop(pages[p]);
        for (const Word& w : pages[p]) {
            if (near(w.size(), 13.0) && !dash) {
                dash = w.text == "–";
                if (!dash) heading += (heading.empty() ? "" : " ") + w.text;
            }
            if (near(w.size(), 9.0) && w.yMin > runningHeader - 1.5 * kPointsPerMm &&
                w.yMin < runningHeader + 4.5 * kPointsPerMm) {
                header += (header.empty() ? "" : " ") + w.text;
            }
        }
        if (heading.rfind("Anlage ", 0) == 0) {
            owner = heading;
            if (const auto comma = owner.find(", Beteiligte(r)"); comma != std::string::npos) {
                owner.replace(comma, 2, " · ");
            }
        }
        const std::string where = "page " + std::to_string(p + 1) + ": ";
        if (p == 0 && heading.rfind("Anlage ", 0) != 0) faults.push_back(where + "no form's heading");
        if (p > 0 && header != owner) faults.push_back(where + "the running header reads \"" + header + "\", not \"" + owner + "\"");
        owners.push_back(p == 0 ? owner : header);
    }
    return faults;
}

// A value of the field's kind that takes as much room as its field allows, or more.
std::string wideValue(const kavrelrules_54_0::GeneratedFieldRecord& r, int n) {
    using namespace kavrelrules_54_0;
    switch (r.formatTypeCode) {
        case 0: return std::string(n % 2 == 0 ? "-" : "") + "987654321098," + std::to_string(10 + n % 90);
        case 2:
            return std::string(static_cast<const DatumFormatBeschreibung*>(r.formatRecord)->format) == "dd.MM."
                       ? "31.12."
                       : "31.12.2016";
        case 4:
        case 5: return "1";
        case 6: {
            const std::string type = static_cast<const VordefiniertFormatBeschreibung*>(r.formatRecord)->typeName;
            if (type == "Steuernummer") return "9198012345675";
            if (type == "IDNr") return "12345678901";
            return "9198";
        }
        case 7: return static_cast<const EnumerationFormatBeschreibung*>(r.formatRecord)->codes[0];
        default: break;
    }
    const auto* s = static_cast<const StringFormatBeschreibung*>(r.formatRecord);
    const std::string words =
        "Grundstücksverwaltungsgesellschaft/Vermögensverwaltung-Nord Lebenspartner(in) Ehemann/Ehefrau "
        "Donaudampfschifffahrtsgesellschaftskapitänswitwenrentenversicherungsanstalt Büro & Lager 500 € ";
    std::string text;
    while (text.size() < 480) text += words;
    const std::size_t max = s->checkedMaxLength > 0 ? static_cast<std::size_t>(s->checkedMaxLength) : 60U;
    text = text.substr(0, std::min<std::size_t>(max, 480));
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0U) == 0x80U) text.pop_back();
    if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80U) != 0U) text.pop_back();
    return text;
}

// A value of the field's kind as a declaration gives it: amounts of a few thousand euros, a short text.
std::string ordinaryValue(const kavrelrules_54_0::GeneratedFieldRecord& r, int n) {
    using namespace kavrelrules_54_0;
    if (r.formatTypeCode == 0) return std::to_string(100 + (n * 7919) % 90000) + "," + std::to_string(10 + n % 90);
    if (r.formatTypeCode != 1 && r.formatTypeCode != 3) return wideValue(r, n);
    const auto* s = static_cast<const StringFormatBeschreibung*>(r.formatRecord);
    std::string text = "Wirtschaftsgut " + std::to_string(n);
    const std::size_t max = s->checkedMaxLength > 0 ? static_cast<std::size_t>(s->checkedMaxLength) : 60U;
    return text.substr(0, std::min(max, text.size()));
}

// Calls `each` with every field of the printed forms in table order, its path, and whether a participant gives it.
template <typename Each>
void forEachPrintedField(Each each) {
    for (auto chunk = ravo_77_2016::fieldTableChunks(); *chunk != nullptr; ++chunk) {
        for (const auto* r = *chunk; r->path != nullptr; ++r) {
            const std::string path = r->path;
            const std::string form = path.substr(1, path.find('/', 1) - 1);
            const bool perParticipant = form == "SE" || form == "AVSE" || form == "ER";
            if (perParticipant || form == "EUER" || form == "AVEUER" || form == "SZE") each(*r, path, perParticipant);
        }
    }
}

// An amount as the print shows it: with a thousands separator.
std::string printedAmount(const std::string& value) {
    std::string whole = value.substr(0, value.find(','));
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ".");
    return whole + value.substr(value.find(','));
}

// A repeated row of a declaration: its number and the amounts of its fields as printed (each amount is printed
// once in the whole declaration).
struct RepeatedRow {
    int number;
    std::vector<std::string> amounts;
};

// A partnership's declaration of three participants: every field of the forms, every repeated group with two
// or three rows (by its form line), the participants named in their annexes SE and ER; with its rows.
struct ThreeParticipants {
    std::unique_ptr<ZALErklDaten> block;
    std::vector<RepeatedRow> rows;
    std::vector<std::string> amounts;  // every amount, as printed
    std::size_t values = 0;
};

ThreeParticipants threeParticipants() {
    ThreeParticipants d{erklaerung(), {}, {}, 0};
    const char* const names[] = {"Berger, Anna", "Berger, Paul", "Hofmann, Lea"};
    std::map<std::tuple<std::string, std::string, int, int>, std::size_t> rowOf;  // container, line, usb, row
    int n = 0;
    forEachPrintedField([&](const kavrelrules_54_0::GeneratedFieldRecord& r, const std::string& path,
                            bool perParticipant) {
        if (path == "/AVSE/AVSE_Beteiligter/6500001") return;  // the AVSE names no one
        const std::string line = r.vordruckZeilennummer != nullptr ? r.vordruckZeilennummer : "";
        const int rows = r.maxZeile > 1 ? 2 + std::atoi(line.c_str()) % 2 : 1;
        const int first = perParticipant ? 1 : ravo::zal2::kUsbNichtGesetzt;
        const int last = perParticipant ? 3 : first;
        const bool name = path == "/SE/SE_Beteiligter/6300001" || path == "/ER/ER_Beteiligter/6600001";
        for (int usb = first; usb <= last; ++usb) {
            for (int row = 1; row <= rows; ++row) {
                const std::string value = name ? names[usb - 1] : ordinaryValue(r, ++n);
                feld(*d.block, path, value, row, usb);
                ++d.values;
                if (r.formatTypeCode == 0) d.amounts.push_back(printedAmount(value));
                if (r.maxZeile <= 1) continue;
                const auto key = std::make_tuple(path.substr(0, path.rfind('/')), line, usb, row);
                auto [at, added] = rowOf.emplace(key, d.rows.size());
                if (added) d.rows.push_back({row, {}});
                if (r.formatTypeCode == 0) d.rows[at->second].amounts.push_back(printedAmount(value));
            }
        }
    });
    return d;
}

// The repeated rows that go on over a page without their number above them on the next: a row's amounts all on
// one page, or on each further page below "lfd. Nr. N (Fortsetzung)".
std::vector<std::string> rowSplitFaults(const std::vector<Page>& pages, const std::vector<RepeatedRow>& rows) {
    std::map<std::string, std::pair<std::size_t, double>> where;  // amount: page, top
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (const Word& w : pages[p]) where.emplace(w.text, std::make_pair(p, w.yMin));
    }
    std::vector<std::string> faults;
    for (const RepeatedRow& row : rows) {
        std::map<std::size_t, double> top;  // page: the top of the row's first amount on it
        for (const auto& amount : row.amounts) {
            const auto found = where.find(amount);
            if (found == where.end()) {
                faults.push_back(amount + " of row " + std::to_string(row.number) + " is not printed");
                continue;
            }
            auto [at, added] = top.emplace(found->second.first, found->second.second);
            if (!added) at->second = std::min(at->second, found->second.second);
        }
        for (auto page = top.begin(); page != top.end(); ++page) {
            if (page == top.begin()) continue;
            const Page& words = pages[page->first];
            bool marked = false;
            for (std::size_t i = 0; i + 3 < words.size() && !marked; ++i) {
                marked = words[i].text == "lfd." && words[i + 2].text == std::to_string(row.number) &&
                         words[i + 3].text == "(Fortsetzung)" && words[i].yMax <= page->second;
            }
            if (!marked) {
                faults.push_back("page " + std::to_string(page->first + 1) + ": row " + std::to_string(row.number) +
                                 " (" + row.amounts.front() + ") goes on without its number");
            }
        }
    }
    return faults;
}

class PrintLayout : public model_test::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        directory = ::testing::TempDir() + "euer2016_layout_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ::mkdir(directory.c_str(), 0700);
        settings.pattern = directory + "/euer2016.pdf";
    }
    void TearDown() override {
        for (const auto& file : files) std::remove(file.c_str());
        ::rmdir(directory.c_str());
        HostFixture::TearDown();
    }
    // Prints the block; the layout faults of every page of its file, those of its drawn strokes on its first
    // `strokePages` pages (drawing them out of the PDF takes most of the test's time).
    std::vector<std::string> print(std::unique_ptr<ZALErklDaten> block, std::size_t& pages,
                                   std::size_t strokePages = 1000) {
        auto list = std::make_unique<ravo::zal2::ZALNutzdatenListe>();
        list->add(std::move(block));
        request.nutzdaten = std::move(list);
        ravo::print2::HaruPdfCreator creator;
        EXPECT_EQ(ravo::zal2::printRequest(&context, &request, &settings, &converter, &creator, {}, &validator), 0U)
            << creator.lastError();
        files = creator.writtenFiles();
        std::vector<std::string> faults;
        pages = 0;
        fieldsRead = 0;
        printed.clear();
        pageOwners.clear();
        for (const auto& file : files) {
            const auto boxes = wordBoxes(file);
            const auto drawn = strokes(file, strokePages);
            EXPECT_EQ(drawn.size(), std::min(boxes.size(), strokePages)) << file;
            printed.insert(printed.end(), boxes.begin(), boxes.end());
            pages += boxes.size();
            for (std::size_t p = 0; p < boxes.size(); ++p) {
                const int number = static_cast<int>(p) + 1;
                for (auto& fault : layoutFaults(boxes[p], number)) faults.push_back(fault);
                if (p < drawn.size()) {
                    for (auto& fault : strokeFaults(boxes[p], drawn[p], number)) faults.push_back(fault);
                }
            }
            std::vector<std::string> owners;
            for (auto& fault : ownerFaults(boxes, owners)) faults.push_back(fault);
            // Every field under the headings of its own group, none alike on its page, every page that goes on
            // with a group beginning with its headings, no heading saying again the headings above it.
            for (auto& fault : printed_headings::headingFaults(boxes, owners, templateFields(), &fieldsRead)) {
                faults.push_back(fault);
            }
            // No group of single fields left with fewer than two fields on a page.
            for (auto& fault : printed_headings::groupBreakFaults(boxes, owners, templateFields())) {
                faults.push_back(fault);
            }
            pageOwners.insert(pageOwners.end(), owners.begin(), owners.end());
        }
        return faults;
    }

    // The fields of the template that prints, with the headings of their groups.
    static const std::vector<printed_headings::TemplateField>& templateFields() {
        static const std::vector<printed_headings::TemplateField> fields = [] {
            const char* root = std::getenv("RAVO_TEST_DATA");
            return printed_headings::templateFields(
                fileText(std::string(root != nullptr ? root : ".") + "/comp/ravozal2/print/template/2016_77.xml"));
        }();
        EXPECT_GT(fields.size(), 800U);
        return fields;
    }

    // The sole trader's example as read from its file.
    std::unique_ptr<ZALErklDaten> soleTrader() {
        const char* root = std::getenv("RAVO_TEST_DATA");
        const std::string path = std::string(root != nullptr ? root : ".") + "/examples/euer2016_einzelunternehmen.xml";
        auto block = std::make_unique<ZALErklDaten>();
        ravo::zal2::ErklaerungssteuerReader reader(nullptr);
        EXPECT_EQ(reader.readErklXmlDaten(*block, 0U, fileText(path), &tableMetadata()), 0U) << reader.getErrorText();
        return block;
    }

    std::string directory;
    ravo::host::HostContext context;
    ravo::host::Request request{""};
    PrintSettings settings;
    TaxNumberConverter converter;
    MetaValidator validator{&tableMetadata()};
    std::vector<std::string> files;
    std::vector<Page> printed;  // the words of every page printed last
    std::vector<std::string> pageOwners;  // whose each of them is, as its heading or running header says
    std::size_t fieldsRead = 0;           // the fields read back from them, each under its headings
};

// The words of a page in the order they were drawn, separated by blanks.
std::string wordsOf(const Page& page) {
    std::string text;
    for (const Word& w : page) text += w.text + " ";
    return text;
}

std::string joined(const std::vector<std::string>& faults) {
    std::string text;
    for (std::size_t i = 0; i < faults.size() && i < 20; ++i) text += faults[i] + "\n";
    return text;
}

TEST_F(PrintLayout, ExamplesPrintWithoutOverlapsOrTextOutsideItsColumn) {
    const char* root = std::getenv("RAVO_TEST_DATA");
    const std::filesystem::path examples = std::filesystem::path(root != nullptr ? root : ".") / "examples";
    std::vector<std::filesystem::path> declarations;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() == ".xml") declarations.push_back(entry.path());
    }
    std::sort(declarations.begin(), declarations.end());
    ASSERT_GE(declarations.size(), 6U);
    for (const auto& path : declarations) {
        const std::string xml = fileText(path.string());
        auto block = std::make_unique<ZALErklDaten>();
        ravo::zal2::ErklaerungssteuerReader reader(nullptr);
        const std::uint32_t mode = xml.find("<Vordruck") != std::string::npos ? 1U : 0U;
        ASSERT_EQ(reader.readErklXmlDaten(*block, mode, xml, &tableMetadata()), 0U) << path << reader.getErrorText();
        std::size_t pages = 0;
        const auto faults = print(std::move(block), pages);
        EXPECT_GE(pages, 1U) << path;
        EXPECT_TRUE(faults.empty()) << path << ": " << faults.size() << " faults\n" << joined(faults);
    }
}

TEST_F(PrintLayout, LargeDeclarationWithEveryFieldPrintsWithoutOverlapsOrTextOutsideItsColumn) {
    auto block = erklaerung();
    int n = 0;
    forEachPrintedField([&](const kavrelrules_54_0::GeneratedFieldRecord& r, const std::string& path,
                            bool perParticipant) {
        const int rows = r.maxZeile > 1 ? 3 : 1;
        const int first = perParticipant ? 1 : ravo::zal2::kUsbNichtGesetzt;
        const int last = perParticipant ? 12 : first;
        for (int usb = first; usb <= last; ++usb) {
            for (int row = 1; row <= rows; ++row) feld(*block, path, wideValue(r, ++n), row, usb);
        }
    });
    // A signed preview carries every notice and the signature block's other text.
    settings.preview = true;
    settings.footer =
        "Fußtext der Kanzlei Weiß & Partner – Steuerberatungsgesellschaft, Lindenweg 7, 12345 Musterstadt";
    settings.record.signedFlag = true;
    settings.record.testMark = "700000004";
    settings.record.transmissionTime = "20170315093000";
    std::size_t pages = 0;
    // The strokes of its first pages, where every form and each kind of row has printed.
    const auto faults = print(std::move(block), pages, 40);
    EXPECT_GE(pages, 60U);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << joined(faults);
}

// The size of the first heading that reads `text` (its words one after another on one line), 0 when none does.
double headingSize(const std::vector<Page>& pages, const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    for (const Page& page : pages) {
        for (std::size_t i = 0; i + words.size() <= page.size(); ++i) {
            bool same = true;
            for (std::size_t k = 0; k < words.size() && same; ++k) {
                same = page[i + k].text == words[k] && std::fabs(page[i + k].yMin - page[i].yMin) < 1.0;
            }
            if (same && page[i].size() > 9.5) return page[i].size();
        }
    }
    return 0.0;
}

// Sections headed as the forms head them: the AVEÜR's current assets beside its fixed assets, the ER's results
// beside its surplus and deficit amounts, each at the level of the section it stands beside.
TEST_F(PrintLayout, SectionsAreHeadedAtTheLevelOfTheirForms) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> fields;  // path, value
        std::string section;
        std::string beside;
        std::string notPrinted;
    };
    const std::vector<Case> cases = {
        {{{"/AVEUER/AnlEÜRAnlV811/6007012", "1000,00"}, {"/AVEUER/AnlEÜRAnlV811/6007512", "2000,00"}},
         "Umlaufvermögen",
         "Anlagevermögen",
         ""},
        {{{"/ER/Mehrbetraege/Grund_und_Boden/6607012", "1000,00"},
          {"/ER/Minderbetraege/Grund_und_Boden/6607020", "2000,00"},
          {"/ER/Minderbetraege/Summenfelder/6600820", "2000,00"},
          {"/ER/Minderbetraege/Summenfelder/6600889", "-1000,00"}},
         "Ermittlung des Gewinns",
         "Minderbeträge",
         "Summenfelder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        auto block = erklaerung();
        for (const auto& [path, value] : c.fields) feld(*block, path, value, 1, path.rfind("/ER/", 0) == 0 ? 1 : -2);
        std::size_t pages = 0;
        const auto faults = print(std::move(block), pages);
        EXPECT_TRUE(faults.empty()) << joined(faults);
        const double size = headingSize(printed, c.section);
        EXPECT_GT(size, 0.0);
        EXPECT_NEAR(size, headingSize(printed, c.beside), 0.2);
        if (!c.notPrinted.empty()) {
            for (const Page& page : printed) EXPECT_EQ(wordsOf(page).find(c.notPrinted), std::string::npos);
        }
    }
}

// A heading covers only its group: the sums and totals a group holds after one of its sub-groups print under
// the return to the group's headings ("Ermittlung des Gewinns (Fortsetzung)"), not under the sub-group's, and
// never alike with the sub-group's own sums.
TEST_F(PrintLayout, AGroupsTotalsAfterASubGroupPrintUnderTheGroupsHeading) {
    struct Case {
        const char* name;
        std::vector<std::string> paths;  // the sub-group's field first, then the group's totals after it
        int usb;
        std::string total;  // the label of the total, as printed
        std::string group;  // the headings it stands under, below the form's
    };
    const int none = ravo::zal2::kUsbNichtGesetzt;
    const std::vector<Case> cases = {
        {"AVEÜR line 13 after line 12 of the other movable assets",
         {"/AVEUER/AnlEÜRAnlV811/6007361", "/AVEUER/AnlEÜRAnlV811/6007359", "/AVEUER/AnlEÜRAnlV811/6007371",
          "/AVEUER/AnlEÜRAnlV811/6007372"},
         none, "Summe AfA/Auflösungsbetrag", "Anlagevermögen › Bewegliche Wirtschaftsgüter"},
        {"AVSE line 16 after line 15",
         {"/AVSE/AnlAVSE851/6507361", "/AVSE/AnlAVSE851/6507372"},
         1, "Summe AfA/Auflösungsbetrag", "Sonderbetriebsvermögen › Bewegliche Wirtschaftsgüter (ohne GWG)"},
        {"EÜR lines 82 to 85 after line 81",
         {"/EUER/AnlEÜR803/6006902", "/EUER/AnlEÜR803/6006903", "/EUER/AnlEÜR803/6007002",
          "/EUER/AnlEÜR803/6007202", "/EUER/AnlEÜR803/6008503"},
         none, "Anzusetzender steuerpflichtiger Gewinn/Verlust", "Ermittlung des Gewinns"},
        {"SE lines 82 to 85 after line 81",
         {"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6306902",
          "/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307202"},
         1, "Steuerpflichtiger Gewinn/Verlust der Sonderberechnung", "Ermittlung des Gewinns"},
        {"EÜR line 80 after line 78",
         {"/EUER/AnlEÜR803/6006705", "/EUER/AnlEÜR803/6006706", "/EUER/AnlEÜR803/6006801"},
         none, "Korrigierter Gewinn/Verlust", "Ermittlung des Gewinns"},
        {"ER line 39 after line 38",
         {"/ER/Minderbetraege/Summenfelder/6600861", "/ER/Minderbetraege/Summenfelder/6600889"},
         1, "Steuerpflichtiger Gewinn/Verlust der Ergänzungsrechnung", "Ermittlung des Gewinns"},
        {"AVEÜR line 19 after the pooled items of 2012",
         {"/AVEUER/AnlEÜRAnlV811/6017406", "/AVEUER/AnlEÜRAnlV811/6017399"},
         none, "Gesamtsumme AfA/Auflösungsbeträge (Übertrag in Zeile 34 der Anlage EÜR)", "Anlagevermögen"},
        {"AVSE line 26 after the pooled items of 2012",
         {"/AVSE/AnlAVSE851/6517406", "/AVSE/AnlAVSE851/6517399"},
         1, "Gesamtsumme AfA/Auflösungsbeträge (Übertrag in Zeile 34 der Anlage SE)", "Sonderbetriebsvermögen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto block = erklaerung();
        int n = 0;
        for (const auto& path : c.paths) feld(*block, path, std::to_string(1000 + ++n) + ",00", 1, c.usb);
        std::size_t pages = 0;
        const auto faults = print(std::move(block), pages);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << joined(faults);
        EXPECT_EQ(fieldsRead, c.paths.size());
        // The total, the last field printed, stands under its group's headings, below the line that returns to
        // them within the page.
        std::vector<std::string> headings;
        std::string last;
        std::string returned;  // the last line below a page's top that returns to a group
        for (std::size_t p = 0; p < printed.size(); ++p) {
            const auto items = printed_headings::pageItems(printed[p], static_cast<int>(p) + 1);
            for (std::size_t i = 0; i < items.size(); ++i) {
                const auto& item = items[i];
                if (item.kind == printed_headings::Item::Kind::Heading && item.level > 1) {
                    headings.resize(std::min<std::size_t>(headings.size(), item.level - 2));
                    headings.push_back(item.text);
                }
                std::vector<std::string> named;
                if (item.kind == printed_headings::Item::Kind::Chain && printed_headings::goesOnUnder(item.text, named)) {
                    headings = named;
                    if (i > 0) returned = item.text;
                }
                if (item.kind == printed_headings::Item::Kind::Field) last = item.text;
            }
        }
        EXPECT_EQ(printed_headings::unbroken(last), printed_headings::unbroken(c.total));
        EXPECT_EQ(printed_headings::joinedHeadings(headings), c.group);
        EXPECT_EQ(returned, c.group + " (Fortsetzung)");
    }
}

// A small group stays whole: the sole trader's example with lines 81 and 29 more rows of line 73, whose page
// break falls, print by print, one row further down the end of the EÜR. The group of lines 82 to 85 after line
// 81 stands on one page below the return to its group, and no group of single fields anywhere is left with
// fewer than two fields on a page.
TEST_F(PrintLayout, ASmallGroupStaysWholeWhereverThePageBreaks) {
    for (int last = 24; last <= 38; ++last) {
        SCOPED_TRACE("rows of line 73 up to " + std::to_string(last));
        auto block = soleTrader();
        feld(*block, "/EUER/AnlEÜR803/6006902", "5000,00");
        feld(*block, "/EUER/AnlEÜR803/6006903", "-2000,00");
        for (int row = 3; row <= last; ++row) {
            feld(*block, "/EUER/AnlEÜR803/6007305", "Wirtschaftsgut " + std::to_string(row), row);
            feld(*block, "/EUER/AnlEÜR803/6007306", std::to_string(1000 + row) + ",00", row);
        }
        std::size_t pages = 0;
        const auto faults = print(std::move(block), pages);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << joined(faults);
        std::size_t found = 0;
        for (std::size_t p = 0; p < printed.size(); ++p) {
            const auto items = printed_headings::pageItems(printed[p], static_cast<int>(p) + 1);
            std::set<std::string> lines;
            std::string above;  // the heading line above line 82
            for (const auto& item : items) {
                if (item.kind == printed_headings::Item::Kind::Field) {
                    lines.insert(item.line);
                    if (item.line == "82") ++found;
                } else if (lines.count("82") == 0) {
                    above = item.text;
                }
            }
            if (lines.count("82") == 0) continue;
            EXPECT_EQ(above, "Ermittlung des Gewinns (Fortsetzung)") << "page " << p + 1;
            for (const char* line : {"83", "84", "85"}) {
                EXPECT_EQ(lines.count(line), 1U) << "line " << line << " is not on page " << p + 1 << ", with 82";
            }
        }
        EXPECT_EQ(found, 1U);
    }
}

// A group that goes on over pages names itself at the top of each: the sole trader's 40 rows of land, the
// rows from the third on with a description and an addition only.
TEST_F(PrintLayout, PagesThatGoOnWithAGroupBeginWithItsHeadings) {
    auto block = soleTrader();
    for (int row = 3; row <= 40; ++row) {
        feld(*block, "/AVEUER/AnlEÜRAnlV811/6007011", "Grundstück " + std::to_string(row), row);
        feld(*block, "/AVEUER/AnlEÜRAnlV811/6007016", std::to_string(100 + row) + ",00", row);
    }
    std::size_t pages = 0;
    const auto faults = print(std::move(block), pages);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << joined(faults);
    std::size_t continued = 0;
    for (std::size_t p = 0; p < printed.size(); ++p) {
        const auto items = printed_headings::pageItems(printed[p], static_cast<int>(p) + 1);
        ASSERT_FALSE(items.empty()) << "page " << p + 1;
        if (items.front().kind != printed_headings::Item::Kind::Chain) continue;
        ++continued;
        if (pageOwners[p] == "Anlage AVEÜR" && items.size() > 1 &&
            items[1].kind == printed_headings::Item::Kind::RowNumber) {
            EXPECT_EQ(items.front().text,
                      "Anlagevermögen › Grundstücke und grundstücksgleiche Rechte › Grund und Boden (Fortsetzung)");
        }
    }
    EXPECT_GE(continued, 2U);
}

// Declarations as clients give them, each with what a reader of its print looks for: no page empty or ended
// by a heading, every participant named where a Sachbereich of theirs begins, the preparer whole on the last
// page.
TEST_F(PrintLayout, DeclarationsOfClientsPrintWhole) {
    struct Value {
        std::string path, value;
        int row = 1;
        int usb = ravo::zal2::kUsbNichtGesetzt;
    };
    struct Case {
        const char* name;
        std::vector<Value> fields;
        std::vector<std::string> texts;     // somewhere in the print
        std::vector<std::string> lastPage;  // on the last page, whose words hold no "…"
    };
    // A description of nearly the 999 characters its field allows: across the body, its row stays on one page.
    std::string description;
    while (description.size() < 1100) {
        description += "Grundstücksverwaltungsgesellschaft Weißenburger Straße Öhringen-Süd Ärztehaus ";
    }
    description.resize(description.rfind(' ', 1065));
    const std::string preparer =
        "Bei der Anfertigung hat mitgewirkt: Dr. Hans-Joachim Müller-Lüdenscheidt Steuerberatungsgesellschaft "
        "Weißenfels und Partner mbB 0211 123456-789";
    const std::vector<Case> cases = {
        {"an asset's description as long as its field allows, in the first row of its schedule",
         {{"/EUER/AnlEÜR801/6000016", "Müller"},
          {"/AVEUER/AnlEÜRAnlV811/6007011", description},
          {"/AVEUER/AnlEÜRAnlV811/6007012", "1000,00"},
          {"/AVEUER/AnlEÜRAnlV811/6007014", "1000,00"},
          {"/AVEUER/AnlEÜRAnlV811/6007016", "1000,00"},
          {"/AVEUER/AnlEÜRAnlV811/6007020", "1000,00"},
          {"/AVEUER/AnlEÜRAnlV811/6007022", "1000,00"}},
         {},
         {}},
        {"the annexes ER of two participants one after the other",
         {{"/ER/ER_Beteiligter/6600001", "Berger, Anna", 1, 1},
          {"/ER/Mehrbetraege/Grund_und_Boden/6607012", "1000,00", 1, 1},
          {"/ER/ER_Beteiligter/6600001", "Berger, Paul", 1, 2},
          {"/ER/Mehrbetraege/Grund_und_Boden/6607012", "2000,00", 1, 2}},
         {"Sachbereich 55 (Schlüssel 99), Beteiligte(r) 1", "Sachbereich 55 (Schlüssel 99), Beteiligte(r) 2"},
         {}},
        {"a preparer named at length",
         {{"/EUER/AnlEÜR801/6000016", "Müller"},
          {"/EUER/MitwirkungSteuererklaerung/6000028", "Steuerberatungsgesellschaft Weißenfels und Partner mbB"},
          {"/EUER/MitwirkungSteuererklaerung/6000029", "Dr. Hans-Joachim Müller-Lüdenscheidt"},
          {"/EUER/MitwirkungSteuererklaerung/6000030", "Friedrich-Wilhelm-Straße 123a"},
          {"/EUER/MitwirkungSteuererklaerung/6000031", "12345 Hohenschönhausen-Süd"},
          {"/EUER/MitwirkungSteuererklaerung/6000033", "0211 123456-789"}},
         {},
         {preparer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto block = erklaerung();
        for (const Value& v : c.fields) feld(*block, v.path, v.value, v.row, v.usb);
        std::size_t pages = 0;
        const auto faults = print(std::move(block), pages);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << joined(faults);
        ASSERT_FALSE(printed.empty());
        std::string all;
        for (const Page& page : printed) all += wordsOf(page);
        for (const auto& text : c.texts) EXPECT_NE(all.find(text), std::string::npos) << text;
        const std::string last = wordsOf(printed.back());
        for (const auto& text : c.lastPage) {
            EXPECT_NE(last.find(text), std::string::npos) << text << "\n" << last;
            EXPECT_EQ(last.find("…"), std::string::npos) << last;
        }
    }
}

TEST_F(PrintLayout, PartnershipOfThreeWithRowsInEveryGroupPrintsWithoutFaults) {
    std::size_t pages = 0;
    ThreeParticipants declaration = threeParticipants();
    auto faults = print(std::move(declaration.block), pages);
    for (auto& fault : rowSplitFaults(printed, declaration.rows)) faults.push_back(fault);
    // Every page of a participant's annex names the participant by number and name.
    const char* const names[] = {"Berger, Anna", "Berger, Paul", "Hofmann, Lea"};
    std::size_t participantPages = 0;
    for (std::size_t p = 0; p < pageOwners.size(); ++p) {
        const auto number = pageOwners[p].find("Beteiligte(r) ");
        if (number == std::string::npos) continue;
        ++participantPages;
        const int usb = std::atoi(pageOwners[p].c_str() + number + 14);
        ASSERT_TRUE(usb >= 1 && usb <= 3) << pageOwners[p];
        EXPECT_EQ(pageOwners[p].substr(pageOwners[p].size() - std::strlen(names[usb - 1])), names[usb - 1])
            << "page " << p + 1;
    }
    EXPECT_GE(participantPages, pages / 2);
    // Its 3,011 values on at most 90 pages (84 today), every amount among them.
    EXPECT_LE(pages, 90U);
    std::set<std::string> words;
    for (const Page& page : printed) {
        for (const Word& w : page) words.insert(w.text);
    }
    for (const auto& amount : declaration.amounts) EXPECT_EQ(words.count(amount), 1U) << amount;
    EXPECT_GT(declaration.amounts.size(), 2500U);
    // Each of its values read back as a field, under the headings a reader sees above it.
    EXPECT_EQ(fieldsRead, declaration.values);
    {
        // Left beside the test for a person to open.
        std::ofstream copy("euer2016_drei_beteiligte.pdf", std::ios::binary);
        copy << fileText(files.at(0));
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << joined(faults);
}

// A description of about 990 characters, begun by a word of its own ("Wirtschaftsgut-17:").
std::string longDescription(int n) {
    std::string text = "Wirtschaftsgut-" + std::to_string(n) + ":";
    const std::string words =
        " Bürogebäude Nordflügel mit Tiefgarage und Außenanlagen, Baujahr 1998, erworben am 1. Juli 2016 von der "
        "Grundstücksverwaltungsgesellschaft Weißenburger Straße, Flurstück 123/4, Gemarkung Öhringen-Süd;";
    while (text.size() + words.size() < 990) text += words;
    return text;
}

// A partnership of two participants with four or five rows in every repeated group (by its form line), each
// asset's description (a repeated text whose field allows more than 400 characters) about 990 characters long;
// with its rows and the descriptions.
struct LongDescriptions {
    std::unique_ptr<ZALErklDaten> block;
    std::size_t rows = 0;
    std::vector<std::string> descriptions;
};

LongDescriptions twoParticipantsWithLongDescriptions() {
    LongDescriptions d{erklaerung(), 0, {}};
    const char* const names[] = {"Berger, Anna", "Berger, Paul"};
    std::set<std::tuple<std::string, std::string, int, int>> rows;  // container, line, usb, row
    int n = 0;
    forEachPrintedField([&](const kavrelrules_54_0::GeneratedFieldRecord& r, const std::string& path,
                            bool perParticipant) {
        if (path == "/AVSE/AVSE_Beteiligter/6500001") return;
        const std::string line = r.vordruckZeilennummer != nullptr ? r.vordruckZeilennummer : "";
        const int count = r.maxZeile > 1 ? 4 + std::atoi(line.c_str()) % 2 : 1;
        const int first = perParticipant ? 1 : ravo::zal2::kUsbNichtGesetzt;
        const int last = perParticipant ? 2 : first;
        const bool name = path == "/SE/SE_Beteiligter/6300001" || path == "/ER/ER_Beteiligter/6600001";
        const bool description =
            r.maxZeile > 1 && r.formatTypeCode == 1 &&
            static_cast<const kavrelrules_54_0::StringFormatBeschreibung*>(r.formatRecord)->checkedMaxLength > 400;
        for (int usb = first; usb <= last; ++usb) {
            for (int row = 1; row <= count; ++row) {
                std::string value = name ? names[usb - 1] : description ? longDescription(++n) : ordinaryValue(r, ++n);
                if (description) d.descriptions.push_back(value);
                feld(*d.block, path, value, row, usb);
                if (r.maxZeile > 1) rows.emplace(path.substr(0, path.rfind('/')), line, usb, row);
            }
        }
    });
    d.rows = rows.size();
    return d;
}

// Where `text` stands on a page, its words one after another (a line may break it after "/" or "-" inside a
// word): the page (from 0), the place of its first word and the number of its words there; the page count when
// it stands nowhere.
struct Found {
    std::size_t page, first, count;
};

Found findText(const std::vector<Page>& pages, const std::string& text) {
    std::string wanted;
    std::istringstream in(text);
    std::string head;
    in >> head;
    wanted = head;
    for (std::string w; in >> w;) wanted += w;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Page& page = pages[p];
        for (std::size_t i = 0; i < page.size(); ++i) {
            if (page[i].text != head) continue;
            std::string joined;
            std::size_t k = i;
            while (k < page.size() && joined.size() < wanted.size()) joined += page[k++].text;
            if (joined == wanted) return {p, i, k - i};
        }
    }
    return {pages.size(), 0, 0};
}

// A long value stands below its label across the body, from the label's column to the right edge: every word
// inside the page's text area, its lines as wide as the body allows, none over another. Such a declaration
// prints its 528 rows on at most 180 pages (in the value column beside the label they took 441).
TEST_F(PrintLayout, LongDescriptionsStandAcrossTheBodyBelowTheirLabels) {
    LongDescriptions declaration = twoParticipantsWithLongDescriptions();
    ASSERT_GT(declaration.descriptions.size(), 100U);
    std::size_t pages = 0;
    const auto faults = print(std::move(declaration.block), pages, 40);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << joined(faults);
    std::cout << declaration.rows << " rows on " << pages << " pages\n";
    RecordProperty("rows", static_cast<int>(declaration.rows));
    RecordProperty("pages", static_cast<int>(pages));
    EXPECT_EQ(declaration.rows, 528U);
    EXPECT_LE(pages, 180U);
    {
        // Left beside the test for a person to open.
        std::ofstream copy("euer2016_lange_beschreibungen.pdf", std::ios::binary);
        copy << fileText(files.at(0));
    }
    for (const std::string& description : declaration.descriptions) {
        const auto [p, first, count] = findText(printed, description);
        ASSERT_LT(p, printed.size()) << description.substr(0, 40) << " is not printed whole on one page";
        const Page& page = printed[p];
        const double origin = (kLeft + (p % 2 == 0 ? kBinding : 0.0)) * kPointsPerMm;
        double right = 0.0;
        std::set<double> lines;
        for (std::size_t i = first; i < first + count; ++i) {
            const Word& w = page[i];
            EXPECT_GE(w.xMin, origin + 15.0 * kPointsPerMm - kTolerance) << "page " << p + 1 << ": " << describe(w);
            EXPECT_LE(w.xMax, origin + kFlowWidth * kPointsPerMm + kTolerance) << "page " << p + 1 << ": " << describe(w);
            EXPECT_GE(w.yMin, kFlowTop * kPointsPerMm) << "page " << p + 1 << ": " << describe(w);
            EXPECT_LE(w.yMax, kFlowBottom * kPointsPerMm) << "page " << p + 1 << ": " << describe(w);
            right = std::max(right, w.xMax);
            lines.insert(std::round(w.yMin));
        }
        // Below its label, whose last word stands before it, and begun in the label's column.
        ASSERT_GT(first, 0U);
        EXPECT_GE(page[first].yMin, page[first - 1].yMax - kTolerance) << describe(page[first - 1]);
        EXPECT_NEAR(page[first].xMin, origin + 15.0 * kPointsPerMm, 1.0) << describe(page[first]);
        // Its lines reach to the right edge of the body: about 990 characters on at most 12 lines.
        EXPECT_GT(right, origin + 165.0 * kPointsPerMm);
        EXPECT_LE(lines.size(), 12U) << description.substr(0, 40);
    }
}

// A text takes the column where it takes less room: beside its label in the value column while it is short,
// across the body below its label where it would take more lines beside it, whatever its field allows. A
// description of 400 characters takes no more lines than one of 401 (in the value column it took 20).
TEST_F(PrintLayout, ATextStandsWhereItTakesTheFewerLines) {
    // A text of so many characters, ending in a letter.
    const auto ofLength = [](std::size_t length) {
        const std::string words = "Bürogebäude Nordflügel mit Tiefgarage und Außenanlagen, Baujahr 1998 ";
        std::string text;
        std::size_t characters = 0;
        for (std::size_t at = 0; characters < length; at = (at + 1) % words.size()) {
            text += words[at];
            const bool continues = at + 1 < words.size() && (static_cast<unsigned char>(words[at + 1]) & 0xC0U) == 0x80U;
            if (!continues) ++characters;
        }
        if (text.back() == ' ') text.back() = 'x';
        return text;
    };
    struct Case {
        const char* name;
        std::string path, value;
        bool across;
        std::size_t lines;  // at most
    };
    const std::vector<Case> cases = {
        {"a description of 400 characters", "/AVEUER/AnlEÜRAnlV811/6007011", ofLength(400), true, 6},
        {"a description of 401 characters", "/AVEUER/AnlEÜRAnlV811/6007011", ofLength(401), true, 6},
        {"120 characters in a field of short texts", "/EUER/AnlEÜR803/6007305", ofLength(120), true, 2},
        {"a short description", "/AVEUER/AnlEÜRAnlV811/6007011", "Grundstück Lindenweg", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto block = erklaerung();
        feld(*block, c.path, c.value, 1);
        std::size_t pages = 0;
        const auto faults = print(std::move(block), pages);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << joined(faults);
        const auto [p, first, count] = findText(printed, c.value);
        ASSERT_LT(p, printed.size()) << c.value;
        const Page& page = printed[p];
        const double origin = (kLeft + (p % 2 == 0 ? kBinding : 0.0)) * kPointsPerMm;
        std::set<double> lines;
        for (std::size_t i = first; i < first + count; ++i) lines.insert(std::round(page[i].yMin));
        EXPECT_LE(lines.size(), c.lines);
        ASSERT_GT(first, 0U);
        if (c.across) {
            // Below its label, begun in the label's column.
            EXPECT_GE(page[first].yMin, page[first - 1].yMax - kTolerance) << describe(page[first - 1]);
            EXPECT_NEAR(page[first].xMin, origin + 15.0 * kPointsPerMm, 1.0) << describe(page[first]);
        } else {
            // Beside its label, in the value column.
            EXPECT_NEAR(page[first].xMin, origin + 129.0 * kPointsPerMm, 2.0) << describe(page[first]);
        }
    }
}

// The number of characters of a text in UTF-8.
std::size_t characters(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

// The first word of a page that reads `text` at about `size` points, null when none does.
const Word* wordOf(const Page& page, const std::string& text, double size) {
    for (const Word& w : page) {
        if (w.text == text && near(w.size(), size)) return &w;
    }
    return nullptr;
}

// The taxpayer's name whole in every page's header, at 6 pt or more: a name that takes more than its three
// lines moves the header's rows below it down (the tax office and the transmission line on the first page, the
// running header on the others), and the flowing area begins below all of them.
TEST_F(PrintLayout, TheTaxpayersNameStandsWholeInEveryPagesHeader) {
    const std::string words = "Weißenburger Bau- und Grundstücksverwaltung GbR Müller-Lüdenscheidt und Partner "
                              "Immobilien/Beteiligungen Öhringen-Süd ";
    std::string longest;
    while (characters(longest) < 999) longest += words;
    while (characters(longest) > 999 || longest.back() == ' ') {
        do longest.pop_back();
        while ((static_cast<unsigned char>(longest.back()) & 0xC0U) == 0x80U);
        if ((static_cast<unsigned char>(longest.back()) & 0x80U) != 0U) longest.pop_back();
    }
    const std::string of107 = "Weißenburger Bau- und Grundstücksverwaltungsgesellschaft bürgerlichen Rechts "
                              "Müller-Lüdenscheidt + Partner.";
    struct Case {
        std::string name;
        std::size_t length;
    };
    const std::vector<Case> cases = {{"Weißenburger Bau- und Grundstücksverwaltung GbR", 47U}, {of107, 107U},
                                     {longest, 999U}};
    settings.record.transmissionTime = "20170315093000";
    converter.offices["9198"] = {"Musterstadt-Nord mit Außenstelle Lindenhof", "Zentrale Stelle für Personengesellschaften"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ASSERT_EQ(characters(c.name), c.length);
        auto block = soleTrader();
        feld(*block, "/EUER/AnlEÜR801/6000016", c.name);
        std::size_t pages = 0;
        const auto faults = print(std::move(block), pages, 4);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << joined(faults);
        ASSERT_GE(printed.size(), 3U);
        const std::string header = c.name + " Jürgen";
        for (std::size_t p = 0; p < printed.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const Page& page = printed[p];
            EXPECT_EQ(wordsOf(page).find("…"), std::string::npos) << wordsOf(page);
            const Found at = findText({page}, header);
            ASSERT_EQ(at.page, 0U) << wordsOf(page);
            double bottom = 0.0;
            for (std::size_t i = at.first; i < at.first + at.count; ++i) {
                EXPECT_GT(page[i].size(), 5.8) << describe(page[i]);
                bottom = std::max(bottom, page[i].yMax);
            }
            // In the header: begun on the line below the tax number, ended above what stands below it.
            EXPECT_NEAR(page[at.first].yMin, 12.0 * kPointsPerMm, 1.0 * kPointsPerMm) << describe(page[at.first]);
            if (p == 0) {
                const Word* office = wordOf(page, "Finanzamt", 9.0);
                const Word* officeEnd = wordOf(page, "Personengesellschaften", 9.0);
                const Word* transmission = wordOf(page, "übermittelt", 7.0);
                ASSERT_TRUE(office != nullptr && officeEnd != nullptr && transmission != nullptr) << wordsOf(page);
                const Word* heading = nullptr;
                for (const Word& w : page) {
                    if (heading == nullptr && near(w.size(), 13.0)) heading = &w;
                }
                ASSERT_NE(heading, nullptr);
                EXPECT_GE(office->yMin, bottom) << describe(*office);
                EXPECT_GE(transmission->yMin, officeEnd->yMax) << describe(*transmission);
                EXPECT_GE(heading->yMin, transmission->yMax) << describe(*heading);
                continue;
            }
            // On the further pages the running header below the names with the room it has below names of two
            // lines (4.5 mm), and nothing else between them; the running content begins at least as far below it
            // as it does below a running header that stands at its place (5.3 mm, more where a form begins).
            const double running = runningHeaderTop(page);
            EXPECT_NEAR(running - bottom, 4.5 * kPointsPerMm, 0.3 * kPointsPerMm);
            double runningEnd = running;
            double body = 0.0;
            for (std::size_t i = 0; i < page.size(); ++i) {
                const Word& w = page[i];
                if (i >= at.first && i < at.first + at.count) continue;
                if (w.yMin > 22.5 * kPointsPerMm && w.yMin < running - kTolerance) {
                    ADD_FAILURE() << describe(w) << " stands between the names and the running header";
                }
                if (std::fabs(w.yMin - running) < kTolerance) runningEnd = std::max(runningEnd, w.yMax);
            }
            for (const Word& w : page) {
                if (w.yMin > runningEnd + kTolerance && w.yMax < kFlowBottom * kPointsPerMm && (body == 0.0 || w.yMin < body)) {
                    body = w.yMin;
                }
            }
            EXPECT_GE(body - runningEnd, 5.0 * kPointsPerMm);
        }
    }
}

// The first page's header in each of its variants: every text whole, none over another, and the flowing
// area below all of them.
TEST_F(PrintLayout, EveryVariantOfTheFirstPagesHeaderPrintsWholeAndFree) {
    using Office = std::pair<std::string, std::string>;  // the tax office's two name texts
    struct Case {
        const char* name;
        bool transmitted;
        Office office;
        bool signedCase, testCase, orderTerm;
        std::vector<std::string> texts;  // on page 1
    };
    const std::string transmitted = "Die Daten wurden elektronisch übermittelt am 15.03.2017 um 09:30:00 Uhr";
    const Office oneLine{"Musterstadt-Nord", ""};
    const Office twoLines{"Musterstadt-Nord mit Außenstelle Lindenhof", "Zentrale Stelle für Personengesellschaften"};
    // Two name texts of about 60 characters, and two of about 100: they are set smaller, never shortened.
    const Office long60{"Musterstadt-Nord mit Außenstelle Lindenhof und Servicezentrum",
                        "Zentrale Stelle für Personengesellschaften und Gemeinschaften"};
    const Office long100{long60.first + " für die Landkreise Oberland und Unterland",
                         long60.second + " mit Sitz in der Kreisstadt Musterstadt"};
    const std::vector<Case> cases = {
        {"plain", false, oneLine, false, false, false, {"Finanzamt Musterstadt-Nord", "Steuernummer 198/123/45675"}},
        {"transmission time", true, oneLine, false, false, false, {transmitted}},
        {"two-line tax office",
         true,
         twoLines,
         false,
         false,
         false,
         {"Finanzamt Musterstadt-Nord mit Außenstelle", "Zentrale Stelle für Personengesellschaften", transmitted}},
        {"tax office of two names of 60 characters", true, long60, false, false, false,
         {"Finanzamt " + long60.first + " " + long60.second, transmitted}},
        {"tax office of two names of 100 characters", true, long100, false, false, false,
         {"Finanzamt " + long100.first + " " + long100.second, transmitted}},
        {"signed", true, oneLine, true, false, false, {"am 15.03.2017 um 09:30:00 Uhr"}},
        {"test case", false, oneLine, false, true, false, {"*** Testfall ***"}},
        {"order term", false, oneLine, false, false, true, {"Ordnungsbegriff"}},
        {"all at once",
         true,
         long60,
         true,
         true,
         true,
         {long60.second, "*** Testfall ***", "Ordnungsbegriff", transmitted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.record.transmissionTime = c.transmitted ? "20170315093000" : "";
        settings.record.signedFlag = c.signedCase;
        settings.record.testMark = c.testCase ? "700000004" : "0";
        converter.offices["9198"] = c.office;
        auto block = soleTrader();
        if (c.orderTerm) block->setOrdNrArt("O");
        std::size_t pages = 0;
        const auto faults = print(std::move(block), pages);
        ASSERT_GE(printed.size(), 2U);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults\n" << joined(faults);
        const std::string first = wordsOf(printed[0]);
        for (const auto& text : c.texts) EXPECT_NE(first.find(text), std::string::npos) << text << "\n" << first;
        EXPECT_EQ(first.find("…"), std::string::npos) << first;
    }
}

// The checker itself: two words drawn over each other, a Kennzahl value run into the value box, an empty page
// and a heading at the foot of a page are faults.
TEST(PrintLayoutCheck, FindsOverlapsAndWordsOutsideTheirColumn) {
    const double mm = kPointsPerMm;
    const double origin = (kLeft + kBinding) * mm;
    const double five = 5.0 * 1.164;
    const Page clean = {{origin + 117.5 * mm, 100, origin + 127 * mm, 100 + five, "42.500,00"},
                        {origin + 130 * mm, 95, origin + 150 * mm, 95 + 9 * 1.164, "42.500,00"}};
    EXPECT_TRUE(layoutFaults(clean, 1).empty()) << joined(layoutFaults(clean, 1));
    const Page wide = {{origin + 117.5 * mm, 100, origin + 132 * mm, 100 + five, "9181024680138"}};
    ASSERT_EQ(layoutFaults(wide, 1).size(), 1U);
    EXPECT_NE(layoutFaults(wide, 1)[0].find("Kennzahl column"), std::string::npos);
    const Page overlapping = {{origin + 20 * mm, 100, origin + 40 * mm, 110, "Lebenspa"},
                              {origin + 35 * mm, 102, origin + 60 * mm, 112, "rtner(in)"}};
    ASSERT_EQ(layoutFaults(overlapping, 2).size(), 1U);
    EXPECT_NE(layoutFaults(overlapping, 2)[0].find("overlaps"), std::string::npos);
    // A participant's number in the margin before the form line.
    const Page margin = {{origin + 0.5 * mm, 100, origin + 2 * mm, 100 + five, "2"}};
    ASSERT_EQ(layoutFaults(margin, 1).size(), 1U);
    // An even page whose header kept the odd pages' binding margin while its flowing area moved.
    const double evenOrigin = kLeft * mm;
    const Page header = {{origin, 20, origin + 40 * mm, 32, "Steuernummer"},
                         {evenOrigin, 200, evenOrigin + 40 * mm, 212, "Zeile"}};
    ASSERT_EQ(layoutFaults(header, 2).size(), 1U);
    EXPECT_NE(layoutFaults(header, 2)[0].find("header starts"), std::string::npos);
    // A page of nothing but its header and footer, and one that a section's heading ends.
    const Page empty = {{origin, 20, origin + 40 * mm, 32, "Steuernummer"},
                        {origin, 285 * mm, origin + 40 * mm, 285 * mm + 6.5 * 1.164, "(C)"}};
    ASSERT_EQ(layoutFaults(empty, 1).size(), 1U);
    EXPECT_NE(layoutFaults(empty, 1)[0].find("nothing between"), std::string::npos);
    const Page ended = {{origin + 20 * mm, 100, origin + 40 * mm, 100 + 9 * 1.164, "Zugänge"},
                        {origin + 3 * mm, 270 * mm, origin + 40 * mm, 270 * mm + 10 * 1.164, "Gebäude"}};
    ASSERT_EQ(layoutFaults(ended, 1).size(), 1U);
    EXPECT_NE(layoutFaults(ended, 1)[0].find("ends it"), std::string::npos);
}

// A line of a page as the print sets it, at `xMm` within the flowing area and `yMm` from the page's top.
struct Line {
    double xMm, yMm, pt;
    std::string text;
};

Page pageOf(int pageNumber, const std::vector<Line>& lines) {
    const double origin = (kLeft + (pageNumber % 2 == 1 ? kBinding : 0.0)) * kPointsPerMm;
    Page page;
    for (const Line& l : lines) {
        const double x = origin + l.xMm * kPointsPerMm;
        const double y = l.yMm * kPointsPerMm;
        page.push_back({x, y, x + static_cast<double>(l.text.size()) * l.pt * 0.5, y + l.pt * 1.164, l.text});
    }
    return page;
}

// A field's form line and label, a heading of level 2 or 3, and a line a page or a group goes on under.
std::vector<Line> field(double y, const std::string& line, const std::string& label) {
    return {{8.0, y, 8.0, line}, {15.0, y, 8.5, label}};
}
Line heading(double y, int level, const std::string& text) {
    return level == 2 ? Line{0.0, y, 11.0, text} : Line{3.0, y, 10.0, text};
}
Line goesOn(double y, const std::string& text) { return {0.0, y, 8.0, text + " (Fortsetzung)"}; }

// The checker of how a reader takes the headings and groups: a group of single fields broken with one field on
// a page is a fault, two on each side are not; a group's heading printed again after one of its sub-groups reads
// as a new section, the line that returns to the group does not; a line below a page's top that names a group
// not open above it is a fault.
TEST(PrintLayoutCheck, FindsGroupsBrokenAtOneFieldAndHeadingsThatReopenAGroup) {
    using printed_headings::TemplateField;
    const std::vector<TemplateField> fields = {
        {"EUER", "81", "Erstens", {"Gruppe"}},  {"EUER", "82", "Zweitens", {"Gruppe"}},
        {"EUER", "83", "Drittens", {"Gruppe"}}, {"EUER", "84", "Viertens", {"Gruppe"}},
        {"EUER", "79", "Unten", {"Gruppe", "Unter"}}, {"EUER", "77", "Zeilenwert", {"Gruppe"}, true},
        {"EUER", "90", "Anderes", {"Andere"}},
    };
    const auto with = [](std::vector<Line> lines, const std::vector<Line>& more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    struct Case {
        const char* name;
        std::vector<Line> first, second;  // the lines of two pages
        const char* fault;                // a part of the one fault found, null for none
    };
    const std::vector<Case> cases = {
        {"two on each side",
         with(with({heading(200, 2, "Gruppe")}, field(210, "81", "Erstens")), field(270, "82", "Zweitens")),
         with(with({goesOn(40, "Gruppe")}, field(45, "83", "Drittens")), field(50, "84", "Viertens")), nullptr},
        {"one at the foot", with({heading(260, 2, "Gruppe")}, field(270, "81", "Erstens")),
         with(with({goesOn(40, "Gruppe")}, field(45, "82", "Zweitens")), field(50, "83", "Drittens")),
         "breaks with 1 field(s) at the page's foot"},
        {"one at the top", with(with({heading(260, 2, "Gruppe")}, field(265, "81", "Erstens")), field(270, "82", "Zweitens")),
         with(with({goesOn(40, "Gruppe")}, field(45, "83", "Drittens")), {heading(60, 3, "Unter")}),
         "and 1 at the top of the next"},
        {"a sum alone below its repeated rows",
         with(with({heading(250, 2, "Gruppe"), {15.0, 255, 8.0, "lfd. Nr. 1"}}, field(260, "77", "Zeilenwert")),
              field(270, "81", "Erstens")),
         with(with({goesOn(40, "Gruppe")}, field(45, "82", "Zweitens")), field(50, "83", "Drittens")),
         "breaks with 1 field(s) at the page's foot"},
        {"the next page goes on with another group", with({heading(260, 2, "Gruppe")}, field(270, "81", "Erstens")),
         with({goesOn(40, "Andere")}, field(45, "90", "Anderes")), nullptr},
        {"the group's heading again after its sub-group",
         with(with(with(with({heading(40, 2, "Gruppe")}, field(50, "81", "Erstens")), {heading(60, 3, "Unter")}),
                   field(70, "79", "Unten")),
              with({heading(80, 2, "Gruppe")}, field(90, "82", "Zweitens"))),
         {}, "reads as a new section"},
        {"the return to the group after its sub-group",
         with(with(with(with({heading(40, 2, "Gruppe")}, field(50, "81", "Erstens")), {heading(60, 3, "Unter")}),
                   field(70, "79", "Unten")),
              with({goesOn(80, "Gruppe")}, field(90, "82", "Zweitens"))),
         {}, nullptr},
        {"a return to a group not open above it",
         with(with({heading(40, 2, "Gruppe")}, field(50, "81", "Erstens")),
              with({goesOn(80, "Andere")}, field(90, "90", "Anderes"))),
         {}, "returns to no group open above it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Page> pages = {pageOf(1, c.first)};
        if (!c.second.empty()) pages.push_back(pageOf(2, c.second));
        const std::vector<std::string> owners(pages.size(), "Anlage EÜR");
        std::size_t read = 0;
        auto faults = printed_headings::headingFaults(pages, owners, fields, &read);
        for (auto& fault : printed_headings::groupBreakFaults(pages, owners, fields)) faults.push_back(fault);
        EXPECT_GE(read, 2U);
        if (c.fault == nullptr) {
            EXPECT_TRUE(faults.empty()) << joined(faults);
        } else {
            EXPECT_EQ(faults.size(), 1U) << joined(faults);
            for (const auto& fault : faults) EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        }
    }
}

// The checker of drawn strokes: a rule through a heading's second line and a box edge through a word are
// faults; a rule under a heading, an underline and a box around its value are not.
TEST(PrintLayoutCheck, FindsRulesAndBoxEdgesThroughWords) {
    const double mm = kPointsPerMm;
    const double h = 13 * 1.164;
    const Word heading{30 * mm, 100, 90 * mm, 100 + h, "Kalenderjahr"};
    const Word value{140 * mm, 200, 160 * mm, 200 + 9 * 1.164, "42.500,00"};
    struct Case {
        const char* name;
        Stroke stroke;
        bool fault;
    };
    const std::vector<Case> cases = {
        {"rule through the letters", {25 * mm, 100 + 0.4 * h, 200 * mm, 100 + 0.4 * h}, true},
        {"rule under the line", {25 * mm, 100 + h + 1, 200 * mm, 100 + h + 1}, false},
        {"underline", {30 * mm, 100 + 0.85 * h, 90 * mm, 100 + 0.85 * h}, false},
        {"rule beside the word", {100 * mm, 100 + 0.4 * h, 200 * mm, 100 + 0.4 * h}, false},
        {"box edge through the word", {150 * mm, 195, 150 * mm, 220}, true},
        {"box edge left of the value", {139 * mm, 195, 139 * mm, 220}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto faults = strokeFaults({heading, value}, {c.stroke}, 1);
        EXPECT_EQ(faults.size(), c.fault ? 1U : 0U) << joined(faults);
    }
}

}  // namespace
