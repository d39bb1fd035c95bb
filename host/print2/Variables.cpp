// Variable stores: the flat typed map and the scoped stores of the print
// state with their lookup chain.

#include <algorithm>
#include <charconv>
#include <limits>

#include "VariableWatch.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/SimplyTypedMap.h"

namespace ravo::print2 {

namespace {

// The thread's count of writes and its watch (initial-exec: read at every lookup, without a call).
__attribute__((tls_model("initial-exec"))) thread_local std::uint64_t tWrites = 0;
__attribute__((tls_model("initial-exec"))) thread_local detail::VariableWatch* tWatch = nullptr;

void noteRead(const std::string& name) {
    for (const std::string* watched : tWatch->names) {
        if (watched != nullptr && *watched == name) tWatch->read = true;
    }
}

}  // namespace

namespace detail {

std::uint64_t variableWrites() { return tWrites; }

void watchVariableReads(VariableWatch* watch) { tWatch = watch; }

}  // namespace detail

namespace {

template <typename T>
bool parseWhole(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if constexpr (std::numeric_limits<T>::is_signed) {
        if (*begin == '+') ++begin;
    }
    T value{};
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

}  // namespace

std::string SimplyTypedMap::toText(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
    return std::to_string(std::get<std::uint32_t>(value));
}

bool SimplyTypedMap::toInt(const Value& value, std::int32_t& out) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        out = *number;
        return true;
    }
    if (const auto* number = std::get_if<std::uint32_t>(&value)) {
        if (*number > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(*number);
        return true;
    }
    return parseWhole(std::get<std::string>(value), out);
}

bool SimplyTypedMap::toUnsigned(const Value& value, std::uint32_t& out) {
    if (const auto* number = std::get_if<std::uint32_t>(&value)) {
        out = *number;
        return true;
    }
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        if (*number < 0) return false;
        out = static_cast<std::uint32_t>(*number);
        return true;
    }
    return parseWhole(std::get<std::string>(value), out);
}

namespace {

// The size from which a store keeps an index by name.
constexpr std::size_t kIndexedSize = 32;
// The room a store takes when its first name is set.
constexpr std::size_t kFirstCapacity = 32;

}  // namespace

unsigned SimplyTypedMap::signOf(const std::string& name) {
    // Names of one store mostly share their beginning ("feld.", "haru."); their length, last and middle
    // characters tell them apart.
    const std::size_t length = name.size();
    if (length == 0) return 0;
    const auto last = static_cast<unsigned char>(name[length - 1]);
    const auto middle = static_cast<unsigned char>(name[length / 2]);
    return static_cast<unsigned>(length * 31U + last * 7U + middle) & 127U;
}

std::size_t SimplyTypedMap::indexOf(const std::string& name, unsigned sign) const {
    if (!mayHold(sign)) return used_;
    if (!index_.empty()) {
        const auto it = index_.find(name);
        return it == index_.end() ? used_ : it->second;
    }
    for (std::size_t i = 0; i < used_; ++i) {
        if (values_[i].first == name) return i;
    }
    return used_;
}

void SimplyTypedMap::rebuildIndex() {
    index_.clear();
    if (used_ < kIndexedSize) return;
    index_.reserve(used_ * 2);
    for (std::size_t i = 0; i < used_; ++i) index_.emplace(values_[i].first, i);
}

void SimplyTypedMap::clear() {
    used_ = 0;
    index_.clear();
    signs_[0] = 0;
    signs_[1] = 0;
}

const SimplyTypedMap::Value* SimplyTypedMap::find(const std::string& name, unsigned sign) const {
    const std::size_t at = indexOf(name, sign);
    return at == used_ ? nullptr : &values_[at].second;
}

const SimplyTypedMap::Value* SimplyTypedMap::find(const std::string& name) const {
    if (tWatch != nullptr) [[unlikely]]
        noteRead(name);
    return find(name, signOf(name));
}

namespace {

// A value's text written into the caller's string, in its room when the value is a text.
void assignText(const SimplyTypedMap::Value& found, std::string& value) {
    if (const auto* text = std::get_if<std::string>(&found)) {
        value.assign(*text);
    } else {
        value = SimplyTypedMap::toText(found);
    }
}

}  // namespace

