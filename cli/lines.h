// The batch input (and the chart's points file): lines from a file
// descriptor, and the fields of a line.
#ifndef ZYR_AH_CLI_LINES_H
#define ZYR_AH_CLI_LINES_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zyr::cli {

// Lines ended by LF, CR LF or a lone CR (the last line may have no end), with
// a UTF-8 byte-order mark at the start of the input skipped.  A line is at
// most kMaxLine bytes (its end not counted): a longer one is given up as
// soon as it passes that length, and the rest of it is read and dropped
// without being kept.  The buffer holds at most one line and what has been
// read after it, so memory stays within a few MiB whatever the input, even
// one that never ends a line (which, like any endless input, is read until
// it ends).  Before every read, which may block, before_read runs: the caller
// flushes its answers there, so a program that writes a line and waits gets
// its answer, while a file is still read in large blocks.
class LineReader {
public:
    // Far above any row of numbers, or of a label and its state.
    static constexpr size_t kMaxLine = size_t(1) << 20;
    static constexpr const char *kMaxLineText = "1 MiB (1048576 bytes)";

    LineReader(int fd, std::function<void()> before_read, std::string failure = "cannot read the input");
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    enum class Next {
        line,      // the next line, without its end, in the view (until the next call)
        too_long,  // the next line is longer than kMaxLine: skipped; the call after it
                   // gives the line after it
        end,       // the end of the input
    };
    // A read error throws IoError ("<failure>: <why>").
    Next next(std::string_view &line);

private:
    bool fill();  // reads more; false at the end of the input

    int fd_;
    std::function<void()> before_read_;
    std::string failure_;
    char *buf_ = nullptr;
    size_t cap_ = 0, begin_ = 0, scanned_ = 0, end_ = 0;
    bool eof_ = false, at_start_ = true, skip_lf_ = false;
    bool dropping_ = false;  // in a line given up as too long: its bytes up to its end go
};

// The fields of a line: separated by commas when it has any, otherwise by runs
// of blanks; blanks around a field are dropped.  Empty fields at the end of a
// line do not count (spreadsheets pad rows with them), so a line of nothing
// but commas and blanks has no fields.  At most kMaxFields are kept; past
// max, the first non-empty field is reported as extra.
struct Fields {
    static constexpr int kMaxFields = 8;
    std::string_view f[kMaxFields];
    int n = 0;               // fields up to max, trailing empty ones dropped
    std::string_view extra;  // the first non-empty field after max, if any
    int extra_at = 0;        // its 1-based position; 0 when there is none
};
void split(std::string_view line, int max, Fields &out);

}  // namespace zyr::cli

#endif
