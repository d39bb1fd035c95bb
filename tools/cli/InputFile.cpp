#include "InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <string_view>

#include "CliBasics.h"

namespace ravo::cli {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;
constexpr std::uint64_t kLargest = std::uint64_t{1} << 63;

std::string limitHint(std::uint64_t limit) {
    return "the input limit of " + sizeText(limit) + " (--max-input-size raises it)";
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::uint64_t parseSize(const std::string& text) {
    std::uint64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [rest, ec] = std::from_chars(text.data(), end, value);
    std::string_view suffix(rest, static_cast<std::size_t>(end - rest));
    // A unit of K, M or G in either case, 1024 times the one before; then
    // "B" or "iB" for bytes, which a number alone may carry as "B".
    unsigned shift = 0;
    if (!suffix.empty()) {
        const char unit = static_cast<char>(suffix.front() | 0x20);
        shift = unit == 'k' ? 10 : unit == 'm' ? 20 : unit == 'g' ? 30 : 0;
        if (shift != 0) suffix.remove_prefix(1);
    }
    const bool unitOk = suffix.empty() || suffix == "B" || (shift != 0 && suffix == "iB");
    if (ec != std::errc() || rest == text.data() || !unitOk || value == 0 || value > (kLargest >> shift)) {
        throw OptionError("--max-input-size \"" + text +
                          "\" is no size: give a number of bytes from 1, or a number with K, M or G (1K is "
                          "1024 bytes; k, KB and KiB alike)");
    }
    return value << shift;
}

std::string sizeText(std::uint64_t bytes) {
    const char* const units[] = {"GiB", "MiB", "KiB"};
    const unsigned shifts[] = {30, 20, 10};
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t unit = std::uint64_t{1} << shifts[i];
        if (bytes >= unit && bytes % unit == 0) return std::to_string(bytes / unit) + " " + units[i];
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string readInputFile(const std::string& path, std::uint64_t limit) {
    const std::string quoted = "\"" + path + "\"";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        throw UsageError("cannot read declaration " + quoted + ": " + std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) throw UsageError("cannot read declaration " + quoted + ": a directory");
    const bool regular = S_ISREG(st.st_mode);
    if (regular && static_cast<std::uint64_t>(st.st_size) > limit) {
        throw UsageError("declaration " + quoted + " holds " + std::to_string(st.st_size) + " bytes, more than " +
                         limitHint(limit));
    }
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) throw UsageError("cannot read declaration " + quoted + ": " + std::strerror(errno));
    std::string text;
    if (regular) {
        // The file and the one byte that shows its end, so that the last
        // read does not grow the text to twice the file.
        text.reserve(static_cast<std::size_t>(st.st_size) + 1);
    } else {
        // Room for the limit and its one byte at once, so that growing never
        // holds two copies; the system gives memory only for what is read.
        try {
            text.reserve(static_cast<std::size_t>(limit + 1));
        } catch (const std::bad_alloc&) {
            // Grown as it is read, then.
        }
    }
    // One byte beyond the limit shows that the input does not end within it.
    for (;;) {
        const std::uint64_t room = limit + 1 - text.size();
        const std::size_t had = text.size();
        // Within the room reserved while there is some: growing the text
        // would copy it.
        const std::size_t chunk = text.capacity() > had ? std::min(kChunk, text.capacity() - had) : kChunk;
        const std::size_t want = room < chunk ? static_cast<std::size_t>(room) : chunk;
        text.resize(had + want);
        const ssize_t n = ::read(file.fd, text.data() + had, want);
        if (n < 0 && errno == EINTR) {
            text.resize(had);
            continue;
        }
        if (n < 0) throw UsageError("cannot read declaration " + quoted + ": " + std::strerror(errno));
        text.resize(had + static_cast<std::size_t>(n));
        if (n == 0) break;
        if (text.size() > limit) {
            throw UsageError("declaration " + quoted +
                             (regular ? " grew beyond " : " is not a regular file and does not end within ") +
                             limitHint(limit));
        }
    }
    return text;
}

}  // namespace ravo::cli
