// The libharu document: fonts, measuring, drawing and saving.

#include "PdfDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string_view>
#include <vector>
#include <tuple>

#include <hpdf.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>

#include "ContentStream.h"
#include "HaruFontFiles.h"
#include "HaruFonts.h"
#include "HaruStreams.h"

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

bool readWholeFile(const std::string& path, std::string& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in.good()) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(bytes.data(), size);
    return in.good() || (in.eof() && in.gcount() == size);
}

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

// Calls `put` with the Windows-1252 byte of each character of `utf8`, from the character at byte `from` on.
template <typename Put>
void forEachCp1252(const std::string& utf8, Put&& put, std::size_t from = 0) {
    std::size_t i = from;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            // Control characters other than tab print as blanks.
            put(c < 0x20 ? ' ' : static_cast<char>(c));
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        std::size_t length = 0;
        if ((c & 0xE0U) == 0xC0U) {
            cp = c & 0x1FU;
            length = 2;
        } else if ((c & 0xF0U) == 0xE0U) {
            cp = c & 0x0FU;
            length = 3;
        } else if ((c & 0xF8U) == 0xF0U) {
            cp = c & 0x07U;
            length = 4;
        } else {
            put('?');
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
            put('?');
            ++i;
            continue;
        }
        put(cp < 0x20 ? ' ' : toCp1252Byte(cp));
        i += length;
    }
}

// A text with its place on the page.
struct PlacedText {
    const TextOp* text;
    double x;
    double baseline;
    double width;
};

// Orders texts by font, size and colour, keeping the order of texts alike: a few styles per page, so each
// text's style is found among the page's styles and the texts are dealt out to their styles in order.
class TextGrouping {
public:
    void group(std::vector<PlacedText>& texts) {
        styles_.clear();
        rank_.clear();
        std::size_t last = 0;
        for (const PlacedText& placed : texts) {
            const Style style = styleOf(*placed.text);
            if (styles_.empty() || !(styles_[last].style == style)) {
                last = 0;
                while (last < styles_.size() && !(styles_[last].style == style)) ++last;
                if (last == styles_.size()) styles_.push_back({style, 0, 0});
            }
            ++styles_[last].count;
            rank_.push_back(static_cast<std::uint32_t>(last));
        }
        if (styles_.size() < 2) return;
        // The styles in order; each one's first place in the result.
        order_.resize(styles_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
        std::sort(order_.begin(), order_.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return styles_[a].style < styles_[b].style; });
        std::size_t next = 0;
        for (const std::uint32_t i : order_) {
            styles_[i].first = next;
            next += styles_[i].count;
        }
        sorted_.resize(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) sorted_[styles_[rank_[i]].first++] = texts[i];
        texts.swap(sorted_);
    }

private:
    using Style = std::tuple<bool, double, double, double, double>;
    static Style styleOf(const TextOp& t) { return {t.bold, t.size, t.color.r, t.color.g, t.color.b}; }

    struct Entry {
        Style style;
        std::size_t count;
        std::size_t first;
    };
    std::vector<Entry> styles_;
    std::vector<std::uint32_t> rank_;
    std::vector<std::uint32_t> order_;
    std::vector<PlacedText> sorted_;
};

// A font with the widths of its Windows-1252 codes, each asked of libharu the first time it is measured or
// shown: libharu marks a code it measures as used, and embeds the font with exactly the codes so marked.
struct FontWidths {
    static constexpr int kUnknown = -1;

    HPDF_Font font = nullptr;
    int widths[256];

    FontWidths() { std::fill(std::begin(widths), std::end(widths), kUnknown); }

    int width(unsigned char code) {
        const int known = widths[code];
        return known != kUnknown ? known : ask(code);
    }

    int ask(unsigned char code) {
        const HPDF_TextWidth measured = HPDF_Font_TextWidth(font, &code, 1);
        widths[code] = static_cast<int>(measured.width);
        return widths[code];
    }
};

