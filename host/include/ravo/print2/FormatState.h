#pragma once

// The print state of one document: the variable stores by scope, the named
// services and the template element being walked.
//
// Scopes: 1 is the global store of the print run; 2 is the local store of the
// template element being walked (a form, a sub-area instance, a block, a row
// of a multi-row group, a field, a page-fixed output). Every element gets its
// own local store whose enclosing store is that of the element around it.
//
// Lookup chain (reads): a local store answers from its own variables, then
// from the enclosing local stores outwards, then from the global store, and
// last from the export variables of the fixation. The global store answers
// from its own variables, then from the export variables. So a name reads the
// same through either scope, and what the fixation exports (export.meta.*,
// export.steuerfall.istTestfall, ...) is seen by the conditions, which read
// scope 1, and by the attendants and formatters, which read scope 2. The
// template's global variables live in the global store; the attributes of a
// `feld` element and its label text "feldtext" in the field's local store.
// Writes always go to the store written to; defined-tests follow the chain.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ravo/print2/BaseObject.h"
#include "ravo/print2/SimplyTypedMap.h"

namespace ravo::print2 {

inline constexpr int SCOPE_GLOBAL = 1;
inline constexpr int SCOPE_LOCAL = 2;

class FormatStateVariables : public BaseObject {
public:
    // A store of the given scope. `enclosing` is read after the own
    // variables; `lastResort` after the enclosing chain (the export
    // variables behind the global store).
    FormatStateVariables(int scope, std::uint32_t contextId, BaseIntrusivePtr<FormatStateVariables> enclosing,
                         BaseIntrusivePtr<SimplyTypedMap> lastResort = {});

    [[nodiscard]] bool getStringVariable(const std::string& name, std::string& value) const;
    void setStringVariable(const std::string& name, const std::string& value);
    [[nodiscard]] bool isDefined(const std::string& name) const;
    [[nodiscard]] bool getIntVariable(const std::string& name, std::int32_t& value) const;
    void setIntVariable(const std::string& name, std::int32_t value);
    [[nodiscard]] bool getUnsignedVariable(const std::string& name, std::uint32_t& value) const;
    void setUnsignedVariable(const std::string& name, std::uint32_t value);
    // The same with the name's key carried by the name.
    [[nodiscard]] bool getStringVariable(const VariableName& name, std::string& value) const;
    void setStringVariable(const VariableName& name, const std::string& value);
    [[nodiscard]] bool isDefined(const VariableName& name) const;
    [[nodiscard]] bool getIntVariable(const VariableName& name, std::int32_t& value) const;
    void setIntVariable(const VariableName& name, std::int32_t value);
    [[nodiscard]] bool getUnsignedVariable(const VariableName& name, std::uint32_t& value) const;
    void setUnsignedVariable(const VariableName& name, std::uint32_t value);

    // Only this store's own variables, without the chain.
    [[nodiscard]] bool isDefinedHere(const std::string& name) const { return own_.isDefined(name); }
    [[nodiscard]] const SimplyTypedMap& ownVariables() const { return own_; }

    [[nodiscard]] int getScope() const { return scope_; }
    // A number unique among the stores of one print state.
    [[nodiscard]] std::uint32_t getContextId() const { return contextId_; }
    [[nodiscard]] const BaseIntrusivePtr<FormatStateVariables>& getEnclosing() const { return enclosing_; }

    void dump(std::ostream& out) const override;

    // For the print state only: a store no one else holds starts anew as a store of the given context
    // inside `enclosing`, keeping the room of its names and texts.
    void restart(std::uint32_t contextId, BaseIntrusivePtr<FormatStateVariables> enclosing);
    // For the print state only: a store left that no one else holds lets go of its enclosing store.
    void release();

private:
    // Defined (inline) where the stores are.
    [[nodiscard]] inline const SimplyTypedMap::Value* lookup(const std::string& name) const;
    [[nodiscard]] inline const SimplyTypedMap::Value* lookup(const std::string& name, std::uint32_t key) const;

    int scope_;
    std::uint32_t contextId_;
    SimplyTypedMap own_;
    BaseIntrusivePtr<FormatStateVariables> enclosing_;
    BaseIntrusivePtr<SimplyTypedMap> lastResort_;
};

// An element of the print template's running data as the engine walks it:
// its element name ("vordruck", "untersachbereich", "block", "mzi", "feld",
// "ausgabe", "vorlagentrigger"), its name (a form's name, a block's number, a
// field's id) and its attributes.
class FormatTemplate {
public:
    FormatTemplate(std::string elementName, std::string name, std::map<std::string, std::string> attributes)
        : elementName_(std::move(elementName)), name_(std::move(name)), attributes_(std::move(attributes)) {}

    [[nodiscard]] const std::string& getElementName() const { return elementName_; }
    [[nodiscard]] const std::string& getName() const { return name_; }
    [[nodiscard]] bool getAttribute(const std::string& name, std::string& value) const;
    [[nodiscard]] const std::map<std::string, std::string>& getAttributes() const { return attributes_; }

private:
    std::string elementName_;
    std::string name_;
    std::map<std::string, std::string> attributes_;
};

// One printed instance of a template element: a form, a sub-area of one
// participant, a row of a multi-row group.
class FormatTemplateInstanceAbstract {
public:
    virtual ~FormatTemplateInstanceAbstract() = default;
    [[nodiscard]] virtual const FormatTemplate* getTemplate() const = 0;
    // The running number of the instance (1-based), or the sub-area or row
    // number it prints.
    [[nodiscard]] virtual int getInstanceNumber() const = 0;
};

class FormatState {
public:
    FormatState();
    FormatState(const FormatState&) = delete;
    FormatState& operator=(const FormatState&) = delete;
    virtual ~FormatState();

    // The store of scope 1 or the current element's store of scope 2; false
    // for any other scope.
    [[nodiscard]] bool getVariables(int scope, BaseIntrusivePtr<FormatStateVariables>& out) const;
    // For scope 2 the store of the element around the current one; false for
    // scope 1 and at the outermost element.
    [[nodiscard]] bool getParentVariables(int scope, BaseIntrusivePtr<FormatStateVariables>& out) const;

    void registerService(const std::string& name, BaseIntrusivePtr<BaseObject> service);
    [[nodiscard]] bool getService(const std::string& name, BaseIntrusivePtr<BaseObject>& out) const;
    void removeService(const std::string& name);

    // The export variables of the fixation, read at the end of every chain.
    [[nodiscard]] const BaseIntrusivePtr<SimplyTypedMap>& getExportVariables() const { return exports_; }

    // Engine side: entering and leaving a template element. The entered
    // element gets a new local store inside the current one.
    BaseIntrusivePtr<FormatStateVariables> enterElement(const FormatTemplateInstanceAbstract* instance);
    void leaveElement();
    [[nodiscard]] const FormatTemplateInstanceAbstract* currentInstance() const;
    [[nodiscard]] std::size_t depth() const { return locals_.size(); }

private:
    std::uint32_t nextContextId_ = 1;
    BaseIntrusivePtr<SimplyTypedMap> exports_;
    BaseIntrusivePtr<FormatStateVariables> globals_;
    std::vector<BaseIntrusivePtr<FormatStateVariables>> locals_;
    std::vector<const FormatTemplateInstanceAbstract*> instances_;
    // Local stores of elements left that no one held any more: the next elements entered take them, so
    // that an element does not make its store and the room of its variables anew.
    std::vector<BaseIntrusivePtr<FormatStateVariables>> spare_;
    std::map<std::string, BaseIntrusivePtr<BaseObject>> services_;
};

}  // namespace ravo::print2
