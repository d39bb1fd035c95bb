// Host services handed out by getFactoryFuncById: settings, file system,
// progress reporter, key check and producer information. Their answers come
// from the active host profile; every call is recorded (the reads of
// settings when setRecordSettingReads asks for it).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "ravo/host/HostProfile.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/Factory.h"
#include "ravo/plugin2/iface/IHostServices.h"

namespace ravo::host {
namespace {

using namespace plugin2::iface;

constexpr std::uint32_t kFailure = 610001001;

thread_local std::optional<FileSystemRefusal> fileSystemRefusal;

void noteRefusal(const std::string& path, int error) { fileSystemRefusal = FileSystemRefusal{path, error}; }

class Settings : public ISettings {
public:
    ~Settings() override { recordCall("Settings.~Settings()"); }
    bool getText(const std::string& key, std::string& value) override {
        if (recordsSettingReads()) recordCall("Settings.getText(" + key + ")");
        const auto& s = activeProfile().settings;
        const auto it = s.find(key);
        if (it == s.end()) return false;
        value = it->second;
        return true;
    }
    bool getYesNo(const std::string& key, bool& value) override {
        if (recordsSettingReads()) recordCall("Settings.getYesNo(" + key + ")");
        if (!activeProfileHasYesNoSettings()) return false;
        const auto& s = activeProfile().yesNoSettings;
        const auto it = s.find(key);
        if (it == s.end()) return false;
        value = it->second;
        return true;
    }
};

class FileSystemObject : public IFileSystemObject {
public:
    ~FileSystemObject() override {
        recordCall("FileSystem.~FileSystem()");
        forgetCreated();
    }
    void setPath(const std::string& path) override {
        recordCall("FileSystem.setPath(" + path + ")");
        path_ = path;
        forgetCreated();
    }
    // Makes the file only where no name is: a link that leads nowhere is
    // not followed (its target is not made), and a name that is there
    // already is not taken over, so afterCreation removes only what this
    // object made.
    std::uint32_t create() override {
        recordCall("FileSystem.create()");
        forgetCreated();
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            noteRefusal(path_, errno);
            return kFailure;
        }
        created_ = fd;
        return 0;
    }
    // Removes the file that create made, when the name still leads to it
    // (held open until now, it keeps its identity: a file made in its place
    // meanwhile is another one, and stays).
    std::uint32_t afterCreation() override {
        recordCall("FileSystem.afterCreation()");
        if (created_ >= 0) {
            struct stat made {};
            struct stat named {};
            if (::fstat(created_, &made) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
                made.st_dev == named.st_dev && made.st_ino == named.st_ino) {
                ::unlink(path_.c_str());
            }
            forgetCreated();
        }
        return 0;
    }
    std::uint32_t test(std::int32_t mode) override {
        recordCall("FileSystem.test(" + std::to_string(mode) + ")");
        const int how = mode == WRITABLE ? W_OK : F_OK;
        if (::access(path_.c_str(), how) == 0) return 0;
        // A file that is not there is an answer, not a refusal.
        if (mode == WRITABLE) noteRefusal(path_, errno);
        return kFailure;
    }
    bool isRegularFile() override {
        recordCall("FileSystem.isRegularFile()");
        struct stat st {};
        return ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    bool readContent(std::string& content) override {
        recordCall("FileSystem.readContent()");
        std::ifstream in(path_, std::ios::binary);
        if (!in) return false;
        std::ostringstream buf;
        buf << in.rdbuf();
        content = buf.str();
        return true;
    }

private:
    void forgetCreated() {
        if (created_ >= 0) ::close(created_);
        created_ = -1;
    }

    std::string path_;
    int created_ = -1;  // the file create made, open until afterCreation
};

class ProgressReporter : public IProgressReporter {
public:
    ~ProgressReporter() override { recordCall("Progress.~Progress()"); }
    void report(std::int32_t stage, std::int64_t current, std::int64_t total) override {
        recordCall("Progress.report(" + std::to_string(stage) + ", " + std::to_string(current) + ", " +
                   std::to_string(total) + ")");
    }
};

class KeyCheck : public IKeyCheck {
public:
    ~KeyCheck() override { recordCall("KeyCheck.~KeyCheck()"); }
    std::uint32_t checkKey(const std::string& keyBytes) override {
        recordCall("KeyCheck.checkKey(" + std::to_string(keyBytes.size()) + " bytes)");
        return activeProfile().keyCheckAnswer;
    }
};

class Hersteller : public IHersteller {
public:
    ~Hersteller() override { recordCall("Hersteller.~Hersteller()"); }
    bool selectProducer(const std::string& producerId) override {
        recordCall("Hersteller.selectProducer(" + producerId + ")");
        return true;
    }
    bool hasPermission(const std::string& permission) override {
        recordCall("Hersteller.hasPermission(" + permission + ")");
        return activeProfile().producerPermissions.count(permission) != 0;
    }
};

template <typename Interface, typename Impl>
void* create(IHostContext* context, const char* name) {
    recordCall(std::string(name) + "Factory(" + (context ? "context" : "null") + ")");
    if (!context) return nullptr;
    return static_cast<Interface*>(new Impl());
}

}  // namespace

std::optional<FileSystemRefusal> lastFileSystemRefusal() { return fileSystemRefusal; }
void clearFileSystemRefusal() { fileSystemRefusal.reset(); }

void* createSettings(IHostContext* c) { return create<ISettings, Settings>(c, "Settings"); }
void* createFileSystem(IHostContext* c) { return create<IFileSystemObject, FileSystemObject>(c, "FileSystem"); }
void* createProgress(IHostContext* c) { return create<IProgressReporter, ProgressReporter>(c, "Progress"); }
void* createKeyCheck(IHostContext* c) { return create<IKeyCheck, KeyCheck>(c, "KeyCheck"); }
void* createHersteller(IHostContext* c) { return create<IHersteller, Hersteller>(c, "Hersteller"); }

}  // namespace ravo::host
