#pragma once

// The flow of rows over pages: a row is placed below the one before, on a new
// page when it does not fit, held back with the rows it is kept with, and
// split between its lines when it is taller than the whole area. Odd pages
// carry the binding margin. The last row of a block does not stand alone at
// the top of a page: the row before it goes along, with the rows kept with it.
// The rows of a part of the running data (a scope) may be kept together on
// one page; where they go on over a page all the same, the scope's
// continuation rows are placed first at the top of each further page. A
// heading's continuation rows name the headings around it as well: of those of
// the open scopes, only the innermost scope's are placed, above the others.
// A heading that would say again what the reader sees as the current heading
// (the same continuation rows as the heading placed last, with nothing but rows
// of no heading since, or as those placed at the page's top) is not placed; its
// continuation rows go on for its block all the same. The rows of a group (a
// block's run of single fields with its heading) stay on one page where they fit
// one; a group taller than a page breaks with at least two of its fields on
// each side.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "PdfDocument.h"

namespace ravo::print2::detail {

// The most pages of one document: a bound on a template that never ends, well
// above the largest partnership (1000 participants with 99 rows in a list
// print on about 7,000 pages).
inline constexpr int kMaxPages = 20000;

struct RowBox {
    double height = 0.0;
    double before = 0.0;
    double after = 0.0;
    bool keepWithNext = false;
    int block = 0;                 // the innermost block the row belongs to, 0 outside blocks
    std::uint64_t number = 0;      // rows count from 1 in the order they are placed; 0 for a continuation row
    std::uint32_t heading = 0;     // of a heading's rows its chain (1: none, see Composer); 0 of other rows
    bool opensHeading = false;     // the first row of a heading's
    bool variables = false;        // some of its ops may be page variables
    std::vector<DrawOp> ops;       // y relative to the row's top
    std::vector<DrawOp> absolute;  // page positions, on the page the row lands on
};

// The lowest point an operation draws.
double opBottom(const DrawOp& op);
// Moves an operation by (dx, dy).
void shift(DrawOp& op, double dx, double dy);

class Composer {
public:
    void setArea(double top, double bottom, double left, double right, double duplex);
    // The tops of the flowing area on the first page and on the further pages, where the header reaches lower
    // than the area's own top; set before the first row is placed.
    void setTops(double first, double further);
    [[nodiscard]] double left() const { return left_; }
    [[nodiscard]] double width() const { return kPageWidth - left_ - right_ - duplex_; }
    // The horizontal shift of a page against an odd page: the binding margin moves to the other side.
    [[nodiscard]] double pageShift(int pageNumber) const { return pageNumber % 2 == 1 ? 0.0 : -duplex_; }

    // The rows placed between these belong to one block; blocks nest.
    void beginBlock();
    void endBlock();

    // The rows placed between these belong to one scope; scopes nest.
    void beginScope();
    void endScope();
    // The rows of the innermost scope stay together: they are held back until it ends and then placed as the
    // rows kept with each other are.
    void keepScopeTogether();
    // A row placed again at the top of every further page on which the rows of the innermost scope go on, or
    // (`enclosing`) those of the scope around it: a heading is output in a scope of its own and continues the
    // block it heads. A heading's row (`heading`) is placed only where no scope inside its own has one.
    void addContinuation(RowBox&& row, bool heading = false, bool enclosing = false);
    // The rows placed between these are a heading's, held until its end: they are placed then, unless the
    // heading's continuation rows (its chain, what they draw) are those of the heading the reader sees as the
    // current one, placed last in the flow or named by the continuation rows at the top of the page with no
    // other heading since; then the heading draws nothing and takes no room. A heading without continuation
    // rows is always placed, and no heading after it repeats one before it.
    void beginHeading();
    void endHeading();
    // The rows placed between these are a group: held until its end, then placed on the page where they all fit,
    // else whole on the next; rows taller than a page go on over pages with at least two of the group's fields
    // (the rows kept with each other count as one) on each side of every break.
    void beginGroup();
    void endGroup();

    void startNewPageIfUsed();
    void place(RowBox&& row);
    void placeAbsolute(std::vector<DrawOp> ops, bool variables = false);

    // An empty list of operations for the next row, in the room of a row placed before.
    std::vector<DrawOp> takeOps();
    // The room of a row's operations once they are placed, for the rows to come.
    void giveBack(std::vector<DrawOp>& ops);

