#pragma once

// The host services a module creates for its host context: settings, file
// system, progress reporter, key check and producer information.

#include <cstdint>
#include <string>

// Host services the module creates through getFactoryFuncById for a host
// context. Slot numbers in the comments are the host's; every object is
// destroyed by the module through slot 0.

namespace ravo::plugin2::iface {

// Factory id 1.
class ISettings {
public:
    virtual ~ISettings() = default;                                        // 0
    virtual bool getText(const std::string& key, std::string& value) = 0;  // 1
    virtual bool getYesNo(const std::string& key, bool& value) = 0;        // 3
};

// Factory id 3. Works on one path at a time.
class IFileSystemObject {
public:
    enum TestMode : std::int32_t { EXISTS = 0, WRITABLE = 2 };
    virtual ~IFileSystemObject() = default;              // 0
    virtual void setPath(const std::string& path) = 0;   // 3
    virtual std::uint32_t create() = 0;                  // 6: create the file, 0 on success
    virtual std::uint32_t afterCreation() = 0;           // 7: close and remove what create made
    virtual std::uint32_t test(std::int32_t mode) = 0;   // 13: 0 when the test holds
    virtual bool isRegularFile() = 0;                    // 14
    virtual bool readContent(std::string& content) = 0;  // 15
};

// Factory id 4.
class IProgressReporter {
public:
    virtual ~IProgressReporter() = default;                                                 // 0
    virtual void report(std::int32_t stage, std::int64_t current, std::int64_t total) = 0;  // 1
};

// Factory id 6.
class IKeyCheck {
public:
    virtual ~IKeyCheck() = default;                                   // 0
    virtual std::uint32_t checkKey(const std::string& keyBytes) = 0;  // 1: 0 for a valid key
};

// Factory id 7.
class IHersteller {
public:
    virtual ~IHersteller() = default;                                // 0
    virtual bool selectProducer(const std::string& producerId) = 0;  // 2
    virtual bool hasPermission(const std::string& permission) = 0;   // 4
};

}  // namespace ravo::plugin2::iface
