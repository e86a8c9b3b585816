#include "cli/textpainter.h"

#include <mutex>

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

Loaded load()
{
    const std::string folder = programFolder();
    Loaded loaded;
    for (const std::string& candidate : {folder + "/" ZORVANE_TEXT_MODULE, folder + "/" ZORVANE_TEXT_MODULE_INSTALLED}) {
        // Never unloaded: Qt keeps state for the rest of the process.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            if (loaded.error.empty())
                loaded.error = ::dlerror();
            continue;
        }
        const auto entry = reinterpret_cast<TextPainterEntry>(::dlsym(module, kTextPainterEntry));
        if (entry != nullptr) {
            loaded.painter = entry();
            return loaded;
        }
        loaded.error = candidate + ": no " + kTextPainterEntry;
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
