#include "session/recovery.h"

#include "platform/safewrite.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

namespace zorvane::session {

std::string recoveryFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && *state == '/')
        return std::string(state) + "/zorvane";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/state/zorvane";
}

platform::Status keepRecovery(const std::string& folder, const std::string& fileName, std::string_view text)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string stem = folder + "/recovery-" + std::to_string(::getpid());
    // The name first: a copy is only offered once its objects are there.
    if (platform::Status named = platform::writeFileSafely(stem + ".name", fileName); !named.ok())
        return named;
    return platform::writeFileSafely(stem + ".txt", text);
}

std::optional<Recovery> findRecovery(const std::string& folder)
{
    std::error_code error;
    std::vector<std::filesystem::directory_entry> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("recovery-") && name.ends_with(".txt") && entry.is_regular_file(error))
            copies.push_back(entry);
    }
    if (copies.empty())
        return std::nullopt;
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
        std::error_code e;
        return a.last_write_time(e) < b.last_write_time(e);
    });
    Recovery recovery;
    recovery.objectsPath = copies.front().path().string();
    std::filesystem::path name = copies.front().path();
    name.replace_extension(".name");
    std::ifstream in(name, std::ios::binary);
    recovery.fileName.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return recovery;
}

void dropRecovery(const Recovery& recovery)
{
    std::error_code error;
    std::filesystem::path name = recovery.objectsPath;
    std::filesystem::remove(name, error);
    name.replace_extension(".name");
    std::filesystem::remove(name, error);
}

} // namespace zorvane::session
