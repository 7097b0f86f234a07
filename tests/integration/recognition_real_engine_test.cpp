// The recognition commands against the real speech engine of the build's engine folder,
// on real speech: a file transcription polled to its end, a dictation fed from a WAV file,
// and the diarization of two voices.
#include "app/recognition/recognition_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/core/app_state.h"
#include "app/core/recording_host.h"
#include "app/engine/engine_process.h"
#include "common/process/child_runner.h"
#include "support/command_runner.h"
#include "support/engine_folder.h"
#include "support/fresh_engine_state.h"
#include "support/speech.h"
#include "support/test_env.h"

using namespace voxloom;
using namespace voxloom::app;
using namespace std::chrono_literals;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

const char* kParagraph =
    "The weather today is sunny with a light wind from the west. "
    "Please remember to bring the documents to the meeting on Monday morning. "
    "We will discuss the budget and the schedule for the next project.";
const char* kSentence = "Please remember to bring the documents to the meeting on Monday morning.";

std::string chunk_texts(const Json& chunks) {
    std::string text;
    for (const Json& chunk : chunks) text += chunk.at("text").get<std::string>();
    return text;
}

class RealEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        vt::use_built_engine(home_, engine_port_);
        // A loaded machine may take longer than the program's 10 s to bring the engine up.
        set_engine_start_timing({120, 500ms});
    }

    Json answer(const std::string& name, Json args = Json::object()) {
        auto result = vt::call_body(bodies_, state_, host_, name, std::move(args));
        EXPECT_TRUE(result.ok()) << name << ": " << result.error();
        return result.ok() ? result.value() : Json();
    }

    // Polls with `command` every `pause` until a poll says done; gives every answer.
    std::vector<Json> poll_until_done(const std::string& command, std::int64_t task_id,
                                      std::chrono::milliseconds pause) {
        std::vector<Json> answers;
        const auto deadline = std::chrono::steady_clock::now() + 5min;
        while (std::chrono::steady_clock::now() < deadline) {
            answers.push_back(answer(command, {{"task_id", task_id}}));
            if (answers.back().value("done", false)) break;
            std::this_thread::sleep_for(pause);
        }
        return answers;
    }

    vt::FakeHome home_;
    vt::FreshEngineState engine_state_;  // each case starts and ends with no engine
    vt::ReservedPort engine_port_;
    AppState state_;
    RecordingHost host_;
    CommandBodies bodies_ = recognition_command_bodies();  // the program's own timings
};

}  // namespace

TEST_F(RealEngineTest, a_transcription_is_polled_to_its_final_text_and_segments) {
    const fs::path wav = home_.home() / "paragraph.wav";
    vt::make_speech(kParagraph, wav);

    const Json started = answer("transcribe_audio", {{"file_path", wav.string()}, {"language", "en"}});
    ASSERT_EQ(started.value("_streaming", false), true) << started.dump();
    ASSERT_TRUE(started.at("task_id").is_number_integer()) << started.dump();

    const auto answers = poll_until_done("poll_transcribe_chunks", started.at("task_id").get<std::int64_t>(), 200ms);
    const Json& last = answers.back();
    ASSERT_EQ(last.value("done", false), true) << "the transcription did not end";
    EXPECT_TRUE(last.at("error").is_null()) << last.dump();
    EXPECT_TRUE(last.at("error_code").is_null()) << last.dump();
    EXPECT_EQ(last.at("progress"), 100);

    const Json& final_result = last.at("final");
    ASSERT_TRUE(final_result.is_object()) << last.dump();
    const std::string text = final_result.value("text", "");
    EXPECT_LE(vt::word_error_rate(kParagraph, text), 0.15) << "transcript: " << text;

    // The chunks streamed by the polls add up to the final text.
    std::string streamed;
    for (const Json& poll : answers) streamed += chunk_texts(poll.at("chunks"));
    EXPECT_EQ(streamed, text);

    EXPECT_TRUE(vt::segments_fit_clip(final_result.at("segments"), vt::wav_seconds(wav)));
    EXPECT_TRUE(host_.records().empty());
}

TEST_F(RealEngineTest, a_dictation_from_a_wav_microphone_starts_polls_and_stops) {
    const fs::path wav = home_.home() / "sentence.wav";
    vt::make_speech(kSentence, wav);
    home_.env().set("VOXLOOM_MIC_WAV", wav.string());  // the engine reads it when it starts

    // No engine runs yet: the start command brings one up itself.
    const Json started = answer("start_mic_recording");
    ASSERT_EQ(started.value("_streaming", false), true) << started.dump();
    const std::int64_t task_id = started.at("task_id").get<std::int64_t>();
    EXPECT_GT(task_id, 0);

    // The file plays in real time; the job ends with it.
    const auto answers = poll_until_done("poll_mic_result", task_id, 100ms);
    std::string streamed;
    for (const Json& poll : answers) {
        EXPECT_TRUE(poll.at("progress").is_null()) << poll.dump();
        EXPECT_TRUE(poll.at("error").is_null()) << poll.dump();
        streamed += chunk_texts(poll.at("chunks"));
    }
    ASSERT_EQ(answers.back().value("done", false), true) << "the dictation did not end";
    EXPECT_FALSE(streamed.empty());

    const Json stopped = answer("stop_mic_recording", {{"task_id", task_id}});
    ASSERT_EQ(stopped.value("success", false), true) << stopped.dump();
    const std::string text = stopped.at("final").value("text", "");
    EXPECT_LE(vt::word_error_rate(kSentence, text), 0.15) << "dictation: " << text;
    EXPECT_EQ(streamed + chunk_texts(stopped.at("chunks")), text);

    // The stopped job is gone from the engine.
    const Json after = answer("poll_mic_result", {{"task_id", task_id}});
    EXPECT_EQ(after.value("done", false), true) << after.dump();
    EXPECT_EQ(after.at("error_code"), "task_not_found") << after.dump();
}

TEST_F(RealEngineTest, two_voices_are_told_apart) {
    const fs::path first = home_.home() / "rms.wav";
    const fs::path second = home_.home() / "slt.wav";
    const fs::path both = home_.home() / "two voices.wav";
    vt::make_speech("The quick brown fox jumps over the lazy dog. She sells sea shells by the sea shore.", first, "rms");
    vt::make_speech("We will meet at the library tomorrow morning. Please bring the documents and a pen.", second,
                    "slt");
    auto joined = run_child("sox", {first.string(), second.string(), both.string()}, false);
    ASSERT_TRUE(joined.ok()) << joined.error();
    ASSERT_TRUE(joined.value().success) << joined.value().stderr_text;

    // The speaker labelling's parameter files, as the page's model download installs them.
    vt::install_built_models(vt::kSpeakerModelKeys);
    // The command relies on the engine the program keeps running.
    ASSERT_TRUE(ensure_engine_running());
    const Json reply = answer("diarize_audio", {{"audio_path", both.string()}});
    ASSERT_EQ(reply.value("success", false), true) << reply.dump();
    EXPECT_EQ(reply.value("num_speakers", 0), 2) << reply.dump();

    // The speaker changes near the join of the two voices.
    const Json& turns = reply.at("segments");
    ASSERT_EQ(turns.size(), 2u) << reply.dump();
    EXPECT_NE(turns[0].at("speaker"), turns[1].at("speaker"));
    EXPECT_NEAR(turns[1].at("start").get<double>(), vt::wav_seconds(first), 0.75) << reply.dump();
}
