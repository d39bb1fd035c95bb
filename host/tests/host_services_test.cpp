/*
 * Checks the host's services through the factories looked up by id, and the reading of the profile
 * they answer from. Tests of the fixture mostly make a service with make, steer it by the active
 * profile or the recording switches, and read back answers, recorded calls, log lines or
 * file-system refusals. These are state of the process, and the fixture resets only the profile,
 * so a test that changes a recording switch, the kept level or the logger's availability sets it
 * back itself. The HostProfileJson tests need no fixture, since they look only at the profile that
 * is returned.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/Factory.h"
#include "ravo/plugin2/iface/IHostServices.h"
#include "testing/Unprivileged.h"

using namespace ravo::plugin2::iface;
using ravo::host::CheckDigitMethod;
using ravo::host::HostProfile;
using ravo::host::TaxNumberLayout;

namespace {

// Looks up the factory of the id, calls it and takes ownership of the object. Null comes back both
// for an unknown id and for a factory that answers null. T must be the interface that belongs to
// the id, because the static_cast checks nothing. The logger must not be fetched this way: it is
// one shared object, which the unique_ptr would delete.
template <typename T>
std::unique_ptr<T> make(std::uint32_t id, IHostContext* context) {
    FactoryFunc f = getFactoryFuncById(id);
    if (!f) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(f(context)));
}

class HostServices : public ::testing::Test {
protected:
    // Set before as well as after, so that a test does not depend on what ran earlier in the
    // process.
    void SetUp() override { ravo::host::setActiveProfile(HostProfile::defaults()); }
    void TearDown() override { ravo::host::setActiveProfile(HostProfile::defaults()); }
    // Must outlive the objects made with it. As a member it does, since the local pointers of a
    // test are gone before the fixture is destroyed.
    ravo::host::HostContext context;
};

}  // namespace

TEST_F(HostServices, FactoryIdsOfTheHost) {
    for (std::uint32_t id : {1u, 3u, 4u, 6u, 7u, 8u}) EXPECT_NE(getFactoryFuncById(id), nullptr) << id;
    // 2 and 5 are gaps within the range of ids, 0 and 9 lie just outside it. The lookup itself
    // answers null for them, so there is no function to call.
    for (std::uint32_t id : {0u, 2u, 5u, 9u, 100u}) EXPECT_EQ(getFactoryFuncById(id), nullptr) << id;
    // Context factories answer null without a context.
    EXPECT_EQ(make<ISettings>(FACTORY_SETTINGS, nullptr), nullptr);
}

TEST_F(HostServices, SettingsAnswerFromTheProfile) {
    ravo::host::setActiveProfile(HostProfile::fromJson(
        R"({"settings": {"test.datum": "20160201"}, "yesNoSettings": {"ZAL.Regeltrace": true}})"));
    auto settings = make<ISettings>(FACTORY_SETTINGS, &context);
    std::string text;
    bool flag = false;
    EXPECT_TRUE(settings->getText("test.datum", text));
    EXPECT_EQ(text, "20160201");
    // Two ways to have no answer: druck.vorlage is a name the profile knows but this document
    // leaves out, other is one that fromJson would refuse. Asking for either gives false and no
    // exception.
    EXPECT_FALSE(settings->getText("druck.vorlage", text));
    EXPECT_FALSE(settings->getText("other", text));
    EXPECT_TRUE(settings->getYesNo("ZAL.Regeltrace", flag));
    EXPECT_TRUE(flag);
}

// A yes/no answer follows the profile as it is replaced, also from a profile
// without any yes/no setting to one with them and back.
TEST_F(HostServices, YesNoAnswersFollowTheActiveProfile) {
    struct Case {
        const char* profile;
        // What getYesNo returns, which is whether the profile has the setting and not its value.
        bool read;
        // What the variable, false beforehand, holds after the call.
        bool flag;
    };
    // The setting goes from missing to true, to missing, to false and to missing again. The third
    // and fourth rows end with the same flag and differ only in read, which tells a setting that
    // is false from one that is not there.
    const Case cases[] = {
        {R"({})", false, false},
        {R"({"yesNoSettings": {"ZAL.Regeltrace": true}})", true, true},
        {R"({"yesNoSettings": {}})", false, false},
        {R"({"yesNoSettings": {"ZAL.Regeltrace": false}})", true, false},
        {R"({})", false, false},
    };
    // Made once before the loop, so that an answer the object kept from an earlier profile would
    // show up as a wrong row.
    auto settings = make<ISettings>(FACTORY_SETTINGS, &context);
    for (const Case& c : cases) {
        ravo::host::setActiveProfile(HostProfile::fromJson(c.profile));
        bool flag = false;
        EXPECT_EQ(settings->getYesNo("ZAL.Regeltrace", flag), c.read) << c.profile;
        EXPECT_EQ(flag, c.flag) << c.profile;
    }
    // Without any yes/no setting the read is still recorded when asked for.
    ravo::host::setRecordSettingReads(true);
    ravo::host::clearRecordedCalls();
    bool flag = false;
    // The last profile of the loop is still active and has no yes/no setting, so the answer is
    // false, yet the call stands in the record with its name.
    EXPECT_FALSE(settings->getYesNo("ZAL.Regeltrace", flag));
    EXPECT_EQ(ravo::host::recordedCalls(), std::vector<std::string>{"Settings.getYesNo(ZAL.Regeltrace)"});
    ravo::host::setRecordSettingReads(false);
    ravo::host::clearRecordedCalls();
}

// The reads of settings are recorded only while asked for; the other calls always.
TEST_F(HostServices, SettingReadsAreRecordedOnlyWhenAskedFor) {
    ravo::host::setActiveProfile(HostProfile::fromJson(R"({"yesNoSettings": {"ZAL.Regeltrace": true}})"));
    auto settings = make<ISettings>(FACTORY_SETTINGS, &context);
    std::string text;
    bool flag = false;
    // Off, on and off again, so that switching off is tried after reads were really recorded. The
    // record is emptied in each round, else the lines of the second would still be found in the
    // third.
    for (const bool record : {false, true, false}) {
        ravo::host::setRecordSettingReads(record);
        EXPECT_EQ(ravo::host::recordsSettingReads(), record);
        ravo::host::clearRecordedCalls();
        EXPECT_TRUE(settings->getYesNo("ZAL.Regeltrace", flag));
        EXPECT_TRUE(flag);
        settings->getText("other", text);
        ravo::host::recordCall("Other.call(1)");
        // The entries stand in the order of the calls. getText is recorded in the second round
        // although no setting named other exists.
        const std::vector<std::string> expected =
            record ? std::vector<std::string>{"Settings.getYesNo(ZAL.Regeltrace)", "Settings.getText(other)",
                                              "Other.call(1)"}
                   : std::vector<std::string>{"Other.call(1)"};
        EXPECT_EQ(ravo::host::recordedCalls(), expected) << record;
    }
    ravo::host::clearRecordedCalls();
}

TEST_F(HostServices, WithoutTheRecordNoCallIsRecorded) {
    auto settings = make<ISettings>(FACTORY_SETTINGS, &context);
    bool flag = false;
    // The reads are asked for here, so that only setRecordCalls(false) can be the reason for the
    // empty record below.
    ravo::host::setRecordSettingReads(true);
    ravo::host::clearRecordedCalls();
    ravo::host::setRecordCalls(false);
    ravo::host::recordCall("Other.call(1)");
    settings->getYesNo("trace", flag);
    EXPECT_TRUE(ravo::host::recordedCalls().empty());
    // A call made while the record was off is lost and not added later: only the second one is
    // found.
    ravo::host::setRecordCalls(true);
    ravo::host::recordCall("Other.call(2)");
    EXPECT_EQ(ravo::host::recordedCalls(), std::vector<std::string>{"Other.call(2)"});
    ravo::host::setRecordSettingReads(false);
    ravo::host::clearRecordedCalls();
}

// The kept level drops lines below it and leaves the answers of isEnabled as they are.
TEST_F(HostServices, LoggerKeepsTheLinesOfTheKeptLevels) {
    auto& logger = ravo::host::hostLogger();
    struct Case {
        // The lowest level that is still stored.
        std::uint32_t kept;
        std::vector<std::uint32_t> levelsKept;
    };
    // The limit itself is kept, so 3 leaves the levels 3 and 4. A limit of 5 lies above the levels
    // logged here and leaves no line.
    for (const Case& c : {Case{0, {0, 1, 3, 4}}, Case{3, {3, 4}}, Case{4, {4}}, Case{5, {}}}) {
        // The logger is one object for the whole process, so the lines of the round before would
        // still be in it.
        logger.clear();
        logger.setKeptLevel(c.kept);
        for (const std::uint32_t level : {0U, 1U, 3U, 4U}) logger.log(level, "line " + std::to_string(level));
        std::vector<std::uint32_t> levels;
        for (const auto& line : logger.lines()) {
            levels.push_back(line.level);
            EXPECT_EQ(line.text, "line " + std::to_string(line.level));
        }
        EXPECT_EQ(levels, c.levelsKept) << c.kept;
        // Level 0 stays enabled even with a limit of 5. The limit acts on which lines are stored,
        // so code that asks isEnabled before it logs takes the same path whatever is kept.
        EXPECT_TRUE(logger.isEnabled(0)) << c.kept;
    }
    // The fixture does not reset the logger; without this the limit of 5 would swallow the lines
    // of later tests.
    logger.setKeptLevel(0);
    logger.clear();
}

TEST_F(HostServices, KeyCheckAndProducerPermissions) {
    ravo::host::setActiveProfile(
        HostProfile::fromJson(R"({"keyCheckAnswer": 610001048, "producerPermissions": ["druck"]})"));
    // The number given in the profile comes back unchanged as the answer for the key.
    EXPECT_EQ(make<IKeyCheck>(FACTORY_KEY_CHECK, &context)->checkKey("abc"), 610001048u);
    auto producer = make<IHersteller>(FACTORY_HERSTELLER, &context);
    EXPECT_TRUE(producer->hasPermission("druck"));
    // A permission missing from the profile's list is answered with false.
    EXPECT_FALSE(producer->hasPermission("versand"));
}

TEST_F(HostServices, FileSystemObjectWorksOnRealFiles) {
    const std::string path = ::testing::TempDir() + "host_fs_probe.txt";
    // A file left by an earlier run would make create refuse, since it does not take a name that
    // is already there.
    std::remove(path.c_str());
    auto fs = make<IFileSystemObject>(FACTORY_FILE_SYSTEM, &context);
    fs->setPath(path);
    // test answers 0 when the condition holds and another number when it does not, the reverse of
    // a bool.
    EXPECT_NE(fs->test(IFileSystemObject::EXISTS), 0u);
    EXPECT_EQ(fs->create(), 0u);
    EXPECT_EQ(fs->test(IFileSystemObject::EXISTS), 0u);
    EXPECT_TRUE(fs->isRegularFile());
    // Removes the file that create made, which is why the next test for existence no longer
    // answers 0.
    EXPECT_EQ(fs->afterCreation(), 0u);
    EXPECT_NE(fs->test(IFileSystemObject::EXISTS), 0u);

    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // readContent opens it.
    std::ofstream(path) << "<?xml version=\"1.0\"?><x/>";
    std::string content;
    EXPECT_TRUE(fs->readContent(content));
    EXPECT_EQ(content, "<?xml version=\"1.0\"?><x/>");
    std::remove(path.c_str());
}

// The write test makes a file only where no name is, and removes only the
// file it made: a link that leads nowhere is neither followed (its target is
// not made) nor removed, a name that is there already is left as it was,
// and a file that took the name of the one it made after create is kept.
TEST_F(HostServices, FileSystemObjectMakesAndRemovesOnlyItsOwnFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder. A
    // folder of that name left by an earlier process is removed first.
    const fs::path dir = ::testing::TempDir() + "host_fs_own_" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        const char* what;
        std::string name;
        std::function<void(const fs::path&)> before;  // what is there before the test
        std::function<void(const fs::path&)> between;  // what happens between create and afterCreation
        std::uint32_t created;                         // create's answer
        int refusal;                                   // errno kept for a refused create, or 0
    };
    // The target is relative and so counts from the folder of the link: a create that followed the
    // link would make gone.pdf in dir, which is looked for at the end of each round.
    const auto linkToNothing = [](const fs::path& p) { fs::create_symlink("gone.pdf", p); };
    const auto nothing = [](const fs::path&) {};
    // In the first three rows the name is taken before create comes, so it answers 610001001 with
    // EEXIST. For the link into fehlt that errno matters: following the link would fail with
    // ENOENT, as the folder is missing. In the last two rows create succeeds and the name changes
    // hands before afterCreation.
    const Case cases[] = {
        {"a link that leads nowhere", "link.pdf", linkToNothing, nothing, 610001001, EEXIST},
        {"a link that leads into a folder that does not exist", "deep.pdf",
         [](const fs::path& p) { fs::create_symlink("fehlt/gone.pdf", p); }, nothing, 610001001, EEXIST},
        {"a file that is there when create comes", "there.pdf",
         [](const fs::path& p) { std::ofstream(p) << "kept"; }, nothing, 610001001, EEXIST},
        {"a file put in the place of the one made", "swapped.pdf", nothing,
         [](const fs::path& p) {
             fs::remove(p);
             std::ofstream(p) << "kept";
         },
         0, 0},
        {"a link put in the place of the one made", "relinked.pdf", nothing,
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_symlink("gone.pdf", p);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / c.name;
        c.before(file);
        // symlink_status looks at the link itself. status would follow it and report a link that
        // leads nowhere as not found.
        const auto before = fs::symlink_status(file).type();
        // The refusal is kept beyond the object that met it, so one from the round before would
        // otherwise be read for a create that succeeded.
        ravo::host::clearFileSystemRefusal();
        auto object = make<IFileSystemObject>(FACTORY_FILE_SYSTEM, &context);
        object->setPath(file.string());
        EXPECT_EQ(object->create(), c.created) << c.what;
        const auto refusal = ravo::host::lastFileSystemRefusal();
        EXPECT_EQ(refusal ? refusal->error : 0, c.refusal) << c.what;
        c.between(file);
        // Taken after between has run, so for the last two rows it is the type of what was put
        // there and not of the file create made.
        const auto afterCreate = fs::symlink_status(file).type();
        // Called after a refused create as well: it then has nothing to remove and still answers
        // 0.
        EXPECT_EQ(object->afterCreation(), 0u) << c.what;
        // After a successful create the replacement must still be there, after a refused one what
        // was there before. For relinked.pdf that is a link, for there.pdf a regular file.
        EXPECT_EQ(fs::symlink_status(file).type(), c.created == 0 ? afterCreate : before) << c.what;
        // Only there.pdf and swapped.pdf end as regular files. The type alone would not show that
        // a file was emptied or written over, so the content is read too.
        if (fs::is_regular_file(fs::symlink_status(file))) {
            std::ifstream in(file);
            std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(content, "kept") << c.what;
        }
        EXPECT_FALSE(fs::exists(dir / "gone.pdf")) << c.what;
        EXPECT_FALSE(fs::exists(dir / "fehlt")) << c.what;
    }
    // What it made and nobody touched it removes.
    auto object = make<IFileSystemObject>(FACTORY_FILE_SYSTEM, &context);
    object->setPath((dir / "own.pdf").string());
    EXPECT_EQ(object->create(), 0u);
    EXPECT_TRUE(fs::is_regular_file(dir / "own.pdf"));
    EXPECT_EQ(object->afterCreation(), 0u);
    // Asks about the name itself, so a link left there would count as existing even if it led
    // nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "own.pdf")));
    ravo::host::clearFileSystemRefusal();
    fs::remove_all(dir);
}

// What the system refused the file-system object is kept with errno, for a
// caller that shows the module's text (which names the file only). Root may
// write every file, so the refusals are met as a user without its privileges.
TEST_F(HostServices, FileSystemObjectKeepsWhatTheSystemRefused) {
    namespace fs = std::filesystem;
    const fs::path dir = ::testing::TempDir() + "host_fs_refusals_" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir / "closed");
    std::ofstream(dir / "fest.pdf") << "fest";
    // Handed over before the rights are narrowed, because the rights set below are those of the
    // owner and are meant to bind the user who runs the cases. ASSERT stops the test if this
    // fails, as the refusals would then prove nothing.
    ASSERT_TRUE(test_support::handToUnprivilegedUser(dir));
    // Read and execute let the user enter and list the folder; the missing write right is what
    // refuses a new file in it.
    fs::permissions(dir / "closed", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(dir / "fest.pdf", fs::perms::owner_read);

    struct Case {
        const char* what;
        fs::path file;
        bool create;  // else the test whether the file may be written
        // The number that create or test gives back, 0 for success.
        std::uint32_t answer;
        std::string refusal;  // the system's reason, or empty for none
    };
    // The three refusals share the answer 610001001. Only the kept errno tells a missing right,
    // EACCES, from a missing folder, ENOENT.
    const Case cases[] = {
        {"a new file in a folder that may not be written", dir / "closed" / "neu.pdf", true, 610001001,
         std::strerror(EACCES)},
        {"a new file in a folder that does not exist", dir / "fehlt" / "neu.pdf", true, 610001001,
         std::strerror(ENOENT)},
        {"a file that may not be written", dir / "fest.pdf", false, 610001001, std::strerror(EACCES)},
        {"a new file in a folder that may be written", dir / "neu.pdf", true, 0, ""},
    };
    for (const Case& c : cases) {
        // The callback gives back one text, so the answer, the path and the reason are packed into
        // it and compared outside.
        const auto seen = test_support::runUnprivileged([&] {
            ravo::host::clearFileSystemRefusal();
            auto file = make<IFileSystemObject>(FACTORY_FILE_SYSTEM, &context);
            file->setPath(c.file.string());
            // Whether a file is there is an answer, never a refusal.
            static_cast<void>(file->test(IFileSystemObject::EXISTS));
            const std::uint32_t answer = c.create ? file->create() : file->test(IFileSystemObject::WRITABLE);
            // Removes the file of the last row again, so that neu.pdf is gone when the folder is
            // looked at after the loop.
            if (c.create && answer == 0) static_cast<void>(file->afterCreation());
            const auto refusal = ravo::host::lastFileSystemRefusal();
            // A missing folder gives "610001001|", the path, "|" and the system's text for ENOENT.
            // A success gives just "0|", which also shows that asking for EXISTS left no refusal
            // behind.
            std::string text = std::to_string(answer) + "|";
            if (refusal) text += refusal->path + "|" + std::strerror(refusal->error);
            return text;
        });
        const std::string expected =
            std::to_string(c.answer) + "|" + (c.refusal.empty() ? "" : c.file.string() + "|" + c.refusal);
        EXPECT_EQ(seen, std::optional<std::string>(expected)) << c.what;
    }
    EXPECT_FALSE(fs::exists(dir / "neu.pdf"));
    ravo::host::clearFileSystemRefusal();
    EXPECT_FALSE(ravo::host::lastFileSystemRefusal());
    // Gives the write right back before the removal, since without it a user other than root could
    // not remove anything inside closed.
    fs::permissions(dir / "closed", fs::perms::owner_all);
    fs::remove_all(dir);
}

TEST_F(HostServices, LoggerIsOneObjectAndCanBeWithdrawn) {
    FactoryFunc f = getFactoryFuncById(FACTORY_LOGGER);
    // Unlike the settings factory, this one answers without a context. The plain pointers own
    // nothing, as the logger belongs to the host.
    auto* a = static_cast<ILogger*>(f(nullptr));
    auto* b = static_cast<ILogger*>(f(nullptr));
    EXPECT_EQ(a, b);
    ravo::host::setLoggerAvailable(false);
    // The function pointer fetched earlier answers null now, so availability is looked up at each
    // call and not when the id is resolved.
    EXPECT_EQ(f(nullptr), nullptr);
    ravo::host::setLoggerAvailable(true);
}

TEST(HostProfileJson, RefusesBadDocuments) {
    // Some entries sit right at a limit: 2147483648 is one more than a 32-bit signed number holds,
    // and the Land keys "1" and "123" have one digit too few and one too many. For taxOfficeNames,
    // a key of three digits or with a letter is refused, and so are an empty list and one of six
    // names.
    const char* bad[] = {"{not json",
                         "[]",
                         R"({"unknownEntry": 1})",
                         R"({"flags": {"testCase": "yes"}})",
                         R"({"layouts": {"91": {"districtDigits": 3, "digits": 2}}})",
                         R"({"layouts": {"91": {"districtDigits": -3}}})",
                         R"({"layouts": {"91": {"textAfterDistrict": 5}}})",
                         R"({"layouts": {"BY": {"districtDigits": 3}}})",
                         R"({"layouts": {"123": {}}})",
                         R"({"layouts": {"1": {}, "01": {}}})",
                         R"({"layouts": []})",
                         R"({"checkDigitMethods": {"91": {"name": "11er-Verfahren", "weights": [1]}}})",
                         R"({"checkDigitMethods": {"91": {"factors": [1, 2.5]}}})",
                         R"({"checkDigitMethods": {"91": {"factors": [2147483648]}}})",
                         R"({"checkDigitMethods": {"91": {"summands": "1,2"}}})",
                         R"({"negativePatterns": {"91": "9181.*"}})",
                         R"({"landCodes": "BY"})",
                         R"({"admittedTaxOffices": [9116]})",
                         R"({"taxOfficeNames": []})",
                         R"({"taxOfficeNames": {"918": ["Probstadt"]}})",
                         R"({"taxOfficeNames": {"918a": ["Probstadt"]}})",
                         R"({"taxOfficeNames": {"9181": "Probstadt"}})",
                         R"({"taxOfficeNames": {"9181": []}})",
                         R"({"taxOfficeNames": {"9181": ["1", "2", "3", "4", "5", "6"]}})"};
    for (const char* doc : bad) {
        try {
            HostProfile::fromJson(doc);
            ADD_FAILURE() << doc;
        } catch (const std::runtime_error& e) {
            // rfind with position 0 can match only at the start, so this asks whether the message
            // begins with the prefix. The exact reasons are compared in the Refusal tests.
            EXPECT_EQ(std::string(e.what()).rfind("host profile: ", 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(HostProfile::fromFile("/nonexistent/profile.json"), std::runtime_error);
}

TEST(HostProfileJson, ReadsTheTaxNumberReferenceData) {
    // The delimiter js is needed because the value of textAfterTaxOffice puts a closing
    // parenthesis right before a quote, which would end a raw string without a delimiter.
    const HostProfile p = HostProfile::fromJson(R"js({
        "layouts": {"28": {"districtDigits": 3, "taxOfficeDigits": 2, "thirdNumber": 1, "distinguishingDigits": 5,
                           "textBeforeTaxOffice": "(", "textAfterTaxOffice": ")", "textAfterDistrict": ".",
                           "textAfterDistinguishingNumber": "-"}},
        "checkDigitMethods": {"28": {"name": "2er-Verfahren", "factors": [-2147483648, 2147483647],
                                     "summands": [9, 8]}},
        "negativePatterns": {"28": ["2800.*"], "09": []}})js");
    // The layouts of the document take the place of the default ones and are not merged with them:
    // one is left where the default has 19.
    ASSERT_EQ(p.layouts.size(), 1u);
    const TaxNumberLayout& l = p.layouts.at(28);
    EXPECT_EQ(l.districtDigits, 3u);
    EXPECT_EQ(l.taxOfficeDigits, 2u);
    EXPECT_EQ(l.thirdNumber, 1u);
    EXPECT_EQ(l.distinguishingDigits, 5u);
    EXPECT_EQ(l.textBeforeTaxOffice, "(");
    EXPECT_EQ(l.textAfterTaxOffice, ")");
    EXPECT_EQ(l.textAfterDistrict, ".");
    EXPECT_EQ(l.textAfterDistinguishingNumber, "-");
    const CheckDigitMethod& m = p.checkDigitMethods.at(28);
    EXPECT_EQ(m.name, "2er-Verfahren");
    // Both ends of the 32-bit range are accepted. The lower one is written as a difference because
    // 2147483648 does not fit an int.
    EXPECT_EQ(m.factors, (std::vector<std::int32_t>{-2147483647 - 1, 2147483647}));
    EXPECT_EQ(m.summands, (std::vector<std::int32_t>{9, 8}));
    EXPECT_EQ(p.negativePatterns.at(28), (std::vector<std::string>{"2800.*"}));
    // A Land with an empty list is kept as an entry; at() would throw if it had been dropped.
    EXPECT_TRUE(p.negativePatterns.at(9).empty());
    // Entries the document does not name keep their default.
    EXPECT_EQ(p.landCodes.size(), 16u);
    EXPECT_TRUE(p.admittedTaxOffices.empty());
}

TEST(HostProfileJson, DefaultHasTheSampleTaxNumberReferenceData) {
    const HostProfile p = HostProfile::defaults();
    for (const std::int32_t bundesland : {91, 92}) {
        const TaxNumberLayout& l = p.layouts.at(bundesland);
        EXPECT_EQ(l.taxOfficeDigits, 3u);
        EXPECT_EQ(l.districtDigits, 3u);
        EXPECT_EQ(l.distinguishingDigits, 4u);
        // Joins the four texts with a bar so that one comparison shows which is off: an empty
        // text, a slash, a slash and an empty text give "|/|/|".
        EXPECT_EQ(l.textBeforeTaxOffice + "|" + l.textAfterTaxOffice + "|" + l.textAfterDistrict + "|" +
                      l.textAfterDistinguishingNumber,
                  "|/|/|");
        EXPECT_EQ(p.checkDigitMethods.at(bundesland).name, "11er-Verfahren");
        EXPECT_EQ(p.checkDigitMethods.at(bundesland).factors,
                  (std::vector<std::int32_t>{0, 5, 4, 3, 0, 2, 7, 6, 5, 4, 3, 2}));
    }
    // Every Land of the reference data, and the tax offices known to exist
    // with 9198 of the examples.
    EXPECT_EQ(p.layouts.size(), 19u);
    // The counts are tied to the reference data: a Land or a tax office added to the default
    // changes them here as well.
    EXPECT_EQ(p.checkDigitMethods.size(), 19u);
    EXPECT_TRUE(p.taxOfficeCheckDigitMethods.empty());
    EXPECT_TRUE(p.negativePatterns.empty());
    EXPECT_EQ(p.taxOffices.size(), 598u);
    EXPECT_EQ(p.taxOffices.count("9181"), 1u);
    EXPECT_EQ(p.taxOffices.count("9198"), 1u);
    EXPECT_EQ(p.taxOffices.count("2166"), 0u);
    // These 16 codes are fewer than the 19 layouts, so the two lists cannot be matched one to one.
    EXPECT_EQ(p.landCodes, (std::set<std::string>{"BB", "BE", "BW", "BY", "HB", "HE", "HH", "MV", "NI", "NW", "RP",
                                                  "SH", "SL", "SN", "ST", "TH"}));
}

TEST(HostProfileJson, EntriesNotNamedKeepTheirDefault) {
    const HostProfile p = HostProfile::fromJson(R"({"flags": {"testCase": true}})");
    EXPECT_TRUE(p.flags.at("testCase"));
    // Flags are merged one by one, unlike layouts: naming testCase leaves printWanted in the map
    // with its default. Had the map been replaced, at() would throw here.
    EXPECT_FALSE(p.flags.at("printWanted"));
    EXPECT_EQ(p.laender.at("09"), "BY");
}