// The width of a text of printable ASCII and Latin-1 letters (two-byte codes from U+00A0 up) whose codes
// have all been measured before, summed eight ASCII bytes at a time where it can; false (nothing asked of
// libharu) for any other text.
bool printableWidth(const FontWidths& widths, const std::string& text, HPDF_UINT& sum) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    const char* p = text.data();
    const std::size_t size = text.size();
    HPDF_UINT total = 0;
    int seen = 0;  // the widths or'ed: negative once a code is unknown
    const auto add = [&](unsigned code) {
        const int w = widths.widths[code];
        total += static_cast<HPDF_UINT>(w);
        seen |= w;
    };
    std::size_t i = 0;
    while (i < size) {
        if (i + 8 <= size) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i, sizeof word);
            // No byte of 0x80 or more, and none below a blank (its difference to 0x20 would borrow into bit 7).
            if (((word | (word - kBlanks)) & kHigh) == 0) {
                for (std::size_t k = 0; k < 8; ++k) add(static_cast<unsigned char>(p[i + k]));
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(p[i]);
        if (c >= 0x20 && c < 0x80) {
            add(c);
            ++i;
            continue;
        }
        if ((c != 0xC2 && c != 0xC3) || i + 1 >= size) return false;
        const auto next = static_cast<unsigned char>(p[i + 1]);
        if ((next & 0xC0U) != 0x80U) return false;
        const unsigned code = ((c & 0x1FU) << 6U) | (next & 0x3FU);
        if (code < 0xA0) return false;
        add(code);
        i += 2;
    }
    if (seen < 0) return false;
    sum = total;
    return true;
}

// The length of the printable ASCII (0x20 to 0x7F) at the start of `text`, each of its codes measured (and so
// marked as used) in order; eight bytes at a time where all eight are known already.
std::size_t markPrintablePrefix(FontWidths& widths, const std::string& text) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    const char* p = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, sizeof word);
        if (((word | (word - kBlanks)) & kHigh) != 0) break;
        int seen = 0;  // negative once a code is unknown
        for (std::size_t k = 0; k < 8; ++k) seen |= widths.widths[static_cast<unsigned char>(p[i + k])];
        if (seen < 0) {
            for (std::size_t k = 0; k < 8; ++k) static_cast<void>(widths.width(static_cast<unsigned char>(p[i + k])));
        }
    }
    for (; i < size; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 || c >= 0x80) break;
        static_cast<void>(widths.width(c));
    }
    return i;
}

}  // namespace

std::string toCp1252(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    forEachCp1252(utf8, [&](char b) { out.push_back(b); });
    return out;
}

struct PdfDocument::Impl {
    std::uint64_t error = 0;
    HPDF_Doc doc = nullptr;
    HPDF_Font regular = nullptr;
    HPDF_Font bold = nullptr;
    FontWidths regularWidths;
    FontWidths boldWidths;
    // The page being drawn; the buffers are kept from page to page.
    ContentStream content;
    // The content of the pages drawn and the font files, read by libharu when it saves the document.
    PageContents pages;
    std::deque<ReadSource> fontFiles;
    std::string bytes;  // the Windows-1252 bytes of the text being placed
    std::vector<PlacedText> straight;
    TextGrouping grouping;

    FontWidths& widthsOf(bool isBold) { return isBold && bold != regular ? boldWidths : regularWidths; }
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
            ReadSource& file = impl_->fontFiles.emplace_back();
            if (!readWholeFile(path, file.bytes)) {
                throw PrintException("Schriftdatei '" + path + "' ist nicht lesbar", kSource, __LINE__);
            }
            const char* name = loadTrueTypeFont(impl_->doc, file);
            check("Schrift laden");
            HPDF_Font font = name == nullptr ? nullptr : HPDF_GetFont(impl_->doc, name, "CP1252");
            check("Schrift waehlen");
            if (font == nullptr) throw PrintException("Schrift '" + path + "' ist nicht nutzbar", kSource, __LINE__);
            keepCompressedSubsets(font);
            return font;
        };
        impl_->regular = load(regularFont);
        impl_->bold = boldFont == regularFont ? impl_->regular : load(boldFont);
        impl_->regularWidths.font = impl_->regular;
        impl_->boldWidths.font = impl_->bold;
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
        // The library's allocation failed: the memory ran out, as for any other allocation.
        if (code == HPDF_FAILD_TO_ALLOC_MEM) throw std::bad_alloc();
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "0x%04X/%u", code, detail);
        throw PrintException(std::string("PDF-Fehler bei ") + what + ": " + buffer, kSource, __LINE__);
    }
}

double PdfDocument::textWidth(const std::string& utf8, double size, bool bold) const {
    if (utf8.empty()) return 0.0;
    // The sum of the codes' widths, as libharu sums them.
    FontWidths& widths = impl_->widthsOf(bold);
    HPDF_UINT known = 0;
    if (printableWidth(widths, utf8, known)) {
        return static_cast<double>(known) * size / 1000.0 / kPointsPerMm;
    }
    HPDF_UINT width = 0;
    // Plain ASCII, most texts, needs no decoding; control characters count as blanks.
    std::size_t i = 0;
    for (; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80) break;
        width += static_cast<HPDF_UINT>(widths.width(c < 0x20 ? static_cast<unsigned char>(' ') : c));
    }
    if (i < utf8.size()) {
        width = 0;
        forEachCp1252(utf8, [&](char b) { width += static_cast<HPDF_UINT>(widths.width(static_cast<unsigned char>(b))); });
    }
    return static_cast<double>(width) * size / 1000.0 / kPointsPerMm;
}

