// The libharu document: fonts, measuring, drawing and saving.

#include "PdfDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>
#include <tuple>

#include <hpdf.h>

#include "ravo/print2/PrintException.h"

namespace ravo::print2::detail {

namespace {

constexpr const char* kSource = "PdfDocument";
constexpr std::size_t kMaxLineBytes = 8192;

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr std::uint16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char toCp1252Byte(std::uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// libharu reports through this handler; the first error is kept and the
// caller checks it after each step (no exception crosses the C library).
void onHaruError(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
    auto* slot = static_cast<std::uint64_t*>(user);
    if (*slot == 0) *slot = (static_cast<std::uint64_t>(error) << 32U) | static_cast<std::uint32_t>(detail);
}

double pt(double mm) { return mm * kPointsPerMm; }

}  // namespace

std::string toCp1252(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = 0;
        std::size_t length = 0;
        if (c < 0x80) {
            cp = c;
            length = 1;
        } else if ((c & 0xE0U) == 0xC0U) {
            cp = c & 0x1FU;
            length = 2;
        } else if ((c & 0xF0U) == 0xE0U) {
            cp = c & 0x0FU;
            length = 3;
        } else if ((c & 0xF8U) == 0xF0U) {
            cp = c & 0x07U;
            length = 4;
        } else {
            out.push_back('?');
            ++i;
            continue;
        }
        bool valid = i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0U) != 0x80U) {
                valid = false;
            } else {
                cp = (cp << 6U) | (next & 0x3FU);
            }
        }
        if (!valid) {
            out.push_back('?');
            ++i;
            continue;
        }
        // Control characters other than tab print as blanks.
        out.push_back(cp < 0x20 ? ' ' : toCp1252Byte(cp));
        i += length;
    }
    return out;
}

struct PdfDocument::Impl {
    std::uint64_t error = 0;
    HPDF_Doc doc = nullptr;
    HPDF_Font regular = nullptr;
    HPDF_Font bold = nullptr;
};

PdfDocument::PdfDocument(const std::string& regularFont, const std::string& boldFont, bool compress)
    : impl_(new Impl()) {
    impl_->doc = HPDF_New(onHaruError, &impl_->error);
    if (impl_->doc == nullptr) {
        delete impl_;
        throw PrintException("PDF-Dokument kann nicht angelegt werden", kSource, __LINE__);
    }
    try {
        if (compress) HPDF_SetCompressionMode(impl_->doc, HPDF_COMP_IMAGE | HPDF_COMP_METADATA);
        auto load = [&](const std::string& path) {
            if (!std::ifstream(path, std::ios::binary).good()) {
                throw PrintException("Schriftdatei '" + path + "' ist nicht lesbar", kSource, __LINE__);
            }
            const char* name = HPDF_LoadTTFontFromFile(impl_->doc, path.c_str(), HPDF_TRUE);
            check("Schrift laden");
            HPDF_Font font = name == nullptr ? nullptr : HPDF_GetFont(impl_->doc, name, "CP1252");
            check("Schrift waehlen");
            if (font == nullptr) throw PrintException("Schrift '" + path + "' ist nicht nutzbar", kSource, __LINE__);
            return font;
        };
        impl_->regular = load(regularFont);
        impl_->bold = boldFont == regularFont ? impl_->regular : load(boldFont);
    } catch (...) {
        HPDF_Free(impl_->doc);
        delete impl_;
        throw;
    }
}

PdfDocument::~PdfDocument() {
    HPDF_Free(impl_->doc);
    delete impl_;
}

void PdfDocument::check(const char* what) const {
    if (impl_->error != 0) {
        const auto code = static_cast<unsigned>(impl_->error >> 32U);
        const auto detail = static_cast<unsigned>(impl_->error & 0xFFFFFFFFU);
        impl_->error = 0;
        HPDF_ResetError(impl_->doc);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "0x%04X/%u", code, detail);
        throw PrintException(std::string("PDF-Fehler bei ") + what + ": " + buffer, kSource, __LINE__);
    }
}

