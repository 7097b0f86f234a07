/*
 * Implements both ends of the stream socket between root and the owner's task. The task writes its
 * one-byte marks with files::write_all. send_go and receive_go pass root's single "G" byte,
 * attaching the package descriptor through SCM_RIGHTS. On root's side, read_channel takes each
 * block with the kernel's SCM_CREDENTIALS, refuses blocks not sent by the expected pid, and feeds
 * the rest to AnswerReader::take. That state machine demands "R", then go_sent, then step lines,
 * "A", the text and a closing NUL, and it marks everything garbled on any departure.
 */
#include "app/updates/owner_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/files.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

constexpr char kReadyMark = 'R';
constexpr char kGoMark = 'G';
constexpr char kStepMark = 'S';
constexpr char kAnswerMark = 'A';
constexpr char kAnswerEnd = '\0';
// What root reads of it at most: every real answer is far shorter.
constexpr std::size_t kStepLimit = 128;
// 1 << 20 = 1,048,576 bytes; a longer answer makes the whole unreadable.
constexpr std::size_t kAnswerLimit = 1 << 20;
// The only bytes a step name may hold; any other byte, newline included, garbles the reader.
constexpr std::string_view kStepCharacters = " -./0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

Status say_ready(int channel) { return files::write_all(channel, std::string(1, kReadyMark)); }

// The name ends at the '\n' that take looks for.
void say_step(int channel, std::string_view name) {
    (void)files::write_all(channel, std::string(1, kStepMark) + std::string(name) + "\n");  // root may not listen
}

// The NUL ends the answer for the reader, so an answer holding a NUL ends early and its remaining
// bytes garble the whole.
Status say_answer(int channel, std::string_view answer) {
    return files::write_all(channel, std::string(1, kAnswerMark) + std::string(answer) + kAnswerEnd);
}

