#pragma once

// The permitted-text recogniser: a byte automaton, built once from a
// compressed generated table, that accepts exactly the characters and
// sequences a permitted text may hold.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ravo::util {

// One run of the compressed byte-sequence table: `count` entries of `value`.
// In the compressed form the value 254 stands for "the entry of row 0 in this
// column" (the unit before the byte is complete, so the automaton behaves like
// its start state).
struct ByteRun {
    std::uint8_t value;
    std::uint8_t count;
};

// Entry values of the expanded table.
inline constexpr std::uint8_t kByteSequenceComplete = 0;     // unit complete, back to state 0
inline constexpr std::uint8_t kByteSequenceLikeStart = 254;  // compressed form only
inline constexpr std::uint8_t kByteSequenceReject = 255;

// The compressed table of the permitted-text automaton (generated data).
std::span<const ByteRun> permittedTextRuns() noexcept;

// Number of states (rows) of the permitted-text automaton; row 0 is the start state.
std::size_t byteSequenceStateCount() noexcept;

// The expanded transition table (byteSequenceStateCount() rows of 256 entries),
// built from `compressed` on the first call under a process-wide lock; later
// calls return the finished table unchanged.
const std::uint8_t* byteSequenceTable(std::span<const ByteRun> compressed);

// 0 when the whole text consists of permitted units; otherwise the 1-based
// position of the byte at which the text stopped being permitted (the text's
// length when it ends inside a unit). A trailing zero byte is ignored.
std::size_t findFirstRejectedByte(const std::string& text);

}  // namespace ravo::util
