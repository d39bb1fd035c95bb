/*
 * Produces random texts and integers from a caller-owned std::mt19937, which each call advances.
 * randomSeed mixes time, process id and processor clock through MD5, seedRandomEngine turns the
 * result into an engine, and the other functions draw from it. No state is kept between calls
 * apart from that engine.
 */
#include "util/RandomId.h"

#include <ctime>
#include <stdexcept>

#include <unistd.h>

#include "util/Md5.h"
#include "util/RavoDate.h"
#include "util/RavoException.h"
#include "util/StatusCodes.h"
#include "util/TextUtil.h"

namespace ravo::util {

namespace {

// Shifting the value out byte by byte makes the digest independent of the machine's byte order; a
// negative value is fed in two's complement.
template <typename T>
void feedLittleEndian(ravo::digest::MD5& md5, T value) {
    std::uint8_t bytes[sizeof(T)];
    auto bits = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<std::uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
    md5.digest(bytes, 0, sizeof(T));
}

}  // namespace

std::uint64_t randomSeedOf(std::int64_t milliseconds, std::uint32_t processId, std::uint32_t clockCount) {
    ravo::digest::MD5 md5;
    feedLittleEndian(md5, milliseconds);
    feedLittleEndian(md5, processId);
    feedLittleEndian(md5, clockCount);
    const std::uint8_t* digest = md5.finalize();
    std::uint64_t seed = 0;
    // Takes the first eight digest bytes with byte 0 as the lowest, so the seed is also the same
    // on every byte order.
    for (int i = 7; i >= 0; --i) {
        seed = (seed << 8) | digest[i];
    }
    return seed;
}

std::uint64_t randomSeed() {
    return randomSeedOf(RavoDate().toMilliseconds(), static_cast<std::uint32_t>(::getpid()),
                        static_cast<std::uint32_t>(std::clock()));
}

std::mt19937 seedRandomEngine() { return std::mt19937(static_cast<std::uint32_t>(randomSeed())); }

std::string randomId(std::mt19937& engine, std::size_t length) { return randomIdExcluding(engine, length, {}); }

std::string randomIdExcluding(std::mt19937& engine, std::size_t length, const std::set<std::string>& excluded) {
    if (length == 0) {
        return std::string();
    }
    std::uniform_int_distribution<std::size_t> pick(0, kRandomIdAlphabetSize - 1);
    std::string id;
    // Excluded texts are cut out and the gap is refilled at the end: with length 4 and "AB"
    // excluded, "7AB2" shrinks to "72" and two new characters follow. A cut can join characters
    // into another excluded text, so a candidate counts only when a full pass over the set leaves
    // its length unchanged.
    for (std::size_t attempts = 0; attempts < kRandomIdMaxAttempts; ++attempts) {
        while (id.size() < length) {
            id += kRandomIdAlphabet[pick(engine)];
        }
        for (const std::string& text : excluded) {
            id = removeAll(id, text);
        }
        if (id.size() == length) {
            return id;
        }
    }
    throw ravo::exception::RavoException(status::RAVO_GLOBAL_INTERNER_FEHLER,
                                         "Es konnte keine Zufallskennung der Laenge " + std::to_string(length) +
                                             " erzeugt werden, die keinen der " + std::to_string(excluded.size()) +
                                             " ausgeschlossenen Texte enthaelt (" +
                                             std::to_string(kRandomIdMaxAttempts) + " Versuche)");
}

std::int32_t randomInt(std::mt19937& engine, std::int32_t min, std::int32_t max) {
    if (min >= max) {
        throw std::range_error("Zufallszahl im ungueltigen Intervall angefordert: min ist nicht kleiner max");
    }
    // At most 2^32 - 1 for 32-bit bounds, so the range never covers all engine outputs.
    const auto range = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
    const auto range32 = static_cast<std::uint32_t>(range);
    // Draws whose low product half is below this threshold are repeated, as they would favour some
    // results. For a range of 6 it is 2^32 mod 6 = 4, which leaves exactly 715827882 draws for
    // each of the six values, taken from the high half.
    const std::uint32_t threshold = (0u - range32) % range32;  // (2^32 - range) mod range
    for (;;) {
        const std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine())) * range;
        if (static_cast<std::uint32_t>(product) >= threshold) {
            return static_cast<std::int32_t>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32));
        }
    }
}

std::int32_t randomNonNegativeInt(std::mt19937& engine) {
    // Thirty-one bits remain, 0 to 2147483647, so the cast cannot give a negative number.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(engine()) >> 1);
}

}  // namespace ravo::util
