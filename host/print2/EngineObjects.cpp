// Base objects, the object factory, the print exception, the engine's names
// and the bases of conditions and configurable components.

#include <typeinfo>

#include "ravo/print2/BaseObject.h"
#include "ravo/print2/FormatConditionalAssignmentPredicate.h"
#include "ravo/print2/IteratorAttendant.h"
#include "ravo/print2/ObjectFactory.h"
#include "ravo/print2/PrintException.h"
#include "ravo/print2/PrintNames.h"

namespace ravo::print2 {

// Since the object is polymorphic, typeid gives the most derived class; the spelling of its name
// depends on the compiler.
void BaseObject::dump(std::ostream& out) const { out << typeid(*this).name(); }

// Takes ownership of the allocator. Registering a name again destroys the earlier allocator and
// puts the new one in its place, while a null pointer leaves an existing entry as it was.
void ObjectFactory::registerAllocator(const std::string& name, ObjectAllocatorBase* allocator) {
    if (allocator == nullptr) return;
    allocators_[name] = std::unique_ptr<ObjectAllocatorBase>(allocator);
}

BaseIntrusivePtr<BaseObject> ObjectFactory::create(const std::string& name) const {
    const auto it = allocators_.find(name);
    // An unknown name gives an empty pointer, not an exception, so the caller has to test the
    // result.
    if (it == allocators_.end()) return {};
    return BaseIntrusivePtr<BaseObject>(it->second->create());
}

bool ObjectFactory::isRegistered(const std::string& name) const { return allocators_.count(name) != 0; }

std::vector<std::string> ObjectFactory::registeredNames() const {
    std::vector<std::string> names;
    names.reserve(allocators_.size());
    for (const auto& [name, allocator] : allocators_) names.push_back(name);
    return names;
}

// Works on an object that already exists, whatever its class: the cast finds out whether it can be
// configured, and any other object is left unchanged without an error.
void ObjectFactory::initInstance(BaseObject& object, const std::string& name, const std::string& id,
                                 const std::map<std::string, std::string>& configuration) const {
    auto* component = dynamic_cast<XMLConfigComponent*>(&object);
    if (component == nullptr) return;
    component->setName(name);
    component->setId(id);
    SimplyTypedMap& target = component->getConfiguration();
    for (const auto& [key, value] : configuration) target.setStringVariable(key, value);
}

// The file and line describe the place of the throw and are kept apart from the message, so what()
// shows the message alone.
PrintException::PrintException(const std::string& message, const std::string& file, int line)
    : message_(message), file_(file), line_(line) {}

// The pointer refers to message_ and is good only until initMessage changes it or the exception is
// destroyed.
const char* PrintException::what() const noexcept { return message_.c_str(); }

const std::string& PrintException::getMessage() const { return message_; }

std::string PrintException::getExceptionStack() const {
    return message_ + " [" + file_ + ":" + std::to_string(line_) + "]";
}

void PrintException::initMessage(const std::string& message, const std::string& file, int line) {
    message_ = message;
    file_ = file;
    line_ = line;
}

// The map is made on first access, so a component that is never configured carries none; later
// calls return the same map.
SimplyTypedMap& XMLConfigComponent::getConfiguration() {
    if (!configuration_) configuration_.reset(new SimplyTypedMap());
    return *configuration_;
}

// Reading creates the map too, so a caller sees an empty configuration instead of having to handle
// a null pointer.
const SimplyTypedMap& XMLConfigComponent::getConfiguration() const {
    if (!configuration_) configuration_.reset(new SimplyTypedMap());
    return *configuration_;
}

}  // namespace ravo::print2

namespace ravo::print2::formatting::finder {

// On a missing name `value` keeps what it held. Callers that want an empty default must pass in an
// empty string, as parameterOrEmpty does.
bool FormatConditionalAssignmentPredicate::getParameter(const std::string& name, std::string& value) const {
    const auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    value = it->second;
    return true;
}

// Replaces the whole set, so parameters of an earlier call do not linger. NegatablePredicate calls
// this before it reads its own values, because getParameter looks only here.
void FormatConditionalAssignmentPredicate::setParameters(const std::map<std::string, std::string>& parameters) {
    parameters_ = parameters;
}

}  // namespace ravo::print2::formatting::finder

namespace ravo::print2 {

// The string is a local static, built on the first call, so these names can be used even while
// other static objects are being initialised. The returned reference stays valid afterwards
// without a copy.
#define RAVO_PRINT2_NAME(function, text)         \
    const std::string& function() {              \
        static const std::string value = (text); \
        return value;                            \
    }

// The function name may be qualified, which lets one macro define both the free functions and
// those of DataItemSetRaVoData2.
RAVO_PRINT2_NAME(getPrintOutput_VAR_FIELD_SB, "feld.sb")
RAVO_PRINT2_NAME(getPrintOutput_VAR_FIELD_SBKEY, "feld.sbkey")
RAVO_PRINT2_NAME(getPrintOutput_VAR_FIELD_KZ, "feld.kz")
RAVO_PRINT2_NAME(getPrintOutput_VAR_FIELD_KZVALUE, "feld.kzwert")
RAVO_PRINT2_NAME(getPrintOutput_VAR_FIELD_VALUE, "feld.wert")
RAVO_PRINT2_NAME(getPrintOutput_VAR_FIELD_DUSOMARKIERUNG, "feld.dusomarkierung")
RAVO_PRINT2_NAME(getContext_KEY_LETZTER_SB, "context.letzterSachbereich")
RAVO_PRINT2_NAME(getRAVOPRINT2_CONTEXT_PRINT_MODE, "ravoprint2.context.printmode")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyFeldkennung, "Feldkennung")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyKennzahl, "Kennzahl")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyKennzahl_ignoriert, "KennzahlIgnoriert")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyLfdnr_vordruck, "LfdNrVordruck")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyMzi, "Mzi")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertySachbereich, "Sachbereich")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertySonderdruck, "Sonderdruck")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyUntersachbereich, "Untersachbereich")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyWert, "Wert")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyWertlaenge, "Wertlaenge")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyFormat, "Format")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyAnzahlnachkommastellen, "AnzahlNachkommastellen")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyIndex, "index.")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyFeldformat, "Feldformat")
RAVO_PRINT2_NAME(DataItemSetRaVoData2::getPropertyReferenzId, "ReferenzId")

#undef RAVO_PRINT2_NAME

std::vector<std::string> PrintUtil_splitStringX(const std::string& text, const std::string& separators) {
    // Each character of `separators` splits on its own; it is not one multi-character separator.
    // With ",;" the text "a, b;;c" gives "a", "b" and "c", as empty parts are dropped.
    std::vector<std::string> parts;
    std::string current;
    // Trims the collected part and stores it unless it is blank. The clear comes outside the test,
    // otherwise skipped blanks would run into the next part.
    auto flush = [&] {
        const auto begin = current.find_first_not_of(" \t");
        if (begin != std::string::npos) {
            const auto end = current.find_last_not_of(" \t");
            parts.push_back(current.substr(begin, end - begin + 1));
        }
        current.clear();
    };
    for (const char c : text) {
        // With no separators nothing matches, and the whole text, trimmed, becomes a single part.
        if (separators.find(c) != std::string::npos) {
            flush();
        } else {
            current.push_back(c);
        }
    }
    // The last part has no separator after it, so it is stored here.
    flush();
    return parts;
}

}  // namespace ravo::print2
