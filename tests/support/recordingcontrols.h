/*
 * Stands in for the real controls and notes what the code under test asks of them. Most calls go
 * two ways: into a text line in calls, which keeps the order across controls, and into a container
 * by kind, where a test can look up a value directly. Nothing is ever cleared, so a test that
 * wants a clean record makes a new object.
 */
#pragma once

#include "platform/controls.h"

#include <map>
#include <string>
#include <vector>

namespace zorvane::testing {

// There is no default case, so a compiler can warn when a new control has no name here. A value
// outside the list gives "?".
inline const char* controlName(platform::Control c)
{
    using platform::Control;
    switch (c) {
    case Control::laduj: return "laduj";
    case Control::Licz: return "Licz";
    case Control::Rysuj: return "Rysuj";
    case Control::rys_nit: return "rys_nit";
    case Control::pok_ob: return "pok_ob";
    case Control::Memo: return "Memo";
    case Control::mnoz: return "mnoz";
    case Control::poziom_step: return "poziom_step";
    case Control::p1: return "p1";
    case Control::p2: return "p2";
    case Control::size_m: return "size_m";
    case Control::obraz: return "obraz";
    case Control::nitki: return "nitki";
    case Control::obiekty_i: return "obiekty_i";
    }
    return "?";
}

// Records every call as one line ("caption Licz Licz (500, 500)"), and keeps the
// last value of each kind per control for direct checks.
class RecordingControls : public platform::Controls {
public:
    std::vector<std::string> calls;
    std::map<platform::Control, std::string> captions;
    // Has an entry only for controls that setVisible was called on, so an empty map means it was
    // never called.
    std::map<platform::Control, bool> visible;
    std::map<platform::Control, std::vector<std::int32_t>> positions;
    std::map<platform::Control, std::int32_t> maxima;
    std::vector<std::string> memo;

    void setCaption(platform::Control c, std::string_view text) override
    {
        captions[c] = std::string(text);
        record("caption", c, std::string(text));
    }
    void setVisible(platform::Control c, bool v) override
    {
        visible[c] = v;
        record(v ? "show" : "hide", c);
    }
    // Keeps each position in order and adds no line to calls, so a test for progress has to look
    // at positions.
    void setPosition(platform::Control c, std::int32_t p) override
    {
        positions[c].push_back(p);
    }
    void setMaximum(platform::Control c, std::int32_t m) override
    {
        maxima[c] = m;
        record("maximum", c, std::to_string(m));
    }
    void setFocus(platform::Control c) override { record("focus", c); }
    void click(platform::Control c) override { record("click", c); }
    // The memo is replaced as a whole, whichever control is named; calls gets only the number of
    // lines.
    void setLines(platform::Control c, std::span<const std::string> lines) override
    {
        memo.assign(lines.begin(), lines.end());
        record("lines", c, std::to_string(lines.size()));
    }

private:
    // The kind of call comes first, so tests can pick calls by how the line starts. An empty
    // argument adds no trailing space: an empty caption gives "caption Licz".
    void record(const char* what, platform::Control c, const std::string& arg = {})
    {
        std::string line = std::string(what) + " " + controlName(c);
        if (!arg.empty())
            line += " " + arg;
        calls.push_back(line);
    }
};

} // namespace zorvane::testing
