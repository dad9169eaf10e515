// The options of every command that computes states: the pressure (-p or
// --altitude), the unit system (--units, --grains, --inhg) and the policy
// (--strict, --raw).  The main command line and the chart's add the same
// options and read them alike, with the same messages.
#ifndef ZYR_AH_CLI_OPTIONS_H
#define ZYR_AH_CLI_OPTIONS_H

#include <CLI/CLI.hpp>

#include <string>

#include "settings.h"

namespace zyr::cli {

class StateOptions {
public:
    // Adds the options to app, which fills this object as it parses.
    explicit StateOptions(CLI::App &app);
    StateOptions(const StateOptions &) = delete;
    StateOptions &operator=(const StateOptions &) = delete;

    // What was given, into s: the units, the policy, and the pressure where
    // -p or --altitude is given.  False after a message; who ("" or
    // "chart: ") starts it.
    bool read(Settings &s, const std::string &who) const;

private:
    std::string pressure_, altitude_, units_ = "si";
    bool grains_ = false, inhg_ = false, strict_ = false, raw_ = false;
    CLI::Option *p_opt_, *z_opt_;
};

}  // namespace zyr::cli

#endif