double PdfDocument::textWidth(const std::string& utf8, double size, bool bold) const {
    if (utf8.empty()) return 0.0;
    const std::string bytes = toCp1252(utf8);
    const HPDF_TextWidth width =
        HPDF_Font_TextWidth(bold ? impl_->bold : impl_->regular, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                            static_cast<HPDF_UINT>(bytes.size()));
    return static_cast<double>(width.width) * size / 1000.0 / kPointsPerMm;
}

void PdfDocument::setInfo(const std::string& title, const std::string& author, const std::string& subject) {
    if (!title.empty()) HPDF_SetInfoAttr(impl_->doc, HPDF_INFO_TITLE, toCp1252(title).c_str());
    if (!author.empty()) HPDF_SetInfoAttr(impl_->doc, HPDF_INFO_AUTHOR, toCp1252(author).c_str());
    if (!subject.empty()) HPDF_SetInfoAttr(impl_->doc, HPDF_INFO_SUBJECT, toCp1252(subject).c_str());
    check("Dokumentinformation");
}

void PdfDocument::addPage(const Page& content) {
    HPDF_Page page = HPDF_AddPage(impl_->doc);
    check("Seite anlegen");
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    const double height = static_cast<double>(HPDF_Page_GetHeight(page));
    auto y = [&](double mm) { return static_cast<HPDF_REAL>(height - pt(mm)); };
    // The fill colour, font and size stay in the page's graphics state from one text to the next; each is set
    // only when it changes.
    std::optional<Color> fill;
    HPDF_Font font = nullptr;
    double fontSize = 0.0;
    const auto setFill = [&](const Color& c) {
        if (fill && fill->r == c.r && fill->g == c.g && fill->b == c.b) return;
        HPDF_Page_SetRGBFill(page, static_cast<HPDF_REAL>(c.r), static_cast<HPDF_REAL>(c.g),
                             static_cast<HPDF_REAL>(c.b));
        fill = c;
    };
    const auto setFont = [&](const TextOp& text) {
        HPDF_Font wanted = text.bold ? impl_->bold : impl_->regular;
        if (wanted == font && text.size == fontSize) return;
        HPDF_Page_SetFontAndSize(page, wanted, static_cast<HPDF_REAL>(text.size));
        font = wanted;
        fontSize = text.size;
    };
    struct Placed {
        const TextOp* text;
        std::string bytes;
        double x;
        double baseline;
        double width;
    };
    const auto place = [&](const TextOp& text) {
        // A line longer than the PDF string limit could never fit a page.
        std::string bytes = toCp1252(text.text);
        if (bytes.size() > kMaxLineBytes) bytes.resize(kMaxLineBytes);
        const bool measured = text.align != Align::Left || text.underline;
        const double width = measured ? textWidth(text.text, text.size, text.bold) : 0.0;
        double x = text.x;
        if (text.align == Align::Right) x = text.x + text.width - width;
        if (text.align == Align::Centre) x = text.x + (text.width - width) / 2.0;
        // Baseline: the line's top plus the font's ascent within the line.
        const double baseline = text.y + (text.height + text.size * 0.72 / kPointsPerMm) / 2.0;
        return Placed{&text, std::move(bytes), x, baseline, width};
    };

    // Turned texts (notices across the page) first, each in a text object of its own, so that the page's
    // content lies over them.
    std::vector<Placed> straight;
    for (const DrawOp& op : content.ops) {
        const auto* text = std::get_if<TextOp>(&op);
        if (text == nullptr || text->text.empty()) continue;
        Placed placed = place(*text);
        if (text->angle == 0.0) {
            straight.push_back(std::move(placed));
            continue;
        }
        setFill(text->color);
        HPDF_Page_BeginText(page);
        setFont(*text);
        const double radians = text->angle * 3.14159265358979323846 / 180.0;
        HPDF_Page_SetTextMatrix(page, static_cast<HPDF_REAL>(std::cos(radians)),
                                static_cast<HPDF_REAL>(std::sin(radians)), static_cast<HPDF_REAL>(-std::sin(radians)),
                                static_cast<HPDF_REAL>(std::cos(radians)), static_cast<HPDF_REAL>(pt(placed.x)),
                                y(placed.baseline));
        HPDF_Page_ShowText(page, placed.bytes.c_str());
        HPDF_Page_EndText(page);
        check("Zeichnen");
    }
    // Frames and lines.
    for (const DrawOp& op : content.ops) {
        if (const auto* rect = std::get_if<RectOp>(&op)) {
            HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(pt(rect->lineWidth)));
            HPDF_Page_SetRGBStroke(page, rect->strokeColor.r, rect->strokeColor.g, rect->strokeColor.b);
            setFill(rect->fillColor);
            HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(pt(rect->x)), y(rect->y + rect->h),
                                static_cast<HPDF_REAL>(pt(rect->w)), static_cast<HPDF_REAL>(pt(rect->h)));
            if (rect->fill && rect->stroke) {
                HPDF_Page_FillStroke(page);
            } else if (rect->fill) {
                HPDF_Page_Fill(page);
            } else {
                HPDF_Page_Stroke(page);
            }
        } else if (const auto* line = std::get_if<LineOp>(&op)) {
            HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(pt(line->lineWidth)));
            HPDF_Page_SetRGBStroke(page, line->color.r, line->color.g, line->color.b);
            HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(pt(line->x1)), y(line->y1));
            HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(pt(line->x2)), y(line->y2));
            HPDF_Page_Stroke(page);
        }
        check("Zeichnen");
    }
    // The other texts in one text object, grouped by font, size and colour (texts never overlap, so their
    // order on the page does not matter), each placed relative to the one before.
    std::stable_sort(straight.begin(), straight.end(), [](const Placed& a, const Placed& b) {
        const TextOp& s = *a.text;
        const TextOp& t = *b.text;
        return std::tie(s.bold, s.size, s.color.r, s.color.g, s.color.b) <
               std::tie(t.bold, t.size, t.color.r, t.color.g, t.color.b);
    });
    if (!straight.empty()) {
        HPDF_Page_BeginText(page);
        for (const Placed& placed : straight) {
            setFill(placed.text->color);
            setFont(*placed.text);
            HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(pt(placed.x)), y(placed.baseline), placed.bytes.c_str());
        }
        HPDF_Page_EndText(page);
        check("Zeichnen");
    }
    for (const Placed& placed : straight) {
        if (!placed.text->underline) continue;
        const TextOp& text = *placed.text;
        HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(text.size * 0.05));
        HPDF_Page_SetRGBStroke(page, text.color.r, text.color.g, text.color.b);
        HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(pt(placed.x)), y(placed.baseline + 0.4));
        HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(pt(placed.x + placed.width)), y(placed.baseline + 0.4));
        HPDF_Page_Stroke(page);
        check("Zeichnen");
    }
}

std::string PdfDocument::save() {
    HPDF_SaveToStream(impl_->doc);
    check("Speichern");
    std::string bytes;
    bytes.resize(HPDF_GetStreamSize(impl_->doc));
    HPDF_ResetStream(impl_->doc);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        HPDF_UINT32 chunk = static_cast<HPDF_UINT32>(bytes.size() - filled);
        const HPDF_STATUS status =
            HPDF_ReadFromStream(impl_->doc, reinterpret_cast<HPDF_BYTE*>(bytes.data() + filled), &chunk);
        filled += chunk;
        if (chunk == 0 || (status != HPDF_OK && status != HPDF_STREAM_EOF)) break;
    }
    impl_->error = 0;
    HPDF_ResetError(impl_->doc);
    bytes.resize(filled);
    return bytes;
}

}  // namespace ravo::print2::detail