// One data byte, with the descriptor as ancillary data only when `package` >= 0. MSG_NOSIGNAL
// turns a closed peer into an error rather than a SIGPIPE, and EINTR is retried. The result is
// true only if that single byte went.
bool send_go(int channel, int package) {
    char mark = kGoMark;
    struct iovec part {&mark, 1};
    struct msghdr message {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (package >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        struct cmsghdr* attached = CMSG_FIRSTHDR(&message);
        attached->cmsg_level = SOL_SOCKET;
        attached->cmsg_type = SCM_RIGHTS;
        attached->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(attached), &package, sizeof package);
    }
    ssize_t sent = 0;
    do sent = ::sendmsg(channel, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == 1;
}

std::optional<int> receive_go(int channel, bool with_package) {
    char mark = 0;
    struct iovec part {&mark, 1};
    struct msghdr message {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = 0;
    // MSG_CMSG_CLOEXEC marks a received descriptor close-on-exec as it arrives, so nothing the
    // task starts can inherit it.
    do got = ::recvmsg(channel, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    int package = -1;
    if (got == 1)
        for (struct cmsghdr* attached = CMSG_FIRSTHDR(&message); attached; attached = CMSG_NXTHDR(&message, attached))
            if (attached->cmsg_level == SOL_SOCKET && attached->cmsg_type == SCM_RIGHTS &&
                attached->cmsg_len == CMSG_LEN(sizeof(int)))
                std::memcpy(&package, CMSG_DATA(attached), sizeof package);
    // On rejection any received descriptor is closed so it does not stay open. For example, an
    // install that expects a package but gets a bare "G" has package -1 against with_package true,
    // which gives nullopt.
    if (got != 1 || mark != kGoMark || (message.msg_flags & MSG_CTRUNC) != 0 || (package >= 0) != with_package) {
        if (package >= 0) (void)::close(package);
        return std::nullopt;
    }
    return package;
}

void AnswerReader::take(std::string_view bytes) {
    // Once garbled, the reader stays garbled and ignores all further bytes.
    if (garbled_ || bytes.empty()) return;
    if (ended_) {
        garbled_ = true;  // nothing may follow the answer
        return;
    }
    pending_.append(bytes);
    while (!pending_.empty() && !garbled_) {
        if (!ready_) {
            // The very first byte must be the ready mark; any other byte garbles at once.
            ready_ = pending_[0] == kReadyMark;
            garbled_ = !ready_;
            pending_.erase(0, 1);
        } else if (!gone_) {
            garbled_ = true;  // it speaks before root has answered
        } else if (ended_) {
            garbled_ = true;
        } else if (answering_) {
            // Without a NUL yet, all pending bytes join the answer and the reader waits for more.
            const std::size_t end = pending_.find(kAnswerEnd);
            answer_.append(pending_, 0, end);
            pending_.erase(0, end == std::string::npos ? pending_.size() : end + 1);
            ended_ = end != std::string::npos;
            garbled_ = answer_.size() > kAnswerLimit;
        } else if (pending_[0] == kAnswerMark) {
            answering_ = true;
            pending_.erase(0, 1);
        } else if (pending_[0] == kStepMark) {
            const std::size_t end = pending_.find('\n');
            if (end == std::string::npos) {
                // A partial step line may grow to the mark plus kStepLimit bytes (129) before it
                // counts as too long.
                garbled_ = pending_.size() > kStepLimit + 1;
                break;
            }
            // For "Sunpack\n", end is 7 and the name is substr(1, 6), "unpack".
            const std::string_view name = std::string_view(pending_).substr(1, end - 1);
            garbled_ = name.empty() || name.size() > kStepLimit ||
                       name.find_first_not_of(kStepCharacters) != std::string_view::npos;
            if (!garbled_ && step_) step_(name);
            pending_.erase(0, end + 1);
        } else {
            garbled_ = true;
        }
    }
    if (garbled_) pending_.clear();
}

bool AnswerReader::answered() const {
    // Besides an ended, unbroken answer, it must be valid UTF-8 with no control byte other than
    // newline and tab, and no DEL.
    if (!ended_ || garbled_ || !text::is_valid_utf8(answer_)) return false;
    for (const char c : answer_)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == '\x7f') return false;
    return true;
}

bool read_channel(int channel, pid_t writer, AnswerReader& reader, std::chrono::milliseconds wait) {
    struct pollfd ready {channel, POLLIN, 0};
    // A timeout or poll error counts as "still open", so the caller simply tries again.
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return true;
    char block[4096];
    struct iovec part {block, sizeof block};
    struct msghdr message {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // Room for the credentials and up to 8 descriptors; more sets MSG_CTRUNC, which refuses the
    // block.
    alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(struct ucred)) + CMSG_SPACE(sizeof(int) * 8)] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // The kernel hands out what one writer wrote at a time, naming it; a descriptor sent
    // along is no part of any answer.
    const ssize_t got = ::recvmsg(channel, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    // EINTR and EAGAIN leave the channel open; any other error ends it like a close.
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) return false;
    bool from_writer = (message.msg_flags & MSG_CTRUNC) == 0;
    bool named = false;
    for (struct cmsghdr* attached = CMSG_FIRSTHDR(&message); attached; attached = CMSG_NXTHDR(&message, attached)) {
        if (attached->cmsg_level != SOL_SOCKET) continue;
        if (attached->cmsg_type == SCM_CREDENTIALS && attached->cmsg_len == CMSG_LEN(sizeof(struct ucred))) {
            struct ucred sender {};
            std::memcpy(&sender, CMSG_DATA(attached), sizeof sender);
            named = true;
            from_writer = from_writer && sender.pid == writer;
        } else if (attached->cmsg_type == SCM_RIGHTS) {
            // Each descriptor sent along is closed so none stays open in root, and the block is
            // refused.
            const std::size_t count = (attached->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int fd = -1;
                std::memcpy(&fd, CMSG_DATA(attached) + i * sizeof(int), sizeof fd);
                if (fd >= 0) (void)::close(fd);
            }
            from_writer = false;
        }
    }
    // A block with no credentials attached is refused as well as one from another pid.
    if (!named || !from_writer) reader.refuse();
    else reader.take(std::string_view(block, static_cast<std::size_t>(got)));
    return true;
}

}  // namespace voxloom::app
