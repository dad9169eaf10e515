// What the command line sets for every command, and the exit statuses.
#ifndef ZYR_AH_CLI_SETTINGS_H
#define ZYR_AH_CLI_SETTINGS_H

#include "app/state.h"

namespace zyr::cli {

enum class Format { text, csv, json };

struct Settings {
    Format format = Format::text;  // text unless --csv or --json; a batch writes CSV
    int digits = -1;  // significant digits; 0: the shortest that reads back; -1: per format
    units::Units units;
    double p = 101325;  // total pressure (Pa) for states without their own
    bool p_given = false;  // -p or --altitude on the command line
    bool at_altitude = false;  // p is the standard atmosphere's at altitude (m):
    double altitude = 0;       // the checks and the chart's title name it
    bool more = false;    // vapour pressure, degree of saturation, densities
    int policy = ZYR_APP_CHECKED;  // --strict, --raw
    int jobs = 0;  // threads answering batch lines; 0: one a processor

    // The application layer's options for a state.
    app::Options options() const {
        app::Options o;
        o.units = units, o.policy = policy, o.more = more;
        return o;
    }
    // The altitude p came from (m), NaN where it was given as a pressure.
    double altitude_of_p() const { return at_altitude ? altitude : app::kNaN; }

    // The settings for answering one state (batch false) or lines (true):
    // a batch writes CSV unless JSON is asked for; a table has 6 digits,
    // CSV and JSON the shortest that read back.
    Settings answering(bool batch) const {
        Settings s = *this;
        if (batch && s.format == Format::text) s.format = Format::csv;
        if (s.digits < 0) s.digits = s.format == Format::text ? 6 : 0;
        return s;
    }
};

// Exit statuses.  Where several apply (a batch with a state without numbers
// and a skipped line), the highest wins.
constexpr int kExitOk = 0;
constexpr int kExitState = 1;  // a state has no numbers: its verdict, or the policy, gives none
constexpr int kExitUsage = 2;  // a bad command line, or a skipped batch line
constexpr int kExitIo = 3;     // reading the input or writing the output failed, or the
                               // run was cut short otherwise (out of memory)

}  // namespace zyr::cli

#endif
