#pragma once

// Whole-text pattern matching on PCRE2 (8-bit code units, UTF-8 subjects) and
// the process-wide cache of compiled patterns of the rules' pattern conditions.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include <boost/thread/mutex.hpp>

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

namespace kavrelrules_54_0 {

// A compiled pattern that can only match a whole subject: it is compiled with
// both anchors and in UTF mode. Copying duplicates the compiled code.
class Regex {
public:
    // Compiles the pattern text up to its first zero byte, with extraOptions
    // together with PCRE2_ANCHORED, PCRE2_ENDANCHORED and PCRE2_UTF.
    // Raises std::runtime_error "Pattern <pattern> nicht valide" when the
    // text does not compile.
    explicit Regex(const std::string& pattern, std::uint32_t extraOptions = 0);
    Regex(const Regex& other);
    Regex(Regex&& other) noexcept;
    Regex& operator=(const Regex& other);
    Regex& operator=(Regex&& other) noexcept;
    ~Regex();

    // The compiled code; null only for a moved-from object.
    const pcre2_code* code() const noexcept { return code_; }

private:
    pcre2_code* code_ = nullptr;
};

// One matching pass of a pattern over a subject. Neither is owned; both must
// outlive the matcher.
class RegexMatcher {
public:
    RegexMatcher(const Regex& regex, const std::string& subject);
    RegexMatcher(const RegexMatcher&) = delete;
    RegexMatcher& operator=(const RegexMatcher&) = delete;
    ~RegexMatcher();

    // One match from the current offset; on success the offset moves to the
    // end of the match. A PCRE2 error (such as a subject that is not valid
    // UTF-8) counts as no match.
    bool find();

    // Matches from offset 0 and is true only when the match covers the whole
    // subject.
    bool matchesWhole();

    // The pattern's capture groups plus one (group 0, the whole match).
    unsigned int groupCount() const;

    // The offsets of group i of the last match; (0, 0) when i >= groupCount
    // or when there is no last match.
    std::pair<std::size_t, std::size_t> groupBounds(std::size_t i) const;

    // The text of group i of the last match; empty when the group took no
    // part in it, when i >= groupCount or when there is no last match.
    std::string group(std::size_t i) const;

private:
    const std::string* subject_;
    const Regex* regex_;
    pcre2_match_data* matchData_;
    std::size_t offset_ = 0;
    std::size_t lastStart_ = 0;
    std::size_t lastEnd_ = 0;
    bool hasMatch_ = false;
};

// True when the pattern matches the whole subject: one matching pass of a
// fresh matcher.
bool matchesWhole(const Regex& regex, const std::string& subject);

// A map from pattern text to compiled pattern under one mutex. Entries are
// added, never removed or replaced, so the references it hands out stay valid
// for the cache's life. A missing pattern is compiled while the mutex is held;
// a text that does not compile is not inserted and is tried again next time.
class PatternCache {
public:
    using Compiler = Regex (*)(const std::string& pattern);

    // The default compiler builds Regex(pattern, 0).
    explicit PatternCache(Compiler compile = nullptr);
    PatternCache(const PatternCache&) = delete;
    PatternCache& operator=(const PatternCache&) = delete;

    const Regex& get(const std::string& pattern);

private:
    Compiler compile_;
    boost::mutex mutex_;
    std::map<std::string, Regex> entries_;
};

// The process-wide cache of the rules' pattern conditions.
PatternCache& patternCache();

// The compiled pattern of the text from the process-wide cache; compiled with
// no extra options on first use. The reference is valid for the life of the
// process.
const Regex& cachedPattern(const std::string& pattern);

}  // namespace kavrelrules_54_0
