#pragma once

// The object factory through which the print engine creates the classes that
// a print template names. A module registers one allocator per class name;
// the factory owns the allocators it was given. The engine keeps its own
// classes (template renderer, built-in conditions) in a second factory of the
// same kind and looks there first.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ravo/print2/BaseObject.h"

namespace ravo::print2 {

class ObjectAllocatorBase {
public:
    virtual ~ObjectAllocatorBase() = default;
    // A new object without references; the caller takes it into a pointer.
    [[nodiscard]] virtual BaseObject* create() const = 0;
};

template <typename T>
class ObjectAllocator final : public ObjectAllocatorBase {
public:
    [[nodiscard]] BaseObject* create() const override { return new T(); }
};

class ObjectFactory {
public:
    ObjectFactory() = default;
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;
    virtual ~ObjectFactory() = default;

    // Takes the allocator over. A name registered again gets the new
    // allocator; the old one is destroyed. A null allocator is ignored.
    void registerAllocator(const std::string& name, ObjectAllocatorBase* allocator);

    // A new object of the class registered under the name, or null when the
    // name is unknown.
    [[nodiscard]] BaseIntrusivePtr<BaseObject> create(const std::string& name) const;

    [[nodiscard]] bool isRegistered(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> registeredNames() const;

    // The engine's step after a template-named object was created: it hands
    // a configurable component its name, id and configuration. Objects of
    // other kinds are left as they are.
    virtual void initInstance(BaseObject& object, const std::string& name, const std::string& id,
                              const std::map<std::string, std::string>& configuration) const;

private:
    std::map<std::string, std::unique_ptr<ObjectAllocatorBase>> allocators_;
};

}  // namespace ravo::print2
