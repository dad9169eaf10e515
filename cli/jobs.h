// Batch lines answered in blocks, on as many threads as asked for, and
// written in input order: the rows, the messages and the exit status are
// those of one thread, byte for byte.
#ifndef ZYR_AH_CLI_JOBS_H
#define ZYR_AH_CLI_JOBS_H

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"

namespace zyr::cli {

// Consecutive input lines and, once answered, what they give.
struct Block {
    // Full at either: a few thousand states' work, small enough that many
    // threads are kept busy and the blocks waiting stay within a few MiB.
    static constexpr size_t kLines = 512;
    static constexpr size_t kText = size_t(32) << 10;

    long first = 0;    // the number of its first line
    std::string text;  // the lines, back to back
    struct Line {
        size_t end;     // in text
        bool too_long;  // skipped by the reader: no text
    };
    std::vector<Line> lines;

    // The answer: rows, messages, and where each line's end in them (so that
    // on a terminal every row still follows its own messages).
    std::string out, err;
    struct Mark {
        size_t out, err;
    };
    std::vector<Mark> marks;
    int status = 0;
    std::exception_ptr failure;  // thrown while answering: what came before it stands
    bool done = false;           // answered (guarded by the workers' lock)

    size_t size() const { return lines.size(); }
    std::string_view line(size_t k) const {
        const size_t begin = k ? lines[k - 1].end : 0;
        return {text.data() + begin, lines[k].end - begin};
    }
    void add(std::string_view line, bool too_long) {
        text.append(line);
        lines.push_back({text.size(), too_long});
    }
    bool full() const { return lines.size() >= kLines || text.size() >= kText; }
    // The line's answer ends here.
    void mark() { marks.push_back({out.size(), err.size()}); }
};

// Fills a block's answer.  Each thread gets its own (its working space).
using Answer = std::function<void(Block &)>;
using MakeAnswer = std::function<Answer()>;

// The processors this process may run on (at least 1).
int processors();

class Jobs {
public:
    // threads: 1 answers every block on the calling thread; more start that
    // many workers at the first full block, each with an Answer of make's.
    Jobs(int threads, MakeAnswer make, Output &out);
    ~Jobs();  // stops the workers: after an exception, blocks may be left unwritten
    Jobs(const Jobs &) = delete;
    Jobs &operator=(const Jobs &) = delete;

    // Line number no, read by the caller in order.
    void add(long no, std::string_view line, bool too_long);
    // Answers and writes every line added: before a read that may block, and
    // at the end.  Throws what writing throws, or what answering a line threw.
    void finish();
    // The highest exit status of the lines written.
    int status() const { return status_; }

private:
    struct Workers;  // the threads, their queue and its lock (jobs.cpp)

    void submit();
    void answer_here(Block &b);
    void write_head();
    void write(Block &b);
    Block *take();

    int threads_;
    MakeAnswer make_;
    Output &out_;
    Answer here_;  // the calling thread's
    int status_ = 0;

    std::vector<std::unique_ptr<Block>> blocks_;  // all there are
    std::vector<Block *> free_;
    Block *current_ = nullptr;   // being filled
    std::deque<Block *> order_;  // given to the workers, in input order
    size_t waiting_text_ = 0;    // their text
    std::unique_ptr<Workers> workers_;
};

}  // namespace zyr::cli

#endif
