#include "output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#  include <io.h>
#else
#  include <unistd.h>
#endif

namespace zyr::cli {

void throw_io_error(const char *what) { throw IoError(std::string(what) + ": " + std::strerror(errno)); }

// Nothing allocated here (main makes one before it can catch bad_alloc).
Output::Output(int fd) : fd_(fd), terminal_(isatty(fd)) {}

void Output::flush() {
    size_t done = 0;
    while (done < buf_.size()) {
        const auto n = ::write(fd_, buf_.data() + done, static_cast<unsigned>(std::min<size_t>(buf_.size() - done, 1u << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            buf_.clear();  // nothing more is tried
            throw_io_error("cannot write the output");
        }
        done += static_cast<size_t>(n);
        wrote_ = true;
    }
    buf_.clear();
}

void Output::close() {
    flush();
    // A descriptor that was never open is no error when nothing was written to it.
    if (::close(fd_) != 0 && (errno != EBADF || wrote_) && errno != EINTR)
        throw_io_error("cannot write the output");
}

}  // namespace zyr::cli
