// The states and processes of `zyr-ah chart --points FILE`: CSV rows
//
//   pair,a,b[,label[,process]]
//
// with a and b in the chart's units.  process (line or arrow) links the
// state of the row before to this one.  Lines, blank lines and # comments
// are read as batch lines are; a first row whose first field is "pair" is
// a header.
#include <fcntl.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef _WIN32
#  include <io.h>
#else
#  include <unistd.h>
#endif

#include "app/state.h"
#include "batch.h"
#include "chart_points.h"
#include "lines.h"
#include "messages.h"
#include "report.h"

namespace zyr::cli {
namespace {

using chart::Link;

constexpr int kFields = 5;  // pair, a, b, label, process
const char kForm[] = "pair,a,b[,label[,process]]";

struct Row {
    std::string f[kFields];
    int n = 0;  // fields up to the fifth, empty ones at the end left out
    std::string extra;  // the first non-empty field after the fifth
    int extra_at = 0;   // its 1-based position; 0 when there is none
};

// Splits a row on commas.  A field in double quotes may hold commas, with ""
// for a quote inside it; unquoted fields lose their surrounding blanks.
// Empty fields at the end do not count, as in batch lines, and splitting
// stops at an extra field, so memory follows the row whatever it holds.
// False: a quote left open.
bool split_row(std::string_view s, Row &r) {
    r.n = r.extra_at = 0;
    std::string field;
    for (size_t i = 0, count = 1;; count++) {
        field.clear();
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
        if (i < s.size() && s[i] == '"') {
            for (i++;; i++) {
                if (i >= s.size()) return false;
                if (s[i] == '"' && (i + 1 == s.size() || s[i + 1] != '"')) break;
                if (s[i] == '"') i++;
                field += s[i];
            }
            i = std::min(s.find(',', i), s.size());  // what follows the closing quote
        } else {
            const size_t end = std::min(s.find(',', i), s.size());
            field = s.substr(i, end - i);
            while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
            i = end;
        }
        if (count > kFields && !field.empty()) {
            r.extra = std::move(field), r.extra_at = int(count);
            return true;
        }
        if (count <= kFields) {
            if (!field.empty()) r.n = int(count);
            r.f[count - 1] = field;
        }
        if (i >= s.size()) {
            for (size_t k = count; k < kFields; k++) r.f[k].clear();
            return true;
        }
        i++;  // the comma
    }
}

// A label as text an XML document may hold: control characters, bytes that
// are not UTF-8 and the two non-characters XML excludes become U+FFFD.
std::string clean_label(std::string_view s) {
    std::string r;
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        const size_t n = app::utf8_sequence(s.substr(i), cp);
        if (n && (cp >= 0x20 || cp == '\t') && !(cp >= 0x7f && cp < 0xa0) && cp != 0xfffe && cp != 0xffff) {
            r.append(s.substr(i, n));
            i += n;
        } else {
            r += "\ufffd";
            i++;
        }
    }
    return r;
}

// The file's descriptor, closed at the end.
struct File {
    int fd;
    ~File() {
        if (fd > 0) ::close(fd);
    }
};

}  // namespace

int read_points(const std::string &path, const chart::Options &o, const Settings &settings,
                std::vector<chart::State> &states) {
    const std::string name = path == "-" ? "standard input" : escape(path, 200);
    const std::string failure = "chart: cannot read the points file " + (path == "-" ? name : quote(path));
    const File file{path == "-" ? 0 : ::open(path.c_str(), O_RDONLY)};
    if (file.fd < 0) throw_io_error(failure.c_str());
    LineReader lines(file.fd, [] {}, failure);

    int status = kExitOk;
    bool first_row = true;
    Row f;
    app::Result result;
    const app::Options options = settings.options();
    std::string_view line;
    for (long no = 1;; no++) {
        const LineReader::Next got = lines.next(line);
        if (got == LineReader::Next::end) break;
        const std::string where = "chart: " + name + ":" + std::to_string(no) + ": ";
        auto complain = [&](const std::string &what) {
            message(where + what);
            status = std::max(status, kExitUsage);
        };
        if (got == LineReader::Next::too_long) {
            complain(std::string("the row is longer than ") + LineReader::kMaxLineText);
            continue;
        }
        const size_t lead = line.find_first_not_of(" \t");
        if (lead == line.npos || line[lead] == '#') continue;
        if (!split_row(line, f)) {
            complain("a quoted field has no closing quote");
            continue;
        }
        if (f.n == 0) continue;  // nothing but commas
        if (first_row) {
            first_row = false;
            if (f.f[0] == "pair") continue;
        }
        if (f.extra_at) {
            complain("field " + std::to_string(f.extra_at) + ": extra value " + quote(f.extra) + " (a row is " +
                     kForm + ")");
            continue;
        }
        if (f.n < 3) {
            complain("expected " + std::string(kForm) + ", found " + std::to_string(f.n) + " field" +
                     (f.n == 1 ? "" : "s"));
            continue;
        }
        const app::Pair *pair = app::find_pair(f.f[0]);
        if (!pair) {
            std::string all;
            for (size_t i = 0; i < app::kPairs; i++) (all += ' ') += app::pairs()[i].name;
            complain("unknown pair " + quote(f.f[0]) + "; one of:" + all);
            continue;
        }
        double in[2];
        bool ok = true;
        for (int i = 0; i < 2 && ok; i++) {
            const app::Quantity &c = *app::quantity(pair->in[i]);
            if (const char *why = read_field(f.f[i + 1], Field{c.sym, c.kind}, o.units, in[i])) {
                complain("field " + std::to_string(i + 2) + ": " + c.sym + " " + why + ": " + quote(f.f[i + 1]));
                ok = false;
            }
        }
        if (!ok) continue;
        chart::State s;
        s.line = no;
        s.label = clean_label(f.f[3]);
        const std::string &process = f.f[4];
        if (process.empty() || process == "-") {
            s.link = Link::none;
        } else if (process == "line" || process == "arrow") {
            s.link = process == "line" ? Link::line : Link::arrow;
            if (states.empty()) {
                complain("the process " + quote(process) + " has no state before it to start from");
                continue;
            }
        } else {
            complain("field 5: process " + quote(process) + " is not line, arrow or empty");
            continue;
        }
        // Checked as the tool checks every state: one without numbers is
        // not drawn at all.
        app::complete(*pair, in, o.p, settings.altitude_of_p(), options, result);
        print_findings(0, where + pair->name, result, o.units);
        if (!result.shown) {
            status = std::max(status, kExitState);
            continue;
        }
        std::copy(result.x, result.x + 7, s.x);
        states.push_back(std::move(s));
    }
    return status;
}

}  // namespace zyr::cli