    std::vector<Page> finish();

private:
    void ensurePage();
    // The page holds a row that draws something, other than the continuation rows at its top.
    [[nodiscard]] bool hasRows() const { return drawnRows_; }
    void newPage();
    void flushKept();
    // Places the rows held back for a group.
    void flushGroup();
    // The room the continuation rows take at the top of a page begun now.
    [[nodiscard]] double continuationHeight() const;
    [[nodiscard]] double xShift() const;
    // Places the row; its lists of operations are left empty, with their room.
    void emit(RowBox&& row);
    // Places the row and keeps its lists' room for the rows to come.
    void emitAndGiveBack(RowBox& row);
    // The room of the rows held back from `from` to `to`, placed one after another: each with the room before
    // it but the first, and the room after each but the last.
    [[nodiscard]] double keptRoom(std::size_t from, std::size_t to) const;
    // Places a row taller than the room left for it over as many pages as it needs, split between its lines.
    void split(RowBox& row);
    void put(RowBox& row, double y);
    // At a block's end: its last row, alone at the top of its page, takes the row before it along.
    void keepLastRowWithBlock(int block);
    // At the top of a new page: the continuation rows of the scopes that went on from the page before.
    void placeContinuations();

    // Where a placed row's operations lie on its page, and those of the rows kept with it before it.
    struct Placed {
        bool valid = false;
        bool movable = false;  // it and the rows kept with it placed whole, without operations at page positions
        int block = 0;
        int rows = 1;                   // it and the rows kept with it
        std::uint64_t firstNumber = 0;  // the number of the first row kept with it
        std::size_t firstOp = 0;        // of the first row kept with it
        std::size_t endOp = 0;
        double y = 0.0;  // the top of the first row kept with it
        double bottom = 0.0;
        double after = 0.0;
        double before = 0.0;
    };

    double top_ = 20.0;  // of the page being filled
    double firstTop_ = 20.0;
    double furtherTop_ = 20.0;
    double bottom_ = kPageHeight - 20.0;
    double left_ = 15.0;
    double right_ = 15.0;
    double duplex_ = 0.0;
    double cursor_ = 20.0;
    bool used_ = false;
    std::vector<Page> pages_;
    std::size_t opsPerPage_ = 0;
    std::deque<RowBox> kept_;
    std::vector<std::vector<DrawOp>> spareOps_;
    std::vector<int> blocks_;
    int blockCount_ = 0;
    bool splitting_ = false;
    struct Scope {
        std::uint64_t after = 0;  // the rows placed after this one belong to it
        bool keep = false;
        bool begun = false;          // a row of it stands on a page
        std::uint64_t firstRow = 0;  // the number of its first row placed
        std::vector<RowBox> continuation;
        std::vector<RowBox> heading;  // the continuation rows of its heading
        std::uint32_t chain = 0;      // theirs
    };
    // The heading rows of a scope begun before a page, kept for the page: a row moved to the page's top may
    // be the scope's first, and its headings then are those of the scope around it.
    struct Chain {
        std::uint64_t firstRow = 0;
        std::vector<RowBox> rows;
        std::uint32_t chain = 0;
    };
    // What the continuation rows at the top of the page hold.
    struct PageTop {
        std::size_t ops = 0;              // their operations, the page's first
        double cursor = 0.0;              // where the page goes on below them
        bool own = false;                 // rows of a row going on over the page, not of headings only
        std::uint64_t chainFirstRow = 0;  // the first row of the scope whose heading rows stand there, 0 none
        std::vector<Chain> chains;        // the heading rows of every scope begun before the page, outermost first
    };
    // Places the rows of a chain from `y` on into `ops`, on the current page; the cursor below them.
    double putChain(const Chain& chain, double y, std::vector<DrawOp>& ops) const;
    PageTop pageTop_;
    // A heading's chain: the texts its continuation rows draw, numbered from 2 as they first occur (1: none).
    std::uint32_t chainOf(const std::vector<RowBox>& rows);
    std::unordered_map<std::string, std::uint32_t> chains_;
    int headingDepth_ = 0;             // open headings; only the outermost holds its rows
    std::vector<RowBox> heldHeading_;  // the rows of the open heading
    std::uint32_t heldChain_ = 1;      // the chain of the open heading
    std::uint32_t currentChain_ = 0;   // of the heading last placed in the flow or at the page's top; 0 none
    bool skippingHeading_ = false;     // the rows of the heading being placed are left out
    std::vector<Scope> scopes_;
    int keepingScopes_ = 0;       // of the open scopes, those that keep their rows together
    int groups_ = 0;              // open groups; only the outermost holds its rows
    int continuedScopes_ = 0;     // of the open scopes, those with continuation rows
    std::uint64_t rowsPlaced_ = 0;
    bool continuing_ = false;     // the continuation rows are being placed
    bool drawnRows_ = false;  // the page holds a row that draws something, other than a continuation row
    bool lastKeptWithNext_ = false;  // the last row placed on the page was kept with the next
    int rowsOnPage_ = 0;
    int rowsOnPreviousPage_ = 0;
    Placed lastOnPage_;
    Placed lastOnPreviousPage_;
};

}  // namespace ravo::print2::detail
