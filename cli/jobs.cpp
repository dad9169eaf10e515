#include "jobs.h"

#include <algorithm>

// GCC 12's MinGW with win32 threads (Debian's) has no std::thread: there
// the thread that reads answers every block.
#if !defined(__GLIBCXX__) || defined(_GLIBCXX_HAS_GTHREADS)
#  define ZYR_AH_CLI_THREADS 1
#  include <condition_variable>
#  include <mutex>
#  include <system_error>
#  include <thread>
#else
#  define ZYR_AH_CLI_THREADS 0
#endif

#ifdef __linux__
#  include <sched.h>
#endif

#include "messages.h"

namespace zyr::cli {

namespace {
// Blocks given to the workers and not yet written: two a thread keep each
// busy while the oldest is written, and the text in them is bounded too
// (lines of up to 1 MiB make large blocks).
constexpr size_t kWaitingPerThread = 2;
constexpr size_t kMaxWaitingText = size_t(8) << 20;
}  // namespace

int processors() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
#if ZYR_AH_CLI_THREADS
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
#else
    return 1;
#endif
}

#if ZYR_AH_CLI_THREADS
struct Jobs::Workers {
    std::mutex m;
    std::condition_variable todo_cv, done_cv;
    std::deque<Block *> todo;
    bool stop = false;
    std::vector<std::thread> threads;

    // Up to n threads, each with an answer of make's (made here, so that
    // running out of memory is the reading thread's to report); how many.
    size_t start(int n, const MakeAnswer &make) {
        for (int i = 0; i < n; i++) {
            Answer answer = make();
            try {
                threads.emplace_back(&Workers::work, this, std::move(answer));
            } catch (const std::system_error &) {
                break;  // no more threads (a limit on them, or on memory): those there are
            }
        }
        return threads.size();
    }
    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(m);
            stop = true;
        }
        todo_cv.notify_all();
        for (std::thread &t : threads) t.join();
    }
    void give(Block *b) {
        {
            std::lock_guard<std::mutex> lock(m);
            todo.push_back(b);
        }
        todo_cv.notify_one();
    }
    bool done(const Block *b) {
        std::lock_guard<std::mutex> lock(m);
        return b->done;
    }
    void wait(const Block *b) {
        std::unique_lock<std::mutex> lock(m);
        done_cv.wait(lock, [&] { return b->done; });
    }
    void work(const Answer &answer) {
        for (;;) {
            Block *b;
            {
                std::unique_lock<std::mutex> lock(m);
                todo_cv.wait(lock, [&] { return stop || !todo.empty(); });
                if (stop) return;
                b = todo.front();
                todo.pop_front();
            }
            try {
                answer(*b);
            } catch (...) {
                b->failure = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(m);
                b->done = true;
            }
            done_cv.notify_one();
        }
    }
};
#else
struct Jobs::Workers {
    std::vector<int> threads;
    size_t start(int, const MakeAnswer &) { return 0; }
    void give(Block *) {}
    bool done(const Block *) { return true; }
    void wait(const Block *) {}
};
#endif

Jobs::Jobs(int threads, MakeAnswer make, Output &out) : threads_(threads), make_(std::move(make)), out_(out) {}

Jobs::~Jobs() = default;

Block *Jobs::take() {
    if (free_.empty()) {
        blocks_.push_back(std::make_unique<Block>());
        return blocks_.back().get();
    }
    Block *b = free_.back();
    free_.pop_back();
    return b;
}

void Jobs::add(long no, std::string_view line, bool too_long) {
    if (!current_) {
        current_ = take();
        current_->first = no;
    }
    current_->add(line, too_long);
    if (current_->full()) submit();
}

void Jobs::submit() {
    Block *b = current_;
    current_ = nullptr;
    // The workers start at the first full block: a co-process, whose every
    // line is answered before the next is read, never needs them.
    if (threads_ > 1 && !workers_) {
        workers_ = std::make_unique<Workers>();
        if (workers_->start(threads_, make_) == 0) threads_ = 1;
    }
    if (threads_ <= 1) {
        answer_here(*b);
        write(*b);
        return;
    }
    workers_->give(b);
    order_.push_back(b);
    waiting_text_ += b->text.size();
    // Whatever is answered goes out now; the reading waits only when the
    // workers are that far behind.
    while (!order_.empty()) {
        if (!workers_->done(order_.front()) && order_.size() < kWaitingPerThread * workers_->threads.size() &&
            waiting_text_ <= kMaxWaitingText)
            break;
        write_head();
    }
}

void Jobs::finish() {
    // The last lines here, while the workers finish theirs.
    if (current_) answer_here(*current_);
    while (!order_.empty()) write_head();
    if (current_) {
        Block *b = current_;
        current_ = nullptr;
        write(*b);
    }
}

void Jobs::answer_here(Block &b) {
    if (!here_) here_ = make_();
    try {
        here_(b);
    } catch (...) {
        b.failure = std::current_exception();
    }
}

void Jobs::write_head() {
    Block *b = order_.front();
    workers_->wait(b);
    order_.pop_front();
    waiting_text_ -= b->text.size();
    write(*b);
}

// As one thread writes its answers: each line's messages, then its rows.
void Jobs::write(Block &b) {
    size_t out = 0, err = 0;
    for (const Block::Mark &m : b.marks) {
        if (m.err > err) write_messages(std::string_view(b.err).substr(err, m.err - err));
        if (m.out > out) {
            out_.put(std::string_view(b.out).substr(out, m.out - out));
            out_.end_answer();
        }
        out = m.out, err = m.err;
    }
    status_ = std::max(status_, b.status);
    if (b.failure) std::rethrow_exception(b.failure);
    // Ready for more; a block that held a very long line gives its memory back.
    b.text.clear(), b.lines.clear(), b.out.clear(), b.err.clear(), b.marks.clear();
    if (b.text.capacity() > 4 * Block::kText) std::string().swap(b.text);
    if (b.out.capacity() > 16 * Block::kText) std::string().swap(b.out);
    b.status = 0, b.done = false;
    free_.push_back(&b);
}

}  // namespace zyr::cli