bool SimplyTypedMap::getStringVariable(const std::string& name, std::string& value) const {
    const Value* found = find(name);
    if (found == nullptr) return false;
    assignText(*found, value);
    return true;
}

SimplyTypedMap::Value& SimplyTypedMap::slot(const std::string& name) {
    ++tWrites;
    const unsigned sign = signOf(name);
    const std::size_t at = indexOf(name, sign);
    if (at != used_) return values_[at].second;
    if (used_ < values_.size()) {
        // Room left by a clear: the name takes the room of the one held before, and the value set next
        // the room of the value held (a text assigned to a text keeps its room).
        values_[used_].first.assign(name);
    } else {
        // A field's store takes about thirty names; growing it a doubling at a time from one name would
        // move its values five times over.
        if (values_.empty()) values_.reserve(kFirstCapacity);
        values_.emplace_back(name, Value{});
    }
    ++used_;
    signs_[sign >> 6U] |= std::uint64_t{1} << (sign & 63U);
    if (!index_.empty()) {
        index_.emplace(name, at);
    } else if (used_ == kIndexedSize) {
        rebuildIndex();
    }
    return values_[at].second;
}

void SimplyTypedMap::setStringVariable(const std::string& name, const std::string& value) { slot(name) = value; }

bool SimplyTypedMap::isDefined(const std::string& name) const { return find(name) != nullptr; }

bool SimplyTypedMap::getIntVariable(const std::string& name, std::int32_t& value) const {
    const Value* found = find(name);
    return found != nullptr && toInt(*found, value);
}

void SimplyTypedMap::setIntVariable(const std::string& name, std::int32_t value) { slot(name) = value; }

bool SimplyTypedMap::getUnsignedVariable(const std::string& name, std::uint32_t& value) const {
    const Value* found = find(name);
    return found != nullptr && toUnsigned(*found, value);
}

void SimplyTypedMap::setUnsignedVariable(const std::string& name, std::uint32_t value) { slot(name) = value; }

bool SimplyTypedMap::removeVariable(const std::string& name) {
    ++tWrites;
    // The removed name's sign stays: a sign only ever says where a name may be.
    const std::size_t at = indexOf(name, signOf(name));
    if (at == used_) return false;
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(at));
    --used_;
    if (!index_.empty()) rebuildIndex();
    return true;
}

std::vector<std::string> SimplyTypedMap::getNames() const {
    std::vector<std::string> names;
    names.reserve(used_);
    for (std::size_t i = 0; i < used_; ++i) names.push_back(values_[i].first);
    std::sort(names.begin(), names.end());
    return names;
}

void SimplyTypedMap::dump(std::ostream& out) const {
    for (std::size_t i = 0; i < used_; ++i) out << values_[i].first << '=' << toText(values_[i].second) << '\n';
}

FormatStateVariables::FormatStateVariables(int scope, std::uint32_t contextId,
                                           BaseIntrusivePtr<FormatStateVariables> enclosing,
                                           BaseIntrusivePtr<SimplyTypedMap> lastResort)
    : scope_(scope), contextId_(contextId), enclosing_(std::move(enclosing)), lastResort_(std::move(lastResort)) {}

const SimplyTypedMap::Value* FormatStateVariables::lookup(const std::string& name) const {
    if (tWatch != nullptr) [[unlikely]]
        noteRead(name);
    const unsigned sign = SimplyTypedMap::signOf(name);
    for (const FormatStateVariables* store = this; store != nullptr; store = store->enclosing_.get()) {
        if (const auto* value = store->own_.find(name, sign)) return value;
    }
    // Only the outermost store (the global one) carries the export variables.
    for (const FormatStateVariables* store = this; store != nullptr; store = store->enclosing_.get()) {
        if (store->lastResort_) {
            if (const auto* value = store->lastResort_->find(name, sign)) return value;
        }
    }
    return nullptr;
}

bool FormatStateVariables::getStringVariable(const std::string& name, std::string& value) const {
    const auto* found = lookup(name);
    if (found == nullptr) return false;
    assignText(*found, value);
    return true;
}

