#pragma once

// How a text is fitted into the width of its box: wrapped into lines that
// break at blanks and after "/" and "-" inside a word (hyphenated only where
// a word has no such place), or, for a text that is not wrapped, shortened
// with an ellipsis. Widths come from the caller's measure, so the rules do
// not depend on a font.

#include <functional>
#include <string>
#include <vector>

namespace ravo::print2::detail {

// Width of a UTF-8 text, in the unit of the widths below.
using TextMeasure = std::function<double(const std::string&)>;

// The lines of `text` (paragraphs at "\n" kept) no wider than `width`:
// greedy, breaking at blanks (the blank is dropped) and after a "/" or "-"
// that follows a character of the word and is followed by one (it stays at
// the end of the line). A part without such a place that is wider than the
// line is broken between characters, each broken line ending in "-". An
// empty text gives one empty line.
std::vector<std::string> breakLines(const std::string& text, double width, const TextMeasure& measure);

// True for a paragraph that breakLines gives back unchanged when it fits:
// no runs of blanks, no tab, no blank at either end.
bool isPlainParagraph(const std::string& paragraph);

// `text` when it fits into `width`; else its longest beginning that fits
// with "…" behind it (trailing blanks dropped), or the empty text when not
// even that fits.
std::string shortenToFit(const std::string& text, double width, const TextMeasure& measure);

}  // namespace ravo::print2::detail
