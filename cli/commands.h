// The commands of zyr-ah.  The nineteen library functions are commands by
// their own names; the others are listed in main.cpp, one entry each.
#ifndef ZYR_AH_CLI_COMMANDS_H
#define ZYR_AH_CLI_COMMANDS_H

#include <string>
#include <string_view>
#include <vector>

#include "output.h"
#include "settings.h"

namespace zyr::cli {

struct Command {
    const char *name;
    const char *help;  // its part of --help, lines indented by two blanks
    // values: the command line after the command's name, the shared options
    // read into s; returns the exit status.
    int (*run)(const std::vector<std::string> &values, const Settings &s, Output &out);
    // Or, for a command with options of its own (run is null): the command
    // line from the command's name on, as given, for the command to parse
    // and answer itself; returns the exit status.
    int (*run_own)(int argc, char **argv, Output &out) = nullptr;
};

// A pair (tshr, ...) or a property function (psat, ...); false if name is neither.
bool is_property(std::string_view name);
int run_property(std::string_view name, const std::vector<std::string> &values, const Settings &s, Output &out);

extern const Command kMix;    // adiabatic mixing of two streams (mix.cpp)
extern const Command kChart;  // the psychrometric chart (chart_command.cpp)

}  // namespace zyr::cli

#endif