void FormatStateVariables::setStringVariable(const std::string& name, const std::string& value) {
    own_.setStringVariable(name, value);
}

bool FormatStateVariables::isDefined(const std::string& name) const { return lookup(name) != nullptr; }

bool FormatStateVariables::getIntVariable(const std::string& name, std::int32_t& value) const {
    const auto* found = lookup(name);
    return found != nullptr && SimplyTypedMap::toInt(*found, value);
}

void FormatStateVariables::setIntVariable(const std::string& name, std::int32_t value) {
    own_.setIntVariable(name, value);
}

bool FormatStateVariables::getUnsignedVariable(const std::string& name, std::uint32_t& value) const {
    const auto* found = lookup(name);
    return found != nullptr && SimplyTypedMap::toUnsigned(*found, value);
}

void FormatStateVariables::setUnsignedVariable(const std::string& name, std::uint32_t value) {
    own_.setUnsignedVariable(name, value);
}

void FormatStateVariables::dump(std::ostream& out) const {
    out << "scope " << scope_ << " context " << contextId_ << '\n';
    own_.dump(out);
}

bool FormatTemplate::getAttribute(const std::string& name, std::string& value) const {
    const auto it = attributes_.find(name);
    if (it == attributes_.end()) return false;
    value = it->second;
    return true;
}

FormatState::FormatState()
    : exports_(new SimplyTypedMap()), globals_(new FormatStateVariables(SCOPE_GLOBAL, 0, {}, exports_)) {
    locals_.emplace_back(new FormatStateVariables(SCOPE_LOCAL, nextContextId_++, globals_));
    instances_.push_back(nullptr);
}

FormatState::~FormatState() = default;

bool FormatState::getVariables(int scope, BaseIntrusivePtr<FormatStateVariables>& out) const {
    if (scope == SCOPE_GLOBAL) {
        out = globals_;
        return true;
    }
    if (scope == SCOPE_LOCAL) {
        out = locals_.back();
        return true;
    }
    return false;
}

bool FormatState::getParentVariables(int scope, BaseIntrusivePtr<FormatStateVariables>& out) const {
    if (scope != SCOPE_LOCAL || locals_.size() < 2) return false;
    out = locals_[locals_.size() - 2];
    return true;
}

void FormatState::registerService(const std::string& name, BaseIntrusivePtr<BaseObject> service) {
    services_[name] = std::move(service);
}

bool FormatState::getService(const std::string& name, BaseIntrusivePtr<BaseObject>& out) const {
    const auto it = services_.find(name);
    if (it == services_.end() || !it->second) return false;
    out = it->second;
    return true;
}

void FormatState::removeService(const std::string& name) { services_.erase(name); }

void FormatStateVariables::restart(std::uint32_t contextId, BaseIntrusivePtr<FormatStateVariables> enclosing) {
    contextId_ = contextId;
    enclosing_ = std::move(enclosing);
}

void FormatStateVariables::release() {
    own_.clear();
    enclosing_ = {};
}

BaseIntrusivePtr<FormatStateVariables> FormatState::enterElement(const FormatTemplateInstanceAbstract* instance) {
    if (spare_.empty()) {
        locals_.emplace_back(new FormatStateVariables(SCOPE_LOCAL, nextContextId_++, locals_.back()));
    } else {
        BaseIntrusivePtr<FormatStateVariables> store = std::move(spare_.back());
        spare_.pop_back();
        store->restart(nextContextId_++, locals_.back());
        locals_.push_back(std::move(store));
    }
    instances_.push_back(instance);
    return locals_.back();
}

void FormatState::leaveElement() {
    // The outermost local store stays for the whole document.
    if (locals_.size() > 1) {
        // A store that someone still holds stays as it is; one held by the state alone is kept for the
        // next element.
        if (locals_.back()->referenceCount() == 1) {
            locals_.back()->release();
            spare_.push_back(std::move(locals_.back()));
        }
        locals_.pop_back();
        instances_.pop_back();
    }
}

const FormatTemplateInstanceAbstract* FormatState::currentInstance() const { return instances_.back(); }

}  // namespace ravo::print2
