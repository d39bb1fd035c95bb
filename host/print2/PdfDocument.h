#pragma once

// What the engine draws, page by page, and the libharu document that measures
// text and writes the pages as PDF. Coordinates are millimetres from the top
// left corner of an A4 page.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ravo::print2::detail {

inline constexpr double kPageWidth = 210.0;
inline constexpr double kPageHeight = 297.0;
inline constexpr double kPointsPerMm = 72.0 / 25.4;

struct Color {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

enum class Align : unsigned char { Left, Right, Centre };

// The members are ordered so that the small ones share one word: every page's operations are held until the
// page count is known.
struct TextOp {
    double x = 0.0;       // left edge of the box
    double y = 0.0;       // top of the line
    double width = 0.0;   // box width for right and centred text
    double height = 0.0;  // line height
    double size = 9.0;    // points
    double angle = 0.0;   // degrees, counter-clockwise
    Color color;
    std::string text;  // UTF-8
    Align align = Align::Left;
    bool bold = false;
    bool underline = false;
    bool pending = false;  // holds "\${...}" for page output
    // Not drawn when not 0: the text is the value of the page variable of this number (counted from 1) from
    // where it stands in the running content on.
    std::uint16_t pageVariable = 0;
};

struct RectOp {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
    bool stroke = true;
    Color strokeColor;
    bool fill = false;
    Color fillColor;
    double lineWidth = 0.3;  // millimetres
};

struct LineOp {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    Color color;
    double lineWidth = 0.3;
};

using DrawOp = std::variant<TextOp, RectOp, LineOp>;

struct Page {
    std::vector<DrawOp> ops;
    bool variables = false;  // some of the ops may be page variables (TextOp::pageVariable)
};

// UTF-8 to Windows-1252; characters outside the code page (and malformed
// sequences) become '?'.
std::string toCp1252(const std::string& utf8);

class PdfDocument {
public:
    // Throws PrintException when a font cannot be loaded.
    PdfDocument(const std::string& regularFont, const std::string& boldFont, bool compress);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Width of a UTF-8 text in millimetres.
    [[nodiscard]] double textWidth(const std::string& utf8, double size, bool bold) const;
    void setInfo(const std::string& title, const std::string& author, const std::string& subject);
    void addPage(const Page& page);
    // A page of the operations of both lists, `fixed` first.
    void addPage(const std::vector<DrawOp>& fixed, const std::vector<DrawOp>& flow);
    // The document as PDF bytes.
    [[nodiscard]] std::string save();

private:
    void check(const char* what) const;

    struct Impl;
    Impl* impl_;
};

}  // namespace ravo::print2::detail
