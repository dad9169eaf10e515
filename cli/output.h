// Standard output with every write checked: a failed write, final flush or
// close throws IoError, which the tool reports with its own exit status.
#ifndef ZYR_AH_CLI_OUTPUT_H
#define ZYR_AH_CLI_OUTPUT_H

#include <stdexcept>
#include <string>
#include <string_view>

namespace zyr::cli {

// Reading the input or writing the output failed; what() says which and why.
struct IoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Failure of the system call named by what, with errno's text.
[[noreturn]] void throw_io_error(const char *what);

class Output {
public:
    explicit Output(int fd);
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    void put(std::string_view s) {
        buf_.append(s);
        if (buf_.size() >= kChunk) flush();
    }
    // The end of one answer: on a terminal it is shown at once, as line by line.
    void end_answer() {
        if (terminal_) flush();
    }
    void flush();
    // Flushes and closes the descriptor, so that an error the system reports
    // only at close is caught too.
    void close();

private:
    static constexpr size_t kChunk = 1 << 16;
    int fd_;
    bool terminal_, wrote_ = false;
    std::string buf_;
};

}  // namespace zyr::cli

#endif
