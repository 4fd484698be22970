#pragma once

#include <optional>
#include <string_view>

namespace corvel {

// --help (-h) and --version (-v), answered before a program makes its application object: they
// print and end with status 0 without a display, a window, a running copy to hand them to or a
// backend to start. `help` is the whole text --help prints; --version prints "<program> <version>".
// The exit status when one of them is among the arguments, none otherwise.
std::optional<int> answerInfoOptions(int argc, const char* const* argv, std::string_view program,
                                     std::string_view help);

} // namespace corvel
