// A report's text written to a stream in blocks: the report appends its
// pieces to the block, which goes out whenever it holds 64 KB or more, and
// with flush() at the end. A write to the stream per piece would cost more
// than making the piece, and a report made whole first would hold all of it
// at once.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace ravo::cli {

class BlockOutput {
public:
    explicit BlockOutput(std::ostream& out) : out_(out) { block_.reserve(2 * kBlock); }
    BlockOutput(const BlockOutput&) = delete;
    BlockOutput& operator=(const BlockOutput&) = delete;

    // The block the pieces are appended to.
    std::string& text() { return block_; }

    // Writes the block out once it is full.
    void pieceDone() {
        if (block_.size() >= kBlock) flush();
    }

    // Writes out what the block holds.
    void flush() {
        out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
        block_.clear();
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    std::ostream& out_;
    std::string block_;
};

}  // namespace ravo::cli
