#include "cli/textpainter.h"

#include <filesystem>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace zorvane::cli {

namespace {

TextPainter* given = nullptr;

std::string programFolder()
{
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0)
        return ".";
    path.resize(static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

struct Loaded {
    TextPainter* painter = nullptr;
    std::string error;
};

// The module's places, in the order they are tried: beside the program (the build
// folder), then where the package installs it, named without "..".
std::vector<std::string> modulePlaces()
{
    const std::string folder = programFolder();
    return {folder + "/" ZORVANE_TEXT_MODULE,
            std::filesystem::path(folder + "/" ZORVANE_TEXT_MODULE_INSTALLED).lexically_normal().string()};
}

Loaded load()
{
    Loaded loaded;
    // Every place tried, each with why it failed: the user can act on any of them.
    const auto failed = [&loaded](const std::string& why) {
        loaded.error += (loaded.error.empty() ? "" : "; ") + why;
    };
    for (const std::string& candidate : modulePlaces()) {
        // Never unloaded: Qt keeps state for the rest of the process.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* why = ::dlerror();
            failed(why != nullptr ? why : candidate + ": cannot be loaded");
            continue;
        }
        const auto entry = reinterpret_cast<TextPainterEntry>(::dlsym(module, kTextPainterEntry));
        if (entry != nullptr) {
            loaded.painter = entry();
            return loaded;
        }
        failed(candidate + ": no " + kTextPainterEntry);
    }
    return loaded;
}

} // namespace

TextPainter* textPainter(std::string& error)
{
    if (given != nullptr)
        return given;
    static const Loaded loaded = load();
    if (loaded.painter == nullptr)
        error = "cannot load the text painter: " + loaded.error;
    return loaded.painter;
}

void useTextPainter(TextPainter* painter)
{
    given = painter;
}

} // namespace zorvane::cli
