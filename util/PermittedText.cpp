/*
 * Checks a text byte by byte against a state table: findFirstRejectedByte walks the table that
 * byteSequenceTable expands from run-length data on first use and keeps in one static array. The
 * mutex covers the built check and the expansion; the walk itself reads through the returned
 * pointer without the lock, which works because a finished table is not written again.
 */
#include "util/PermittedText.h"

#include <mutex>

namespace ravo::util {

namespace generated {
extern const std::size_t kPermittedTextStates;
extern const ByteRun kPermittedTextRuns[];
extern const std::size_t kPermittedTextRunCount;
}  // namespace generated

namespace {

constexpr std::size_t kColumns = 256;
// Room for the largest automaton the generator may produce (states are named
// by the values 1 to 253).
constexpr std::size_t kMaxStates = 254;

std::uint8_t g_table[kMaxStates * kColumns];

std::mutex& tableMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::span<const ByteRun> permittedTextRuns() noexcept {
    return {generated::kPermittedTextRuns, generated::kPermittedTextRunCount};
}

std::size_t byteSequenceStateCount() noexcept { return generated::kPermittedTextStates; }

const std::uint8_t* byteSequenceTable(std::span<const ByteRun> compressed) {
    std::lock_guard<std::mutex> lock(tableMutex());
    const std::size_t size = byteSequenceStateCount() * kColumns;
    // The last entry doubles as the built mark: static storage starts at 0, so the generated table
    // must end in 255 for later calls to skip the expansion.
    if (g_table[size - 1] < kByteSequenceReject) {
        std::size_t at = 0;
        for (const ByteRun& run : compressed) {
            for (std::size_t i = 0; i < run.count && at < size; ++i) {
                g_table[at++] = run.value;
            }
        }
        for (std::size_t i = kColumns; i < size; ++i) {
            if (g_table[i] == kByteSequenceLikeStart) {
                g_table[i] = g_table[i % kColumns];
            }
        }
    }
    return g_table;
}

std::size_t findFirstRejectedByte(const std::string& text) {
    std::size_t length = text.size();
    if (length == 0) {
        return 0;
    }
    if (text[length - 1] == '\0') {
        --length;
        if (length == 0) {
            return 0;
        }
    }
    const std::uint8_t* table = byteSequenceTable(permittedTextRuns());
    std::size_t state = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t next = table[state * kColumns + static_cast<unsigned char>(text[i])];
        if (next == kByteSequenceReject) {
            return i + 1;
        }
        state = next;
    }
    // A text may also end in a state from which a space would complete the unit; otherwise it
    // stops inside a unit and its length is reported.
    if (state == 0 || table[state * kColumns + ' '] == kByteSequenceComplete) {
        return 0;
    }
    return length;
}

}  // namespace ravo::util
