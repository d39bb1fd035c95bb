/*
 * Compiles pattern texts with PCRE2 and matches them against whole subjects. A Regex owns its
 * compiled code, and a RegexMatcher borrows a Regex and a subject and owns the match data that
 * receives the offsets. A successful find() has to come before group() or groupBounds() can yield
 * anything. cachedPattern() goes through one shared PatternCache, so a pattern text is compiled
 * once and then matched through the same Regex, with a new matcher for each subject.
 */
#include "rules-runtime/values/Pattern.h"

#include <new>
#include <stdexcept>

namespace kavrelrules_54_0 {

namespace {

// The end anchor belongs in the compile, because it makes PCRE2 backtrack until the match reaches
// the end. For "a|ab" on "ab", PCRE2 drops the alternative "a" and takes "ab"; a length check
// after an unanchored match would see only "a" and fail.
constexpr std::uint32_t kWholeTextOptions = PCRE2_ANCHORED | PCRE2_ENDANCHORED | PCRE2_UTF;

// A moved-from Regex has null code and copies to null, so a null result from pcre2_code_copy can
// only mean that memory ran out.
pcre2_code* duplicate(const pcre2_code* code) {
    if (code == nullptr) {
        return nullptr;
    }
    pcre2_code* copy = pcre2_code_copy(code);
    if (copy == nullptr) {
        throw std::bad_alloc();
    }
    return copy;
}

Regex compileWithoutOptions(const std::string& pattern) { return Regex(pattern, 0); }

}  // namespace

Regex::Regex(const std::string& pattern, std::uint32_t extraOptions) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), PCRE2_ZERO_TERMINATED,
                          extraOptions | kWholeTextOptions, &errorCode, &errorOffset, nullptr);
    if (code_ == nullptr) {
        // Running out of memory says nothing about the text, so it is kept apart from the error
        // for an invalid pattern.
        if (errorCode == PCRE2_ERROR_HEAP_FAILED) {
            throw std::bad_alloc();
        }
        throw std::runtime_error("Pattern " + pattern + " nicht valide");
    }
}

Regex::Regex(const Regex& other) : code_(duplicate(other.code_)) {}

Regex::Regex(Regex&& other) noexcept : code_(other.code_) { other.code_ = nullptr; }

Regex& Regex::operator=(const Regex& other) {
    if (this != &other) {
        // Copying before freeing keeps the old code intact if the copy throws.
        pcre2_code* copy = duplicate(other.code_);
        pcre2_code_free(code_);
        code_ = copy;
    }
    return *this;
}

Regex& Regex::operator=(Regex&& other) noexcept {
    if (this != &other) {
        pcre2_code_free(code_);
        code_ = other.code_;
        other.code_ = nullptr;
    }
    return *this;
}

Regex::~Regex() { pcre2_code_free(code_); }

RegexMatcher::RegexMatcher(const Regex& regex, const std::string& subject)
    : subject_(&subject), regex_(&regex), matchData_(nullptr) {
    if (regex.code() != nullptr) {
        // Sizing the match data from the pattern gives the offset vector room for every group,
        // which groupCount() relies on. A moved-from Regex leaves it null, and find() then reports
        // no match.
        matchData_ = pcre2_match_data_create_from_pattern(regex.code(), nullptr);
        if (matchData_ == nullptr) {
            throw std::bad_alloc();
        }
    }
}

RegexMatcher::~RegexMatcher() { pcre2_match_data_free(matchData_); }

bool RegexMatcher::find() {
    hasMatch_ = false;
    if (matchData_ == nullptr || regex_->code() == nullptr) {
        return false;
    }
    const int rc = pcre2_match(regex_->code(), reinterpret_cast<PCRE2_SPTR>(subject_->data()), subject_->size(),
                               offset_, 0, matchData_, nullptr);
    if (rc < 0) {
        return false;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData_);
    lastStart_ = ovector[0];
    lastEnd_ = ovector[1];
    offset_ = lastEnd_;
    hasMatch_ = true;
    return true;
}

bool RegexMatcher::matchesWhole() {
    offset_ = 0;
    if (!find()) {
        return false;
    }
    // The start can lie beyond 0 despite the anchors: "a\Kb" on "ab" resets it to 1, so this match
    // does not count as whole.
    return lastStart_ == 0 && lastEnd_ == subject_->size();
}

bool matchesWhole(const Regex& regex, const std::string& subject) {
    RegexMatcher matcher(regex, subject);
    return matcher.matchesWhole();
}

unsigned int RegexMatcher::groupCount() const {
    return matchData_ == nullptr ? 0U : static_cast<unsigned int>(pcre2_get_ovector_count(matchData_));
}

std::pair<std::size_t, std::size_t> RegexMatcher::groupBounds(std::size_t i) const {
    if (!hasMatch_ || i >= groupCount()) {
        return {0, 0};
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData_);
    // A group that took no part in the match gives PCRE2_UNSET twice here, whereas group() turns
    // it into an empty text.
    return {ovector[2 * i], ovector[2 * i + 1]};
}

std::string RegexMatcher::group(std::size_t i) const {
    if (!hasMatch_ || i >= groupCount()) {
        return std::string();
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData_);
    const PCRE2_SIZE start = ovector[2 * i];
    const PCRE2_SIZE end = ovector[2 * i + 1];
    if (start == PCRE2_UNSET || end == PCRE2_UNSET || start >= subject_->size() || end <= start) {
        return std::string();
    }
    return subject_->substr(start, end - start);
}

PatternCache::PatternCache(Compiler compile) : compile_(compile != nullptr ? compile : &compileWithoutOptions) {}

const Regex& PatternCache::get(const std::string& pattern) {
    boost::mutex::scoped_lock lock(mutex_);
    auto found = entries_.find(pattern);
    if (found == entries_.end()) {
        // If the compiler throws, nothing has been inserted yet, and the scoped lock releases the
        // mutex.
        Regex compiled = compile_(pattern);
        found = entries_.emplace(pattern, std::move(compiled)).first;
    }
    // The reference outlives the lock because std::map nodes stay in place when other entries are
    // added.
    return found->second;
}

PatternCache& patternCache() {
    static PatternCache cache;
    return cache;
}

const Regex& cachedPattern(const std::string& pattern) { return patternCache().get(pattern); }

}  // namespace kavrelrules_54_0
