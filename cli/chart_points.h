// The states and processes of `zyr-ah chart --points FILE`.
#ifndef ZYR_AH_CLI_CHART_POINTS_H
#define ZYR_AH_CLI_CHART_POINTS_H

#include <string>
#include <vector>

#include "app/chart/chart.h"
#include "settings.h"

namespace zyr::cli {

// Reads the CSV of --points ("-": standard input) in the chart's units, at
// its pressure, each state checked under the settings' policy.  Problems go
// to stderr with the file and line; returns 0, or the tool's exit status
// for a bad row (2) or a state without numbers (1).  A file that cannot be
// read throws IoError.
int read_points(const std::string &path, const chart::Options &o, const Settings &s,
                std::vector<chart::State> &states);

}  // namespace zyr::cli

#endif
