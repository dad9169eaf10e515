/*
 * Registers the shared state options on a CLI11 app and, after parsing, turns what it filled into
 * Settings. The constructor must run before parsing, because the parser writes into this object's
 * members; read then sets the policy, the unit system and the pressure. Pressure and altitude are
 * kept as strings and parsed by read with app::parse_number, and its reason text goes into this
 * tool's message.
 */
#include "options.h"

#include "app/numbers.h"
#include "messages.h"

namespace zyr::cli {

using units::Kind;

StateOptions::StateOptions(CLI::App &app) {
    p_opt_ = app.add_option("-p,--pressure", pressure_, "total pressure (Pa; psia or inHg with --units ip)")
                 ->type_name("P");
    z_opt_ = app.add_option("--altitude", altitude_, "altitude (m; ft with --units ip): the standard atmosphere's pressure")
                 ->type_name("Z")
                 ->excludes(p_opt_);
    // IsMember rejects anything but "si" and "ip" during parsing, so read only has to compare with
    // "ip".
    app.add_option("--units", units_, "si (default) or ip")->type_name("SYSTEM")->check(CLI::IsMember({"si", "ip"}));
    app.add_flag("--grains", grains_, "with --units ip: humidity ratio in grains/lb");
    app.add_flag("--inhg", inhg_, "with --units ip: pressures in inches of mercury");
    auto *strict = app.add_flag("--strict", strict_, "suspicious states too give no numbers");
    // Because of excludes, --raw and --strict never both arrive at read.
    app.add_flag("--raw", raw_, "no checks: the library's numbers as they are")->excludes(strict);
}

bool StateOptions::read(Settings &s, const std::string &who) const {
    // raw is tested first, then strict; with neither flag the policy is the checked default.
    s.policy = raw_ ? ZYR_APP_RAW : strict_ ? ZYR_APP_STRICT : ZYR_APP_CHECKED;
    s.units.system = units_ == "ip" ? units::System::ip : units::System::si;
    s.units.grains = grains_, s.units.inhg = inhg_;
    // The unit system must be set first, since this check depends on it. --grains is named when
    // both flags are given.
    if ((grains_ || inhg_) && s.units.system != units::System::ip) {
        message(who + (grains_ ? "--grains" : "--inhg") + " needs --units ip");
        return false;
    }
    double x;
    // -p and --altitude exclude each other, so at most one branch runs. With neither, s keeps the
    // pressure it already had.
    if (p_opt_->count()) {
        // The parser takes "-p=90000" as "-p" with the value "=90000" (as
        // getopt does); no number starts with '=', so it can only mean 90000.
        const std::string_view text =
            std::string_view(pressure_).substr(pressure_.size() > 1 && pressure_[0] == '=' ? 1 : 0);
        if (const char *why = app::parse_number(text, x)) {
            message(who + "-p: the pressure " + why + ": " + quote(pressure_));
            return false;
        }
        // x is in the chosen system's pressure unit (Pa, psia, or inHg with --inhg) and is stored
        // in Pa.
        s.p = units::to_si(Kind::pressure, x, s.units), s.p_given = true;
    } else if (z_opt_->count()) {
        if (const char *why = app::parse_number(altitude_, x)) {
            message(who + "--altitude " + why + ": " + quote(altitude_));
            return false;
        }
        // Outside the standard atmosphere's range, the states' checks say so.
        const double z = units::to_si(Kind::length, x, s.units);
        // The standard atmosphere's pressure at z becomes p, and z is kept so that altitude_of_p
        // returns it instead of NaN.
        s.p = units::standard_pressure(z), s.p_given = true;
        s.altitude = z, s.at_altitude = true;
    }
    return true;
}

}  // namespace zyr::cli
