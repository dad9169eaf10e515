#include "lines.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef _WIN32
#  include <io.h>
#else
#  include <unistd.h>
#endif

#include "output.h"

namespace zyr::cli {

namespace {
constexpr size_t kBlock = 1 << 14;  // the first buffer; it grows with the longest line, to 2 MiB
constexpr char kBom[3] = {'\xEF', '\xBB', '\xBF'};
}  // namespace

LineReader::LineReader(int fd, std::function<void()> before_read, std::string failure)
    : fd_(fd), before_read_(std::move(before_read)), failure_(std::move(failure)),
      buf_(static_cast<char *>(std::malloc(kBlock))), cap_(kBlock) {
    if (!buf_) throw std::bad_alloc();
}

LineReader::~LineReader() { std::free(buf_); }

bool LineReader::fill() {
    if (eof_) return false;
    before_read_();
    if (begin_ > 0) {  // the unread part to the front
        std::memmove(buf_, buf_ + begin_, end_ - begin_);
        end_ -= begin_, scanned_ -= begin_, begin_ = 0;
    }
    if (end_ == cap_) {
        // realloc, not a vector: no copy of a large block (mremap) and no
        // zero-filled pages beyond what is read.
        char *grown = static_cast<char *>(std::realloc(buf_, cap_ * 2));
        if (!grown) throw std::bad_alloc();
        buf_ = grown, cap_ *= 2;
    }
    for (;;) {
        const auto n = ::read(fd_, buf_ + end_, static_cast<unsigned>(std::min(cap_ - end_, size_t(1) << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw_io_error(failure_.c_str());
        if (n == 0) eof_ = true;
        end_ += static_cast<size_t>(n);
        return n > 0;
    }
}

LineReader::Next LineReader::next(std::string_view &line) {
    for (;;) {
        const size_t avail = end_ - begin_;
        if (at_start_) {  // a byte-order mark: wait for three bytes or a mismatch
            if (avail < 3 && !eof_ && std::memcmp(buf_ + begin_, kBom, avail) == 0) {
                fill();
                continue;
            }
            if (avail >= 3 && std::memcmp(buf_ + begin_, kBom, 3) == 0) begin_ = scanned_ = begin_ + 3;
            at_start_ = false;
            continue;
        }
        if (skip_lf_ && avail > 0) {  // the LF of a CR LF split between two reads
            if (buf_[begin_] == '\n') begin_++;
            scanned_ = std::max(scanned_, begin_);
            skip_lf_ = false;
        }
        const char *p = buf_ + scanned_, *e = buf_ + end_;
        while (p < e && *p != '\n' && *p != '\r') p++;
        scanned_ = static_cast<size_t>(p - buf_);
        // A line that has passed the limit is given up now, not at its end,
        // which may never come; its bytes are dropped as they are read.
        const bool too_long = !dropping_ && scanned_ - begin_ > kMaxLine;
        if (p < e) {
            line = {buf_ + begin_, scanned_ - begin_};
            size_t next = scanned_ + 1;
            if (*p == '\r') {
                if (next < end_) {
                    if (buf_[next] == '\n') next++;
                } else {
                    skip_lf_ = true;  // answer now; drop an LF that may follow
                }
            }
            begin_ = scanned_ = next;
            if (dropping_) {  // the end of a line given up before
                dropping_ = false;
                continue;
            }
            return too_long ? Next::too_long : Next::line;
        }
        if (dropping_ || too_long) {
            begin_ = scanned_ = end_;  // nothing of it is kept
            if (too_long) {
                dropping_ = true;
                return Next::too_long;
            }
        }
        if (eof_) {
            dropping_ = false;
            if (begin_ == end_) return Next::end;
            line = {buf_ + begin_, end_ - begin_};
            begin_ = scanned_ = end_;
            return Next::line;
        }
        fill();
    }
}

void split(std::string_view s, int max, Fields &out) {
    // isspace in the C locale (the tool never sets another), without a call a byte.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    out.n = out.extra_at = 0;
    out.extra = {};
    int count = 0;
    // Returns false once an extra field has been found: the rest is not needed.
    const auto add = [&](std::string_view field) {
        count++;
        if (count <= max && count <= Fields::kMaxFields) {
            out.f[count - 1] = field;
            if (!field.empty()) out.n = count;
        } else if (!field.empty()) {
            out.extra = field, out.extra_at = count;
            return false;
        }
        return true;
    };
    if (s.find(',') != s.npos) {
        for (size_t at = 0;;) {
            size_t comma = s.find(',', at);
            std::string_view f = s.substr(at, comma == s.npos ? s.npos : comma - at);
            while (!f.empty() && blank(f.front())) f.remove_prefix(1);
            while (!f.empty() && blank(f.back())) f.remove_suffix(1);
            if (!add(f) || comma == s.npos) return;
            at = comma + 1;
        }
    }
    for (size_t at = 0; at < s.size();) {
        while (at < s.size() && blank(s[at])) at++;
        size_t end = at;
        while (end < s.size() && !blank(s[end])) end++;
        if (end > at && !add(s.substr(at, end - at))) return;
        at = end;
    }
}

}  // namespace zyr::cli
