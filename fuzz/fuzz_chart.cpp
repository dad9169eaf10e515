// Fuzz target for `zyr-ah chart`: its options and its --points input, run
// in-process through the command itself.  One input is one run:
//
//   ARG \n ARG \n ... \0 POINTS
//
// The text before the first NUL byte is the command line after "chart", one
// argument a line (an empty line is an empty argument); what follows it is
// the points file, empty when there is no NUL.  The points are standard
// input, so "--points -" reads them, and every other value of --points but
// the empty name is replaced by a name for them (no file of the machine is
// read, /dev/zero included).
//
// A run must end with exit status 0 to 3, without an uncaught exception,
// and write output exactly when its status is 0: its help, or an SVG that
// is well-formed XML (libxml2), whose root is svg and whose every coordinate,
// size and path is made of numbers (no nan, no inf, no stray bytes).  Any
// breach aborts with a description, so libFuzzer keeps the input.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "output.h"

namespace {

using zyr::cli::Output;

FILE *g_report;           // the harness's own messages: standard error as it was
const std::string *g_in;  // the input, for the report

[[noreturn]] void fail(const char *what, std::string_view detail = {}) {
    std::fprintf(g_report, "zyr-ah chart fuzz: %s%s%.*s\n  input: ", what, detail.empty() ? "" : ": ",
                 int(std::min<size_t>(detail.size(), 300)), detail.data());
    for (unsigned char c : g_in->substr(0, 400)) std::fprintf(g_report, c >= 0x20 && c < 0x7f ? "%c" : "\\x%02x", c);
    std::fprintf(g_report, "\n");
    std::fflush(g_report);
    std::abort();
}

int memfd(const char *name) {
    const int fd = memfd_create(name, 0);
    if (fd < 0) {
        std::perror("zyr-ah chart fuzz: memfd_create");
        std::abort();
    }
    return fd;
}

void rewrite(int fd, std::string_view bytes) {
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0 ||
        (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) ||
        lseek(fd, 0, SEEK_SET) != 0) {
        std::perror("zyr-ah chart fuzz: the points");
        std::abort();
    }
}

std::string contents(int fd) {
    std::string s;
    char buf[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buf, sizeof buf, at);
        if (n <= 0) return s;
        s.append(buf, size_t(n)), at += n;
    }
}

// The attributes that hold numbers: nothing in them but numbers, the path
// commands and the transform's name.
bool numeric(std::string_view name, std::string_view value) {
    static const char *const kNumeric[] = {"x", "y", "cx", "cy", "r", "width", "height", "viewBox", "d",
                                           "transform", "stroke-width", "refX", "refY", "markerWidth",
                                           "markerHeight"};
    bool is = false;
    for (const char *n : kNumeric) is = is || name == n;
    if (!is) return true;
    if (value.substr(0, 7) == "rotate(" && value.back() == ')') value = value.substr(7, value.size() - 8);
    if (value == "100%") return true;
    for (char c : value)
        if (!(std::strchr("0123456789.-, MLz", c))) return false;
    return !value.empty();
}

void check_svg(const std::string &out) {
    xmlDocPtr doc = xmlReadMemory(out.data(), int(out.size()), "chart.svg", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const xmlError *e = xmlGetLastError();
        fail("the SVG is not well-formed XML",
             e && e->message ? "line " + std::to_string(e->line) + ": " + e->message : std::string());
    }
    const xmlNode *root = xmlDocGetRootElement(doc);
    if (!root || std::string_view(reinterpret_cast<const char *>(root->name)) != "svg") fail("the root is not svg");
    std::vector<const xmlNode *> todo{root};
    while (!todo.empty()) {
        const xmlNode *n = todo.back();
        todo.pop_back();
        for (const xmlNode *c = n->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE) todo.push_back(c);
        for (const xmlAttr *a = n->properties; a; a = a->next) {
            xmlChar *v = xmlNodeListGetString(n->doc, a->children, 1);
            const std::string value = v ? reinterpret_cast<const char *>(v) : "";
            xmlFree(v);
            const std::string_view name = reinterpret_cast<const char *>(a->name);
            if (!numeric(name, value)) fail("an attribute that is not numbers", std::string(name) + "=\"" + value + '"');
        }
    }
    xmlFreeDoc(doc);
}

struct Files {
    int points, out;
    Files() : points(memfd("points")), out(memfd("svg")) {
        if (dup2(points, 0) != 0) std::abort();  // --points - reads standard input
        // The tool's messages go nowhere; sanitizers and libFuzzer write to
        // descriptor 2 itself, and the harness to a copy of it.
        g_report = fdopen(dup(2), "w");
        stderr = std::fopen("/dev/null", "w");  // a variable in the GNU C library
        if (!g_report || !stderr) std::abort();
        xmlInitParser();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const Files files;
    const std::string in(reinterpret_cast<const char *>(data), size);
    g_in = &in;
    const size_t nul = in.find('\0');
    const std::string_view command(in.data(), std::min(nul, in.size()));
    rewrite(files.points, nul == in.npos ? std::string_view() : std::string_view(in).substr(nul + 1));
    rewrite(files.out, {});

    std::vector<std::string> args{"chart"};
    for (size_t at = 0; at <= command.size() && !command.empty();) {
        const size_t end = std::min(command.find('\n', at), command.size());
        args.emplace_back(command.substr(at, end - at));
        at = end + 1;
    }
    const std::string points_name = "/proc/self/fd/0";
    for (size_t i = 1; i < args.size(); i++) {
        std::string &a = args[i];
        if (a.rfind("--points=", 0) == 0 && a.size() > 9 && a != "--points=-") a = "--points=" + points_name;
        if (args[i - 1] == "--points" && !a.empty() && a != "-") a = points_name;
    }
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    Output out(files.out);
    int status;
    try {
        status = zyr::cli::kChart.run_own(int(args.size()), argv.data(), out);
        out.flush();
    } catch (const zyr::cli::IoError &e) {  // as main does
        status = 3;
    }
    const std::string written = contents(files.out);
    if (status < 0 || status > 3) fail("exit status outside 0 to 3", std::to_string(status));
    if ((status == 0) != !written.empty()) fail(status ? "output with a non-zero status" : "no output with status 0");
    if (status == 0 && written.rfind("zyr-ah chart: ", 0) != 0) check_svg(written);  // not the help
    return 0;
}
