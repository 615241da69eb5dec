// Sanitizer options for the test binaries, built in so that ctest, a binary run by hand and CI
// all run the same way. A test that starts a Java VM (its name ends in Jvm or E2e, and ctest runs
// one test per process) runs without the leak check, since the VM keeps its allocations to the
// end of the process by design, and leaves SIGSEGV to the VM, which uses it for its own checks.
// Every other test checks for leaks. Child processes (the desktop Java layer loading the
// instrumented library) get the runtime preloaded and the same VM-friendly options. Under
// ThreadSanitizer every test reads the suppressions for Mesa and the VM.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLVANE_TEST_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define SOLVANE_TEST_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOLVANE_TEST_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define SOLVANE_TEST_TSAN 1
#endif

#if defined(SOLVANE_TEST_ASAN) || defined(SOLVANE_TEST_TSAN)

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

// What runs while the sanitizer starts is not instrumented: its shadow memory is not there yet.
#define SOLVANE_EARLY __attribute__((no_sanitize("address", "undefined", "thread")))

namespace {

#define SOLVANE_SUPPRESSIONS(name) SOLVANE_SOURCE_DIR "/tests/support/" name

#if defined(SOLVANE_TEST_ASAN)
// The options for a process that runs a Java VM, here or in a child.
// Dynamic TLS is not tracked (intercept_tls_get_addr=0): this runtime guesses a block's bounds from
// the 16 bytes before it, which with today's C library are the allocator's own header, and the leak
// check then scans a wild range and dies ("Tracer caught signal 11"). Only libraries loaded later
// with dlopen, Mesa's driver among them, use dynamic TLS; ours is static TLS and still scanned.
#define SOLVANE_ASAN_COMMON "strict_string_checks=1:intercept_tls_get_addr=0"
constexpr const char* kJvmAsanOptions =
    "detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:"
    "allow_user_segv_handler=1:detect_stack_use_after_return=0:" SOLVANE_ASAN_COMMON;
constexpr const char* kAsanOptions =
    "detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:" SOLVANE_ASAN_COMMON;

// Whether `text` (of `length` bytes) holds `part`. By hand: this runs while the sanitizer is
// starting, before it can serve an allocation or an intercepted call.
SOLVANE_EARLY bool holds(const char* text, std::size_t length, const char* part) {
    std::size_t partLength = 0;
    while (part[partLength]) ++partLength;
    for (std::size_t i = 0; i + partLength <= length; ++i) {
        std::size_t k = 0;
        while (k < partLength && text[i + k] == part[k]) ++k;
        if (k == partLength) return true;
    }
    return false;
}

// Whether this process was asked to run tests that start a Java VM: a filter naming a Jvm or E2e
// suite, a negative filter or none at all (the whole binary). Read from the command line before
// main, with no allocation.
SOLVANE_EARLY bool runsJavaVm() {
    static int answer = -1;
    if (answer >= 0) return answer == 1;
    static char line[16384];
    // System calls by number: the library's wrappers are not hooked up yet.
    const long file = syscall(SYS_openat, AT_FDCWD, "/proc/self/cmdline", O_RDONLY);
    if (file < 0) return (answer = 1) == 1;
    std::size_t length = 0;
    for (long n; length < sizeof line && (n = syscall(SYS_read, file, line + length, sizeof line - length)) > 0;) {
        length += static_cast<std::size_t>(n);
    }
    syscall(SYS_close, file);
    answer = 1;
    const char key[] = "--gtest_filter=";
    constexpr std::size_t keyLength = sizeof key - 1;
    for (std::size_t start = 0; start < length;) {
        std::size_t end = start;
        while (end < length && line[end]) ++end;
        const char* argument = line + start;
        const std::size_t argumentLength = end - start;
        if (argumentLength >= keyLength && holds(argument, keyLength, key)) {
            const char* filter = argument + keyLength;
            const std::size_t filterLength = argumentLength - keyLength;
            const bool namesVm = holds(filter, filterLength, "Jvm.") || holds(filter, filterLength, "E2e.");
            const bool negative = holds(filter, filterLength, "-");
            const bool everything = filterLength == 1 && filter[0] == '*';
            answer = (namesVm || negative || everything) ? 1 : 0;
        }
        start = end + 1;
    }
    return answer == 1;
}
#endif

}  // namespace

extern "C" {

#if defined(SOLVANE_TEST_ASAN)
SOLVANE_EARLY const char* __asan_default_options() { return runsJavaVm() ? kJvmAsanOptions : kAsanOptions; }
SOLVANE_EARLY const char* __lsan_default_options() { return "suppressions=" SOLVANE_SUPPRESSIONS("sanitizers.supp"); }
SOLVANE_EARLY const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
#endif
#if defined(SOLVANE_TEST_TSAN)
SOLVANE_EARLY const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1:suppressions=" SOLVANE_SUPPRESSIONS("tsan.supp");
}
#endif

}  // extern "C"

namespace {

// Before main: a test that starts the desktop Java layer as a child hands it the address
// sanitizer's runtime, found where this process loaded it from, and the VM-friendly options. Only
// the VM preloads it (the java-with-asan wrapper tests/CMakeLists.txt makes); other children (the
// loopback server's Python, a shell, pgrep) run plain. ThreadSanitizer's runtime
// cannot be preloaded into a shell, so under it children always run plain.
struct ChildEnvironment {
    ChildEnvironment() {
#if defined(SOLVANE_TEST_ASAN)
        if (!runsJavaVm()) return;
        setenv("ASAN_OPTIONS", kJvmAsanOptions, 0);
        void* probe = dlsym(RTLD_DEFAULT, "__asan_init");
        Dl_info info{};
        if (probe && dladdr(probe, &info) && info.dli_fname && std::strstr(info.dli_fname, "asan") &&
            std::strstr(info.dli_fname, ".so")) {
            setenv("SOLVANE_ASAN_RUNTIME", info.dli_fname, 0);
        }
#endif
    }
};
const ChildEnvironment childEnvironment;

}  // namespace

#endif
