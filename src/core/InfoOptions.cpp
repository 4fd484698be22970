#include "core/InfoOptions.h"

#include <cstdio>
#include <string>

namespace corvel {

std::optional<int> answerInfoOptions(int argc, const char* const* argv, std::string_view program,
                                     std::string_view help)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        std::string text;
        if (argument == "--help" || argument == "-h") {
            text = help;
        } else if (argument == "--version" || argument == "-v") {
            text.append(program).append(" ").append(CORVEL_APP_VERSION).append("\n");
        } else {
            continue;
        }
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        return std::fflush(stdout) == 0 && written ? 0 : 1;
    }
    return std::nullopt;
}

} // namespace corvel
