// The channel to the owner's process root runs: what root takes as its answer, and that it
// takes only bytes that process wrote, and nothing after the answer.
#include "app/updates/owner_channel.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace voxloom::app;

namespace {

// The time limit handed to each read_channel call; it is long so that a slow machine does not fail
// the test.
constexpr auto kWait = std::chrono::seconds(30);

// One reader case: the pieces fed to take before and after go_sent, the answer expected (or none),
// whether the reader should end garbled, and the step names its hook should see, in order.
struct ReaderCase {
    const char* name;
    std::vector<std::string> before_go, after_go;  // what the owner's process writes, in pieces
    std::optional<std::string> answer;              // nothing: no answer is taken
    bool garbled;
    std::vector<std::string> steps{};
};

TEST(owner_channel, the_answer_is_taken_whole_and_nothing_after_it) {
    using namespace std::string_literals;
    // As traced by "steps, then an empty answer": "R" comes before go, then "Sunpack\nSswap\n"
    // yields the steps unpack and swap, and "A" with its NUL end yields the answer "". Without
    // that NUL nothing is answered, yet nothing is garbled either.
    const ReaderCase cases[] = {
        {"an answer", {"R"}, {"A+models\tstaff\n"s + '\0'}, "+models\tstaff\n", false},
        {"steps, then an empty answer", {"R"}, {"Sunpack\nSswap\n", "A"s + '\0'}, "", false, {"unpack", "swap"}},
        {"the answer in pieces", {"R"}, {"Sunp", "ack\nA1another ", "update"s + '\0'}, "1another update", false,
         {"unpack"}},
        {"all in one piece", {"R"}, {"Sswap\nA"s + '\0'}, "", false, {"swap"}},
        {"an answer without its end", {"R"}, {"A+done"}, std::nullopt, false},
        {"bytes after the answer, in its piece", {"R"}, {"A1busy"s + '\0' + "A+"}, std::nullopt, true},
        {"bytes after the answer, later", {"R"}, {"A1busy"s + '\0', "A+"}, std::nullopt, true},
        {"a second end after the answer", {"R"}, {"A"s + '\0', std::string(1, '\0')}, std::nullopt, true},
        {"words before root answered", {"R", "A"s + '\0'}, {}, std::nullopt, true},
        {"no word that it is ready", {"A"s + '\0'}, {}, std::nullopt, true},
        {"a step of other characters", {"R"}, {"S\x1b[2J\nA"s + '\0'}, std::nullopt, true},
        {"an answer a terminal would act on", {"R"}, {"A\x1b]0;owned\a"s + '\0'}, std::nullopt, false},
        {"an answer over its bound", {"R"}, {"A" + std::string((1 << 20) + 1, 'x') + '\0'}, std::nullopt, true},
    };
    // Each case gets a fresh reader and step list, so no state leaks between cases.
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> steps;
        const InstallStepHook step = [&](std::string_view name) { steps.emplace_back(name); };
        AnswerReader reader(step);
        for (const std::string& piece : c.before_go) reader.take(piece);
        // go_sent splits the cases: an answer taken before it, as in "words before root answered",
        // garbles the reader.
        reader.go_sent();
        for (const std::string& piece : c.after_go) reader.take(piece);
        EXPECT_EQ(reader.garbled(), c.garbled);
        EXPECT_EQ(reader.answered(), c.answer.has_value());
        // The answer is compared only when one was taken; the line above already checks whether
        // one should exist.
        if (c.answer && reader.answered()) EXPECT_EQ(reader.answer(), *c.answer);
        EXPECT_EQ(steps, c.steps);
    }
}

// A socket pair whose first end names the writer of what it reads; the second end is the
// owner's process's.
struct Channel {
    // Both ends stay -1 if socketpair fails, which the test catches with its check on root_end.
    int root_end = -1, task_end = -1;
    Channel() {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
        root_end = ends[0];
        task_end = ends[1];
        const int named = 1;
        // SO_PASSCRED on the root end lets reads there carry the sending process's credentials.
        // read_channel is given this process's pid to compare against.
        if (::setsockopt(root_end, SOL_SOCKET, SO_PASSCRED, &named, sizeof named) != 0) ADD_FAILURE() << "SO_PASSCRED";
    }
    // The test closes task_end itself and sets it to -1, so the destructor does not close it
    // twice.
    ~Channel() {
        if (root_end >= 0) ::close(root_end);
        if (task_end >= 0) ::close(task_end);
    }
};

// Writes `bytes` into the channel's task end from another process, which holds a copy of it.
void write_from_another_process(int task_end, const std::string& bytes) {
    // The forked child holds a copy of task_end, and its own pid marks its bytes as another
    // process's. It exits 0 only if the whole write succeeded, and _exit skips the child's exit
    // handlers.
    const pid_t other = ::fork();
    if (other == 0) ::_exit(::write(task_end, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? 0 : 1);
    int status = 0;
    // An ASSERT here returns only from this helper, not from the test.
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

struct WriterCase {
    const char* name;
    std::vector<std::pair<bool, std::string>> after_go;  // (written by another process, bytes)
    bool answered;
};

TEST(owner_channel, root_takes_only_what_the_owners_process_wrote) {
    using namespace std::string_literals;
    const WriterCase cases[] = {
        {"the process alone", {{false, "Sswap\n"}, {false, "A+"s + '\0'}}, true},
        {"another's answer first", {{true, "A+"}, {false, "A1busy"s + '\0'}}, false},
        {"another's step", {{true, "Sswap\n"}, {false, "A"s + '\0'}}, false},
        {"another's bytes after the answer", {{false, "A1busy"s + '\0'}, {true, "A+"}}, false},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Channel channel;
        ASSERT_GE(channel.root_end, 0);
        AnswerReader reader({});
        // The ready word is written by this process before go_sent, as in the reader test.
        ASSERT_EQ(::write(channel.task_end, "R", 1), 1);
        while (!reader.ready() && !reader.garbled()) ASSERT_TRUE(read_channel(channel.root_end, ::getpid(), reader, kWait));
        reader.go_sent();
        for (const auto& [another, bytes] : c.after_go) {
            if (another) write_from_another_process(channel.task_end, bytes);
            else ASSERT_EQ(::write(channel.task_end, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        }
        ::close(channel.task_end);
        channel.task_end = -1;
        // Reads until read_channel returns false.
        while (read_channel(channel.root_end, ::getpid(), reader, kWait)) {
        }
        // Every case ends either answered or garbled, never both. Even when another process's
        // bytes come before a proper answer, that answer is refused.
        EXPECT_EQ(reader.answered(), c.answered);
        EXPECT_EQ(reader.garbled(), !c.answered);
    }
}

}  // namespace
