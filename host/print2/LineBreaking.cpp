// Line breaking and shortening of texts to the width of their box.

#include "LineBreaking.h"

#include <cstddef>
#include <string_view>

namespace ravo::print2::detail {
namespace {

// Fits texts to a width, knowing nothing of fonts beyond the caller's measure. breakLines cuts at
// newlines and gives each paragraph to breakParagraph, which splits it into pieces, packs them
// greedily into lines and sends a piece too wide for a line of its own to hyphenate. What
// hyphenate has left over becomes the current line, which the following pieces go on filling.
// shortenToFit works separately, growing a beginning of the text character by character.
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // …

// Counts the byte at `at` and the UTF-8 continuation bytes behind it, without looking at the lead
// byte. The result is at least 1, so loops that advance by it come to an end.
std::size_t codePointLength(const std::string& text, std::size_t at) {
    std::size_t length = 1;
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0U) == 0x80U) ++length;
    return length;
}

// A part of a paragraph between two places where a line may break.
struct Piece {
    // Points into the paragraph given to piecesOf, which must outlive the pieces.
    std::string_view text;
    bool blankBefore = false;  // separated from the part before by blanks
};

// "und/oder x" gives "und/", "oder" and "x"; only "x" has blankBefore set, so "und/" and "oder"
// join without a blank when both fit on a line.
void piecesOf(const std::string& paragraph, std::vector<Piece>& pieces) {
    pieces.clear();
    std::size_t start = 0;
    std::size_t length = 0;
    bool blankBefore = false;
    bool blank = false;
    const auto finish = [&]() {
        if (length != 0) pieces.push_back(Piece{std::string_view(paragraph).substr(start, length), blankBefore});
        length = 0;
    };
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
        const char c = paragraph[i];
        if (c == ' ' || c == '\t') {
            finish();
            blank = true;
            continue;
        }
        if (length == 0) {
            start = i;
            // Blanks ahead of the first piece are not noted, which drops them from the start of
            // the paragraph.
            blankBefore = blank && !pieces.empty();
        }
        blank = false;
        ++length;
        const char next = i + 1 < paragraph.size() ? paragraph[i + 1] : ' ';
        // A sign at the start of a piece stays with what follows ("-5" is one piece), and in
        // "a--b" the break comes after the second dash.
        const bool breakAfter = (c == '/' || c == '-') && length > 1 && next != ' ' && next != '\t' &&
                                next != '/' && next != '-';
        if (breakAfter) finish();
    }
    finish();
}

// Breaks a part wider than the line between characters; the lines but the
// last end in "-".
void hyphenate(const std::string& piece, double width, const TextMeasure& measure, std::vector<std::string>& lines,
               std::string& rest) {
    std::string chunk;
    for (std::size_t i = 0; i < piece.size();) {
        const std::size_t length = codePointLength(piece, i);
        const std::string next = piece.substr(i, length);
        const bool last = i + length >= piece.size();
        const std::string candidate = chunk + next;
        // Each beginning is measured with the "-" it would need if the line ended there, except at
        // the last character. With a width of 4 and characters 1 wide, "abcdefgh" gives "abc-",
        // "def-" and the rest "gh". A chunk takes its first character unmeasured, so even a width
        // too small for one character makes progress.
        if (!chunk.empty() && measure(last ? candidate : candidate + "-") > width) {
            lines.push_back(chunk + "-");
            chunk = next;
        } else {
            chunk = candidate;
        }
        i += length;
    }
    rest = chunk;
}

void breakParagraph(const std::string& paragraph, double width, const TextMeasure& measure,
                    std::vector<std::string>& lines) {
    // Most texts fit their box as they are; runs of blanks are then the only thing to change.
    if (isPlainParagraph(paragraph) && measure(paragraph) <= width) {
        lines.push_back(paragraph);
        return;
    }
    std::vector<Piece> pieces;
    piecesOf(paragraph, pieces);
    std::string line;
    std::string candidate;
    for (const Piece& piece : pieces) {
        if (line.empty()) {
            candidate.assign(piece.text);
        } else {
            candidate.assign(line);
            if (piece.blankBefore) candidate.push_back(' ');
            candidate.append(piece.text);
        }
        if (measure(candidate) <= width) {
            line.swap(candidate);
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        // The piece opens the next line without its blank; this is how the blank at a break
        // disappears.
        line.assign(piece.text);
        if (measure(line) > width) {
            // Copied because hyphenate writes the rest into `line` while still reading the piece.
            const std::string part = line;
            line.clear();
            hyphenate(part, width, measure, lines, line);
        }
    }
    // Added even when empty, so an empty paragraph or one of blanks alone still takes up a line.
    lines.push_back(line);
}

}  // namespace

bool isPlainParagraph(const std::string& paragraph) {
    return paragraph.find("  ") == std::string::npos && paragraph.find('\t') == std::string::npos &&
           (paragraph.empty() || (paragraph.front() != ' ' && paragraph.back() != ' '));
}

std::vector<std::string> breakLines(const std::string& text, double width, const TextMeasure& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Lets texts with "\r\n" line ends break like those with "\n" alone.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        breakParagraph(paragraph, width, measure, lines);
        // Tested after the paragraph is broken, so a text ending in "\n" gives a last empty line.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string shortenToFit(const std::string& text, double width, const TextMeasure& measure) {
    if (measure(text) <= width) return text;
    std::string prefix;
    std::string best;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = codePointLength(text, i);
        prefix += text.substr(i, length);
        i += length;
        // Only the copy loses its trailing blanks; `prefix` keeps them for when more characters
        // follow.
        std::string trimmed = prefix;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        // `best` still holds the last beginning that fitted, or is empty if not even the first
        // did.
        if (measure(trimmed + kEllipsis) > width) break;
        best = trimmed + kEllipsis;
    }
    return best;
}

}  // namespace ravo::print2::detail
