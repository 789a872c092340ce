// Stand-in until the game takes developer options: they are ignored.
#include "Common/AppEntry.h"

namespace skybolt {

__attribute__((weak)) void SetDeveloperOptions(const std::map<std::string, std::string>& options) {
    for (const auto& [name, value] : options) gx::Log("app: developer option --%s ignored", name.c_str());
}

__attribute__((weak)) int DeveloperExitStatus() {
    return 0;
}

}  // namespace skybolt
