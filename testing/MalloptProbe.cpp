// Preloaded into a program under test (LD_PRELOAD), it writes every
// mallopt() call of the program as "PARAMETER VALUE" lines to the file that
// MALLOPT_PROBE_LOG names, then passes the call on to the C library.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int mallopt(int parameter, int value) {
    if (const char* log = std::getenv("MALLOPT_PROBE_LOG")) {
        if (std::FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "%d %d\n", parameter, value);
            std::fclose(f);
        }
    }
    using Mallopt = int (*)(int, int);
    static const auto next = reinterpret_cast<Mallopt>(::dlsym(RTLD_NEXT, "mallopt"));
    return next != nullptr ? next(parameter, value) : 0;
}
