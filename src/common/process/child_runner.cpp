#include "common/process/child_runner.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>

#include "common/files.h"
#include "common/text.h"

namespace voxloom {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadBufferBytes = 8 * 1024;

// Cuts a byte stream into lines and hands each complete line to a handler.
class LineSplitter {
public:
    explicit LineSplitter(const LineHandler& handler) : handler_(handler) {}

    void feed(std::string_view bytes) {
        for (;;) {
            const std::size_t end = bytes.find('\n');
            if (end == std::string_view::npos) {
                pending_.append(bytes);
                return;
            }
            pending_.append(bytes.substr(0, end));
            emit(/*ended_by_lf=*/true);
            bytes.remove_prefix(end + 1);
        }
    }

    // The stream ended: a last line without LF counts.
    void finish() {
        if (!pending_.empty()) emit(/*ended_by_lf=*/false);
    }

private:
    void emit(bool ended_by_lf) {
        if (ended_by_lf && !pending_.empty() && pending_.back() == '\r') pending_.pop_back();
        // Tools print file names and messages in whatever bytes they hold. A line that is
        // not valid UTF-8 is kept, lossily converted, rather than dropped or ending the
        // read: the rest of the line is still worth showing, and the stream is read to its
        // end either way.
        const std::string line = text::to_valid_utf8(pending_);
        pending_.clear();
        handler_(line);
    }

    const LineHandler& handler_;
    std::string pending_;
};

struct Stream {
    UniqueFd fd;
    LineSplitter lines;
};

// Reads what is there; ends the stream at its end or on a read error.
void read_some(Stream& stream, char* buffer) {
    const ssize_t n = ::read(stream.fd.get(), buffer, kReadBufferBytes);
    if (n > 0) {
        stream.lines.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    stream.lines.finish();
    stream.fd.reset();
}

int poll_timeout_ms(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    // Rounded up so that the last wait does not end just short of the deadline.
    return static_cast<int>(std::clamp<long long>(left + 1, 0, INT_MAX));
}

bool passed(const std::optional<Clock::time_point>& deadline) { return deadline && Clock::now() >= *deadline; }

// Kills and reaps the child when the run is left by an exception.
class KillUnlessReleased {
public:
    explicit KillUnlessReleased(ChildProcess& child) : child_(&child) {}
    ~KillUnlessReleased() {
        if (!child_) return;
        child_->kill_group(SIGKILL);
        (void)child_->wait();  // only to reap it; the run has failed anyway
    }
    KillUnlessReleased(const KillUnlessReleased&) = delete;
    KillUnlessReleased& operator=(const KillUnlessReleased&) = delete;
    void release() { child_ = nullptr; }

private:
    ChildProcess* child_;
};

void write_line_to_stderr(std::string_view line) {
    std::string out(line);
    out += '\n';
    (void)files::write_all(STDERR_FILENO, out);  // nowhere to echo to; the line is still kept
}

}  // namespace

Result<RunResult> run_process(const ChildCommand& command, const RunOptions& options) {
    SpawnOptions spawn;
    spawn.stdout_mode = options.on_stdout_line ? OutputMode::Pipe : OutputMode::Null;
    spawn.stderr_mode = options.on_stderr_line ? OutputMode::Pipe : OutputMode::Null;
    spawn.job = options.job;
    auto started = spawn_child(command, spawn);
    if (!started) return make_error(started.error());
    ChildProcess& child = *started.value();
    KillUnlessReleased guard(child);
    if (options.on_started) options.on_started();

    Stream streams[] = {{child.take_stdout(), LineSplitter(options.on_stdout_line)},
                        {child.take_stderr(), LineSplitter(options.on_stderr_line)}};
    char buffer[kReadBufferBytes];
    bool timed_out = false;
    for (;;) {
        pollfd fds[2];
        Stream* polled[2];
        nfds_t count = 0;
        for (Stream& s : streams) {
            if (!s.fd) continue;
            fds[count] = pollfd{s.fd.get(), POLLIN, 0};
            polled[count++] = &s;
        }
        if (count == 0) break;
        if (passed(options.deadline)) {
            timed_out = true;
            break;
        }
        const int ready = ::poll(fds, count, poll_timeout_ms(options.deadline));
        if (ready < 0 && errno != EINTR) {
            // Polling itself failed: stop reading. Our read ends close below, so the child
            // cannot block on a full pipe while we wait for it.
            for (Stream& s : streams) {
                if (!s.fd) continue;
                s.lines.finish();
                s.fd.reset();
            }
            break;
        }
        for (nfds_t i = 0; ready > 0 && i < count; ++i)
            if (fds[i].revents != 0) read_some(*polled[i], buffer);
    }

    ExitStatus status;
    if (!timed_out && options.deadline) {
        const auto left = std::max(Clock::duration::zero(), *options.deadline - Clock::now());
        if (auto ended = child.wait_for(std::chrono::ceil<std::chrono::milliseconds>(left))) status = *ended;
        else timed_out = true;
    }
    if (timed_out) {
        // Killed before the leader is reaped, so the group id is still this child's.
        child.kill_group(SIGKILL);
        for (Stream& s : streams)
            if (s.fd) s.lines.finish();
    }
    if (timed_out || !options.deadline) status = child.wait();
    guard.release();
    return RunResult{status, timed_out};
}

Result<ChildOutput> run_child(const std::string& program, const std::vector<std::string>& args, bool echo_stderr,
                              ProcessJob* job, const std::function<std::string(std::string_view)>& echo_as) {
    ChildCommand command;
    command.program = program;
    command.args = args;
    return run_child(command, echo_stderr, job, echo_as);
}

Result<ChildOutput> run_child(const ChildCommand& command, bool echo_stderr, ProcessJob* job,
                              const std::function<std::string(std::string_view)>& echo_as) {
    ChildOutput output;
    std::vector<std::string> kept_stderr;
    RunOptions options;
    options.on_stdout_line = [&](std::string_view line) {
        if (!text::is_blank(line)) output.stdout_lines.emplace_back(line);
    };
    options.on_stderr_line = [&](std::string_view line) {
        if (echo_stderr && !text::is_blank(line)) {
            if (!echo_as) {
                write_line_to_stderr(line);
            } else if (const std::string shown = echo_as(line); !text::is_blank(shown)) {
                write_line_to_stderr(shown);
            }
        }
        if (kept_stderr.size() < kMaxKeptStderrLines) kept_stderr.emplace_back(line);
    };
    options.job = job;
    // Both streams are always pipes here, so there is no "no output pipe" case to report.
    auto run = run_process(command, options);
    if (!run) return make_error(run.error());

    for (std::size_t i = 0; i < kept_stderr.size(); ++i) {
        if (i > 0) output.stderr_text += '\n';
        output.stderr_text += kept_stderr[i];
    }
    output.success = run.value().status.success();
    return output;
}

}  // namespace voxloom
