// The desktop program's engine bridge against the real speech engine of the build's
// engine folder, on real speech.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/engine/engine_client.h"
#include "app/engine/engine_process.h"
#include "support/engine_folder.h"
#include "support/fresh_engine_state.h"
#include "support/speech.h"
#include "support/test_env.h"

using namespace voxloom;
using namespace voxloom::app;
using namespace std::chrono_literals;
namespace vt = voxloom::testkit;

namespace {

// The text flite speaks into the clip and also the reference the transcript is scored against, so
// both must stay the same string.
const char* kSpoken =
    "The weather today is sunny with a light wind from the west. "
    "Please remember to bring the documents to the meeting on Monday morning. "
    "We will discuss the budget and the schedule for the next project.";

// Polls a transcription to its end and gives the last reply.
Json poll_to_end(std::int64_t task_id, std::vector<std::string>* streamed) {
    // 1500 polls with a 200 ms pause come to 300 s, plus whatever time each reply takes.
    for (int i = 0; i < 1500; ++i) {  // at most five minutes
        auto reply = send_to_engine(Json{{"command", "poll"}, {"task_id", task_id}}, 3);
        if (reply && reply->is_object()) {
            // Each poll's chunks are appended in order, so `streamed` gathers the text as it
            // arrives.
            if (auto chunks = reply->find("chunks"); chunks != reply->end() && chunks->is_array())
                for (const auto& value : *chunks)
                    if (auto chunk = poll_chunk_from_value(value)) streamed->push_back(chunk->text);
            if (reply->value("done", false)) return *reply;
        }
        std::this_thread::sleep_for(200ms);
    }
    // A null Json marks a run that never reported done; the caller checks for an object.
    return Json();
}

}  // namespace

TEST(engine_transcribe, real_engine_transcribes_flite_speech) {
    vt::FakeHome home;
    vt::FreshEngineState engine_state;  // no engine before, none left after
    const vt::ReservedPort engine_port;
    vt::use_built_engine(home, engine_port);
    const auto wav = home.home() / "talk.wav";
    vt::make_speech(kSpoken, wav);

    // The engine is brought up before the first command is sent to it.
    ASSERT_TRUE(ensure_engine_running());
    auto started = send_to_engine(
        Json{{"command", "transcribe"}, {"file_path", wav.string()}, {"language", "en"}, {"model", nullptr}}, 60);
    ASSERT_TRUE(started) << "no reply to transcribe";
    ASSERT_EQ(started->value("success", false), true) << started->dump();
    const std::int64_t task_id = started->at("task_id").get<std::int64_t>();

    std::vector<std::string> streamed;
    const Json last = poll_to_end(task_id, &streamed);
    ASSERT_TRUE(last.is_object()) << "the transcription did not end";
    const auto error = last.find("error");
    // An absent, null or empty error all count as a clean finish.
    ASSERT_TRUE(error == last.end() || error->is_null() || *error == "") << last.dump();
    ASSERT_TRUE(last.contains("final")) << last.dump();
    const Json& final_result = last.at("final");
    const std::string text = final_result.value("text", "");
    // The reference has 36 words, so if the rate is taken over those, 0.15 lets up to 5 word
    // errors pass (5/36 ≈ 0.14).
    const double wer = vt::word_error_rate(kSpoken, text);
    EXPECT_LE(wer, 0.15) << "transcript: " << text;
    // Checks that the polls delivered text before the end, not only in the final reply.
    EXPECT_FALSE(streamed.empty());

    // Segment times lie inside the clip (flite speaks this in about 15 s).
    EXPECT_TRUE(vt::segments_fit_clip(final_result.at("segments"), vt::wav_seconds(wav)));
}
