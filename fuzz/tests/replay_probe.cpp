// A stand-in fuzzing target for the test of the replay: an input that begins
// with "abort" breaks its invariant the way the real targets report it, one
// that begins with "exit" ends the process with status 3 (as a sanitizer
// does on a finding), any other input passes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.starts_with("abort")) {
        std::fprintf(stderr, "invariant broken: the probe aborts\n");
        std::abort();
    }
    if (input.starts_with("exit")) std::exit(3);
    return 0;
}
