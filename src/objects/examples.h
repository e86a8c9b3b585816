#pragma once

#include <span>
#include <string_view>

// The ready setups shipped in the examples folder: each file's name with a title
// and a one-line description in Polish and in English. The one catalogue every
// front end lists: the windows' "Przykłady", zorvane-render --examples and the
// page's list.
namespace zorvane::objects {

struct ExampleText {
    std::string_view title;
    std::string_view description;
};

struct Example {
    std::string_view file; // a plain name, in the examples folder
    ExampleText polish;
    ExampleText english;
};

std::span<const Example> examples();

// The folder the package installs them in, below the installation's prefix.
inline constexpr std::string_view kExamplesFolder = "share/zorvane/examples";

} // namespace zorvane::objects
