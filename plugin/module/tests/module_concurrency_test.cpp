// Several declarations checked and printed at the same time, on several
// threads, through the built module as the host loads it. The validator, the
// metadata of the data type and the formal-error catalogue are shared by the
// whole process and made on their first use, so the threads start together
// on a module that has done nothing yet; each thread's result must be the
// one the same declaration gives when it runs alone. The ThreadSanitizer
// build runs this test (the preset tsan).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "FindingTexts.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/ModuleLoader.h"
#include "ravo/plugin2/iface/IKavrelDataProcessingService.h"
#include "ravo/print2/HaruPdfCreator.h"

namespace {

using ravo::plugin2::iface::IKavrelDataProcessingService;

constexpr std::int32_t kDataProcessing = 2;
constexpr std::uint32_t kOk = 0;
constexpr unsigned kThreads = 4;

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string example(const std::string& name) {
    const char* root = std::getenv("RAVO_TEST_DATA");
    return fileText(std::string(root != nullptr ? root : ".") + "/examples/" + name);
}

// Everything one check and print of a declaration gives the host.
struct Outcome {
    std::uint32_t read = 0, processed = 0, printed = 0;
    std::vector<std::string> findings;
    std::string pdf;
};

class ModuleConcurrency : public ::testing::Test {
protected:
    void SetUp() override {
        // The telephone key of a block is drawn at random; with every character
        // but 'Z' to avoid it is "ZZZ", so that equal prints are equal bytes.
        ravo::host::HostProfile profile = ravo::host::HostProfile::defaults();
        for (const char c : std::string_view("123456789ABCDEFGHIJKLMNPQRSTUVWXY"))
            profile.wordsToAvoid.emplace_back(1, c);
        ravo::host::setActiveProfile(profile);
        module_ = std::make_unique<ravo::host::LoadedModule>(RAVO_MODULE_PATH, ravo::host::Residence::KeepUntilExit);
        ASSERT_TRUE(module_->initialize(registry_));
        const auto& regs = registry_.registrations;
        const auto reg =
            std::find_if(regs.begin(), regs.end(), [](const auto& r) { return r.kind == kDataProcessing; });
        ASSERT_NE(reg, regs.end());
        getter_ = reinterpret_cast<ravo::plugin2::iface::ServiceGetter<IKavrelDataProcessingService>>(
            module_->symbol(reg->getterName));
        ASSERT_NE(getter_, nullptr);
        directory_ =
            std::filesystem::path(::testing::TempDir()) / ("euer2016_concurrency_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        for (const char* name : {"small-business-full.xml", "small-business-reduced.xml", "typical-errors.xml",
                                 "partnership-three-participants.xml", "euer2016_einzelunternehmen.xml",
                                 "euer2016_personengesellschaft.xml"}) {
            declarations_.push_back(example(name));
            ASSERT_FALSE(declarations_.back().empty()) << name;
        }
    }
    void TearDown() override {
        std::filesystem::remove_all(directory_);
        ravo::host::setActiveProfile(ravo::host::HostProfile::defaults());
    }

    // Reads, processes and prints one declaration with a service of its own
    // into the file pdf, as a host does for one request.
    Outcome run(const std::string& xml, const std::filesystem::path& pdf) const {
        Outcome out;
        std::unique_ptr<IKavrelDataProcessingService> service(getter_(new ravo::host::HostContext("concurrency")));
        if (!service) return out;
        ravo::host::Request request(xml);
        const bool reduced = xml.find("<Vordruck") != std::string::npos;
        out.read = reduced ? service->readNds(request) : service->readEds(request);
        if (out.read != kOk) return out;
        ravo::host::TaxNumberService taxNumbers;
        ravo::host::ErrorCollector collector;
        out.processed = service->process(request, &taxNumbers, collector);
        out.findings = findingTexts(collector);
        ravo::host::TaxNumberConverter converter(taxNumbers);
        ravo::print2::HaruPdfCreator creator(pdf.string());
        out.printed = service->print(request, &converter, &creator);
        out.pdf = fileText(pdf.string());
        return out;
    }

    std::unique_ptr<ravo::host::LoadedModule> module_;
    ravo::host::Registry registry_;
    ravo::plugin2::iface::ServiceGetter<IKavrelDataProcessingService> getter_ = nullptr;
    std::filesystem::path directory_;
    std::vector<std::string> declarations_;
};

TEST_F(ModuleConcurrency, DeclarationsCheckedAndPrintedOnSeveralThreadsGiveWhatEachGivesAlone) {
    // Each thread runs every declaration, starting at another one, so that
    // different declarations meet at the first use of what they share.
    const std::size_t n = declarations_.size();
    std::vector<std::vector<Outcome>> concurrent(kThreads, std::vector<Outcome>(n));
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t d = (t + k) % n;
                concurrent[t][d] =
                    run(declarations_[d], directory_ / ("t" + std::to_string(t) + "_" + std::to_string(d) + ".pdf"));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (std::size_t d = 0; d < n; ++d) {
        const Outcome alone = run(declarations_[d], directory_ / ("alone_" + std::to_string(d) + ".pdf"));
        EXPECT_EQ(alone.read, kOk) << d;
        EXPECT_EQ(alone.printed, kOk) << d;
        EXPECT_FALSE(alone.pdf.empty()) << d;
        for (unsigned t = 0; t < kThreads; ++t) {
            SCOPED_TRACE("declaration " + std::to_string(d) + " on thread " + std::to_string(t));
            const Outcome& c = concurrent[t][d];
            EXPECT_EQ(c.read, alone.read);
            EXPECT_EQ(c.processed, alone.processed);
            EXPECT_EQ(c.printed, alone.printed);
            EXPECT_EQ(c.findings, alone.findings);
            EXPECT_TRUE(c.pdf == alone.pdf) << "the PDF differs";
        }
    }
}

}  // namespace
