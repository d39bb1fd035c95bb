// The page operators written into one buffer must read exactly as libharu's
// own page functions write them: the same reals to the same digits, the same
// escapes, the same relative text moves. Each case draws with libharu call by
// call and compares the page stream with the buffer.

#include <gtest/gtest.h>

#include <hpdf.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <hpdf_utils.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../ContentStream.h"

using ravo::print2::detail::appendLiteral;
using ravo::print2::detail::appendReal;
using ravo::print2::detail::ContentStream;

namespace {

std::string haruReal(float value) {
    char buffer[64] = {};
    const char* end = HPDF_FToA(buffer, value, buffer + sizeof buffer - 1);
    return std::string(static_cast<const char*>(buffer), end);
}

std::string real(float value) {
    std::string out;
    appendReal(out, value);
    return out;
}

TEST(ContentStream, RealsReadAsLibharuWritesThem) {
    const std::vector<float> values = {0.0F,       -0.0F,       1.0F,      -1.0F,       0.5F,      -0.5F,
                                       1e-7F,      -1e-7F,      0.000004F, -0.000004F,  0.000005F, 0.000006F,
                                       0.99999F,   0.999996F,   -0.999996F, 9.999996F,  12.5F,     841.89F,
                                       28.34646F,  -799.86255F, 0.37647F,  0.78431F,    1e-3F,     100000.0F,
                                       32767.0F,   32767.5F,    -32767.0F, -40000.0F,   1e9F,      -1e9F,
                                       524.40942F, 2.83465F,    0.1F,      0.7F,        -17.58862F,
                                       0.9999949F, 0.99999499F, 0.9999951F, 99.999996F, 9999.99999F, 10000.5F,
                                       12345.678F, 32766.99999F, 5.00001F, 10.00001F,   100.1F,    1000.01F};
    for (const float value : values) EXPECT_EQ(real(value), haruReal(value)) << value;
    // A sweep over the page's coordinate range and the small values between it.
    for (int i = -1200000; i <= 1200000; i += 7) {
        const float coordinate = static_cast<float>(i) / 1000.0F;
        ASSERT_EQ(real(coordinate), haruReal(coordinate)) << coordinate;
        const float small = static_cast<float>(i) / 1e6F;
        ASSERT_EQ(real(small), haruReal(small)) << small;
    }
}

// A page keeps the text of each real it wrote; whatever it met before (the same value, one kept in the same
// place of its table, a value differing in the last bit, a NaN), each real reads as appendReal() writes it.
TEST(ContentStream, KeptRealsReadAsWrittenAnew) {
    std::vector<float> values = {0.0F, -0.0F, 1.0F, 841.89F, 28.34646F, 0.37647F, -1e-7F, 32767.5F, -40000.0F,
                                 std::nextafter(28.34646F, 0.0F), std::nextafter(28.34646F, 100.0F),
                                 std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (int i = -300000; i <= 300000; i += 13) values.push_back(static_cast<float>(i) / 500.0F);
    ContentStream out;
    std::string expected;
    // Three rounds: the first writes every value anew, the later ones find most of them kept, some replaced
    // by others of the same place.
    for (int round = 0; round < 3; ++round) {
        for (const float value : values) {
            out.lineWidth(value);
            expected += real(value) + " w\n";
        }
        std::reverse(values.begin(), values.end());
    }
    EXPECT_EQ(out.bytes(), expected);
}

TEST(ContentStream, LiteralsEscapeAsLibharuDoes) {
    struct Case {
        std::string bytes;
        std::string literal;
    };
    const std::vector<Case> cases = {
        {"Summe", "(Summe)"},
        {"(C) 2016/17", "(\\050C\\051 2016\\05717)"},
        {"50 % < 100 > [x] {y} #1 \\", "(50 \\045 \\074 100 \\076 \\133x\\135 \\173y\\175 \\0431 \\134)"},
        {"f\xFCr \x80 \x85", "(f\\374r \\200 \\205)"},
        {std::string("a\x01\x1F\x7F", 4), "(a\\001\\037\\177)"},
        {"", "()"},
        // Eight bytes at a time: an escape at the last byte of a group, at the first of the next, in the
        // bytes after the last whole group, and none.
        {"Zeile 2(", "(Zeile 2\\050)"},
        {"Kennzahl)12", "(Kennzahl\\05112)"},
        {"Kennzahl 120 / 121", "(Kennzahl 120 \\057 121)"},
        {"Summe der Betriebseinnahmen", "(Summe der Betriebseinnahmen)"},
        {std::string("1234567\0", 8), "(1234567\\000)"},
    };
    for (const Case& c : cases) {
        std::string out;
        appendLiteral(out, c.bytes);
        EXPECT_EQ(out, c.literal) << c.bytes;
    }
}

struct Drawing {
    std::function<void(HPDF_Page, HPDF_Font)> haru;
    std::function<void(ContentStream&, const std::string& fontName)> buffer;
};

void onError(HPDF_STATUS, HPDF_STATUS, void*) {}

std::string pageStream(HPDF_Page page) {
    const auto* attr = static_cast<HPDF_PageAttr>(page->attr);
    HPDF_Stream stream = attr->stream;
    std::string bytes(HPDF_Stream_Size(stream), '\0');
    HPDF_Stream_Seek(stream, 0, HPDF_SEEK_SET);
    HPDF_UINT size = static_cast<HPDF_UINT>(bytes.size());
    HPDF_Stream_Read(stream, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    bytes.resize(size);
    return bytes;
}

TEST(ContentStream, PageReadsAsLibharusCallByCall) {
    // Texts placed one after the other; a move leads from the start of the line before, in single precision.
    const std::vector<std::pair<float, float>> places = {
        {28.34646F, 664.5733F}, {28.34646F, 647.0F}, {331.65353F, 286.11417F}, {331.65353F, 236.18308F},
        {80.78113F, 12.5F},     {518.9F, 12.5F},     {0.0F, 0.0F},            {1e-6F, -1e-6F},
        {595.27559F, 841.89F}};
    const std::vector<std::string> texts = {"Zeile 26", "(C) Bench", "f\xFCr 100 %", "6.000,00", "-", "\x85"};
    const std::vector<Drawing> drawings = {
        {[&](HPDF_Page page, HPDF_Font font) {
             HPDF_Page_BeginText(page);
             HPDF_Page_SetRGBFill(page, 0.37647F, 0.37647F, 0.37647F);
             HPDF_Page_SetFontAndSize(page, font, 5.0F);
             for (std::size_t i = 0; i < places.size(); ++i) {
                 HPDF_Page_TextOut(page, places[i].first, places[i].second, texts[i % texts.size()].c_str());
             }
             HPDF_Page_EndText(page);
         },
         [&](ContentStream& out, const std::string& name) {
             out.beginText();
             out.fillColor(0.37647F, 0.37647F, 0.37647F);
             out.font(name, 5.0F);
             for (std::size_t i = 0; i < places.size(); ++i) {
                 out.textOut(places[i].first, places[i].second, texts[i % texts.size()]);
             }
             out.endText();
         }},
        // A turned text in its own text object, then a fresh one starting from the origin again.
        {[&](HPDF_Page page, HPDF_Font font) {
             HPDF_Page_SetRGBFill(page, 0.78431F, 0.78431F, 0.78431F);
             HPDF_Page_BeginText(page);
             HPDF_Page_SetFontAndSize(page, font, 36.0F);
             HPDF_Page_SetTextMatrix(page, 0.76604F, 0.64279F, -0.64279F, 0.76604F, 127.55905F, 267.84735F);
             HPDF_Page_ShowText(page, "Vorschau");
             HPDF_Page_EndText(page);
             HPDF_Page_BeginText(page);
             HPDF_Page_SetFontAndSize(page, font, 6.5F);
             HPDF_Page_TextOut(page, 100.25F, 50.125F, "Seite 1 von 3");
             HPDF_Page_TextOut(page, 99.75F, 40.0F, "Ende");
             HPDF_Page_EndText(page);
         },
         [&](ContentStream& out, const std::string& name) {
             out.fillColor(0.78431F, 0.78431F, 0.78431F);
             out.beginText();
             out.font(name, 36.0F);
             out.textMatrix(0.76604F, 0.64279F, -0.64279F, 0.76604F, 127.55905F, 267.84735F);
             out.showText("Vorschau");
             out.endText();
             out.beginText();
             out.font(name, 6.5F);
             out.textOut(100.25F, 50.125F, "Seite 1 von 3");
             out.textOut(99.75F, 40.0F, "Ende");
             out.endText();
         }},
        // Frames and lines.
        {[&](HPDF_Page page, HPDF_Font) {
             HPDF_Page_SetLineWidth(page, 0.56693F);
             HPDF_Page_SetRGBStroke(page, 0.0F, 0.0F, 0.0F);
             HPDF_Page_SetRGBFill(page, 0.9F, 0.9F, 0.9F);
             HPDF_Page_Rectangle(page, 394.01575F, 663.63409F, 130.39371F, 15.78543F);
             HPDF_Page_FillStroke(page);
             HPDF_Page_Rectangle(page, 10.0F, 20.0F, 30.0F, 40.0F);
             HPDF_Page_Fill(page);
             HPDF_Page_Rectangle(page, 10.5F, 20.5F, 0.0F, 1e-6F);
             HPDF_Page_Stroke(page);
             HPDF_Page_SetLineWidth(page, 1.41732F);
             HPDF_Page_MoveTo(page, 28.34646F, 728.50421F);
             HPDF_Page_LineTo(page, 524.40942F, 728.50421F);
             HPDF_Page_Stroke(page);
         },
         [&](ContentStream& out, const std::string&) {
             out.lineWidth(0.56693F);
             out.strokeColor(0.0F, 0.0F, 0.0F);
             out.fillColor(0.9F, 0.9F, 0.9F);
             out.rectangle(394.01575F, 663.63409F, 130.39371F, 15.78543F);
             out.fillStroke();
             out.rectangle(10.0F, 20.0F, 30.0F, 40.0F);
             out.fill();
             out.rectangle(10.5F, 20.5F, 0.0F, 1e-6F);
             out.stroke();
             out.lineWidth(1.41732F);
             out.moveTo(28.34646F, 728.50421F);
             out.lineTo(524.40942F, 728.50421F);
             out.stroke();
         }},
    };
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        HPDF_Doc doc = HPDF_New(onError, nullptr);
        ASSERT_NE(doc, nullptr);
        HPDF_Font font = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
        HPDF_Page page = HPDF_AddPage(doc);
        drawings[i].haru(page, font);
        ContentStream out;
        drawings[i].buffer(out, HPDF_Page_GetLocalFontName(page, font));
        EXPECT_EQ(out.bytes(), pageStream(page)) << "drawing " << i;
        HPDF_Free(doc);
    }
}

}  // namespace
