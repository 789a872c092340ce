// The desktop program's developer switches (--invulnerable, --autoplay, --stage, --record, --replay, ...).
#pragma once

#include <map>
#include <string>

namespace skybolt {
// Developer switches from the desktop command line, given before CreateApp: the option name without
// the leading "--" → its value ("" for a flag), e.g. {"autoplay", ""}, {"stage", "12"}.
void SetDeveloperOptions(const std::map<std::string, std::string>& options);
// What a developer run asks the program to exit with: 0, or 1 once a replay was refused, stopped or
// parted from its recording.
int DeveloperExitStatus();
}  // namespace skybolt
