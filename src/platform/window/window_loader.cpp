/*
 * Loads the window module on first need and forwards two requests to it: whether a display
 * answers, and opening the window. Both go through loadModule(), which checks the module's version
 * and keeps its function table in a static pointer for later calls. Failures to load travel as
 * BackendError, which windowAvailable() turns into false.
 */
#include "platform/window/window_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/window/window_module.h"

#ifndef VREN_WINDOW_MODULE
#define VREN_WINDOW_MODULE "vren-window.so"
#endif

namespace vren {
namespace {

[[noreturn]] void cannotOpen(const std::string& what) { throw BackendError("cannot open a window: " + what); }

bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Points standard error at /dev/null for as long as it lives.
class QuietStandardError {
public:
    // When either descriptor cannot be made, standard error stays as it was.
    QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        // Flushed before the restore, so text still in the buffer does not surface afterwards.
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

// Loaded once; never closed, since the backend's code and its window
// library stay in use until the process ends.
const WindowModule& loadModule() {
    static const WindowModule* module = nullptr;
    if (module) return *module;
    // RTLD_NOW resolves the module's functions here, so a missing symbol is a load error instead
    // of a failure during a later call.
    void* handle = ::dlopen(windowModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) cannotOpen(::dlerror());
    using Entry = const WindowModule* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, kWindowModuleEntry));
    if (!entry) cannotOpen(windowModulePath().string() + " is not a window module");
    const WindowModule* found = entry();
    if (!found || found->interfaceVersion != kWindowModuleInterface) {
        cannotOpen(windowModulePath().string() + " belongs to another version of vrenmess");
    }
    // Set only after the checks, so a failed load is tried afresh by the next call.
    module = found;
    return *module;
}

}  // namespace

std::filesystem::path windowModulePath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : program.parent_path()) / VREN_WINDOW_MODULE;
}

bool windowAvailable() {
    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY")) return false;
    QuietStandardError quiet;
    try {
        return loadModule().available();
    } catch (const BackendError&) {
        return false;
    }
}

std::unique_ptr<Backend> openWindowBackend(Screen& screen) {
    QuietStandardError quiet;
    // On a throw, unwinding restores standard error before the caller's handler runs.
    return loadModule().open(screen);
}

}  // namespace vren
