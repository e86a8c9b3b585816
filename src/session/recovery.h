#pragma once

#include "platform/status.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorvane::session {

// A copy of unsaved objects kept when the program is stopped (SIGTERM, Ctrl+C), to
// be offered at the next start: the objects file's text ("recovery-PID.txt") and
// the name of the file they belong to ("recovery-PID.name", empty: none), in the
// user's state folder ($XDG_STATE_HOME/zorvane, else ~/.local/state/zorvane).
std::string recoveryFolder();

[[nodiscard]] platform::Status keepRecovery(const std::string& folder, const std::string& fileName,
                                            std::string_view text);

struct Recovery {
    std::string objectsPath; // the copy, an objects file to load
    std::string fileName;    // the file the objects belong to; empty: none
};
// The oldest copy kept in `folder`, if any.
std::optional<Recovery> findRecovery(const std::string& folder);
// Removes the copy once restored or declined.
void dropRecovery(const Recovery& recovery);

} // namespace zorvane::session