void PdfDocument::setInfo(const std::string& title, const std::string& author, const std::string& subject) {
    if (!title.empty()) HPDF_SetInfoAttr(impl_->doc, HPDF_INFO_TITLE, toCp1252(title).c_str());
    if (!author.empty()) HPDF_SetInfoAttr(impl_->doc, HPDF_INFO_AUTHOR, toCp1252(author).c_str());
    if (!subject.empty()) HPDF_SetInfoAttr(impl_->doc, HPDF_INFO_SUBJECT, toCp1252(subject).c_str());
    check("Dokumentinformation");
}

void PdfDocument::addPage(const Page& content) { addPage({}, content.ops); }

void PdfDocument::addPage(const std::vector<DrawOp>& fixed, const std::vector<DrawOp>& flow) {
    HPDF_Page page = HPDF_AddPage(impl_->doc);
    check("Seite anlegen");
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    const double height = static_cast<double>(HPDF_Page_GetHeight(page));
    auto y = [&](double mm) { return static_cast<HPDF_REAL>(height - pt(mm)); };
    auto real = [](double value) { return static_cast<HPDF_REAL>(value); };
    // The page's operators are written into one buffer and handed to the page at the end; the fonts enter the
    // page's resources in the order they are first set, as they would through libharu's text functions.
    ContentStream& out = impl_->content;
    out.clear();
    // The fill colour, font and size stay in the page's graphics state from one text to the next; each is set
    // only when it changes.
    std::optional<Color> fill;
    HPDF_Font font = nullptr;
    double fontSize = 0.0;
    const auto setFill = [&](const Color& c) {
        if (fill && fill->r == c.r && fill->g == c.g && fill->b == c.b) return;
        out.fillColor(real(c.r), real(c.g), real(c.b));
        fill = c;
    };
    // Each font's name in the page's resources, asked of the page when the font is first set on it.
    const char* names[2] = {nullptr, nullptr};
    const auto setFont = [&](const TextOp& text) {
        HPDF_Font wanted = text.bold ? impl_->bold : impl_->regular;
        if (wanted == font && text.size == fontSize) return;
        const char*& name = names[wanted == impl_->regular ? 0 : 1];
        if (name == nullptr) {
            name = HPDF_Page_GetLocalFontName(page, wanted);
            check("Schrift setzen");
            if (name == nullptr) throw PrintException("Schrift kann nicht gesetzt werden", kSource, __LINE__);
        }
        out.font(name, real(text.size));
        font = wanted;
        fontSize = text.size;
    };
    // The bytes of a text in the current font; a code shown counts as used, as when libharu shows it.
    const auto bytesOf = [&](const TextOp& text) -> std::string_view {
        FontWidths& widths = impl_->widthsOf(text.bold);
        // Printable ASCII, most texts, is its own Windows-1252 text.
        std::string& bytes = impl_->bytes;
        std::size_t from = 0;
        if (text.text.size() <= kMaxLineBytes) {
            from = markPrintablePrefix(widths, text.text);
            if (from == text.text.size()) return text.text;
            // The printable ASCII before the first other character is taken as it is, the rest converted, each
            // character into at most as many bytes as it has.
            bytes.resize(text.text.size());
            char* out = bytes.data();
            std::memcpy(out, text.text.data(), from);
            out += from;
            forEachCp1252(
                text.text,
                [&](char b) {
                    *out++ = b;
                    static_cast<void>(widths.width(static_cast<unsigned char>(b)));
                },
                from);
            bytes.resize(static_cast<std::size_t>(out - bytes.data()));
            return bytes;
        }
        // A text longer than any line: converted up to the PDF string limit.
        bytes.clear();
        forEachCp1252(
            text.text,
            [&](char b) {
                // A line longer than the PDF string limit could never fit a page.
                if (bytes.size() >= kMaxLineBytes) return;
                bytes.push_back(b);
                static_cast<void>(widths.width(static_cast<unsigned char>(b)));
            },
            from);
        return bytes;
    };
    using Placed = PlacedText;
    const auto place = [&](const TextOp& text) {
        const bool measured = text.align != Align::Left || text.underline;
        const double width = measured ? textWidth(text.text, text.size, text.bold) : 0.0;
        double x = text.x;
        if (text.align == Align::Right) x = text.x + text.width - width;
        if (text.align == Align::Centre) x = text.x + (text.width - width) / 2.0;
        // Baseline: the line's top plus the font's ascent within the line.
        const double baseline = text.y + (text.height + text.size * 0.72 / kPointsPerMm) / 2.0;
        return Placed{&text, x, baseline, width};
    };

    // Turned texts (notices across the page) first, each in a text object of its own, so that the page's
    // content lies over them.
    std::vector<Placed>& straight = impl_->straight;
    straight.clear();
    const auto forEachOp = [&](auto&& f) {
        for (const DrawOp& op : fixed) f(op);
        for (const DrawOp& op : flow) f(op);
    };
    forEachOp([&](const DrawOp& op) {
        const auto* text = std::get_if<TextOp>(&op);
        if (text == nullptr || text->text.empty() || text->pageVariable != 0) return;
        const Placed placed = place(*text);
        if (text->angle == 0.0) {
            straight.push_back(placed);
            return;
        }
        setFill(text->color);
        out.beginText();
        setFont(*text);
        const double radians = text->angle * 3.14159265358979323846 / 180.0;
        out.textMatrix(real(std::cos(radians)), real(std::sin(radians)), real(-std::sin(radians)),
                       real(std::cos(radians)), real(pt(placed.x)), y(placed.baseline));
        out.showText(bytesOf(*text));
        out.endText();
    });
    // Frames and lines.
    forEachOp([&](const DrawOp& op) {
        if (const auto* rect = std::get_if<RectOp>(&op)) {
            out.lineWidth(real(pt(rect->lineWidth)));
            out.strokeColor(real(rect->strokeColor.r), real(rect->strokeColor.g), real(rect->strokeColor.b));
            setFill(rect->fillColor);
            out.rectangle(real(pt(rect->x)), y(rect->y + rect->h), real(pt(rect->w)), real(pt(rect->h)));
            if (rect->fill && rect->stroke) {
                out.fillStroke();
            } else if (rect->fill) {
                out.fill();
            } else {
                out.stroke();
            }
        } else if (const auto* line = std::get_if<LineOp>(&op)) {
            out.lineWidth(real(pt(line->lineWidth)));
            out.strokeColor(real(line->color.r), real(line->color.g), real(line->color.b));
            out.moveTo(real(pt(line->x1)), y(line->y1));
            out.lineTo(real(pt(line->x2)), y(line->y2));
            out.stroke();
        }
    });
    // The other texts in one text object, grouped by font, size and colour (texts never overlap, so their
    // order on the page does not matter), each placed relative to the one before.
    impl_->grouping.group(straight);
    if (!straight.empty()) {
        out.beginText();
        for (const Placed& placed : straight) {
            setFill(placed.text->color);
            setFont(*placed.text);
            out.textOut(real(pt(placed.x)), y(placed.baseline), bytesOf(*placed.text));
        }
        out.endText();
    }
    for (const Placed& placed : straight) {
        if (!placed.text->underline) continue;
        const TextOp& text = *placed.text;
        out.lineWidth(real(text.size * 0.05));
        out.strokeColor(real(text.color.r), real(text.color.g), real(text.color.b));
        out.moveTo(real(pt(placed.x)), y(placed.baseline + 0.4));
        out.lineTo(real(pt(placed.x + placed.width)), y(placed.baseline + 0.4));
        out.stroke();
    }
    std::string& bytes = out.take();
    if (!bytes.empty() && !impl_->pages.hand(page, bytes)) {
        const auto* attr = static_cast<HPDF_PageAttr>(page->attr);
        HPDF_Stream_Write(attr->stream, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                          static_cast<HPDF_UINT>(bytes.size()));
    }
    check("Zeichnen");
}

std::string PdfDocument::save() {
    // The pages' content and room for the fonts and the objects around them.
    constexpr std::size_t kRoomBesidePages = std::size_t{1} << 20U;
    std::string bytes;
    bytes.reserve(impl_->pages.size() + kRoomBesidePages);
    if (saveInto(impl_->doc, bytes) != HPDF_OK && impl_->error == 0) {
        throw PrintException("PDF-Dokument kann nicht gespeichert werden", kSource, __LINE__);
    }
    check("Speichern");
    return bytes;
}

}  // namespace ravo::print2::detail
