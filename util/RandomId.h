#pragma once

// Random identifiers of capital letters and digits, and the seed of their
// random engine.

#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>

namespace ravo::util {

// The characters of random identifiers: digits 1 to 9 and the capital letters
// without "O".
inline constexpr char kRandomIdAlphabet[] = "123456789ABCDEFGHIJKLMNPQRSTUVWXYZ";
inline constexpr std::size_t kRandomIdAlphabetSize = sizeof(kRandomIdAlphabet) - 1;

// The most candidates of full length that randomIdExcluding checks before it
// gives up.
inline constexpr std::size_t kRandomIdMaxAttempts = 10000;

// A seed from the MD5 digest chained over the current local time in
// milliseconds, the process id and the processor clock count.
std::uint64_t randomSeed();
// The same from given inputs (each fed little-endian: 8, 4 and 4 bytes).
std::uint64_t randomSeedOf(std::int64_t milliseconds, std::uint32_t processId, std::uint32_t clockCount);

// A new engine seeded with the low 32 bits of randomSeed().
std::mt19937 seedRandomEngine();

// An identifier of `length` characters over the alphabet; "" for length 0.
std::string randomId(std::mt19937& engine, std::size_t length);

// An identifier of `length` characters that contains none of the excluded
// texts. Throws RavoException 610001032 when none of kRandomIdMaxAttempts
// candidates was free of them (the texts may rule out every identifier).
std::string randomIdExcluding(std::mt19937& engine, std::size_t length, const std::set<std::string>& excluded);

// Uniform in [min, max); throws std::range_error when min is not below max.
std::int32_t randomInt(std::mt19937& engine, std::int32_t min, std::int32_t max);
// The engine's next output shifted right by one bit.
std::int32_t randomNonNegativeInt(std::mt19937& engine);

}  // namespace ravo::util
