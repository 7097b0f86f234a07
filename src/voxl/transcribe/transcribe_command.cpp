// voxl transcribe: parse → collect inputs → check options → preflight (ffmpeg, output
// folder, models) → one speech engine → clips → one job per input → write → clean up.
#include "voxl/transcribe/transcribe_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "common/files.h"
#include "common/own_entries.h"
#include "common/known_folders.h"
#include "common/os_error.h"
#include "common/text.h"
#include "common/tool_locators.h"
#include "voxl/console/command_args.h"
#include "voxl/console/command_start.h"
#include "voxl/console/console_language.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"
#include "voxl/console/left_out_links.h"
#include "voxl/console/shown_name.h"
#include "voxl/engine/engine_handle.h"
#include "voxl/engine/engine_task.h"
#include "voxl/models/model_gate.h"
#include "voxl/output/output_names.h"
#include "voxl/output/transcript_outputs.h"
#include "voxl/transcribe/clip_cutter.h"
#include "voxl/transcribe/media_inputs.h"
#include "voxl/transcribe/speaker_labels.h"
#include "voxl/transcribe/transcribe_job.h"
#include "voxl/transcribe/transcribe_options.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsageLine = "usage: voxl transcribe <file|dir>... [options]";
constexpr const char* kShortSampleHint =
    "\n  hint: the --max-duration sample may be too short for this model (a 20s sample came back empty in "
    "testing, 35s+ worked) — try 60s or more";

struct ModelRequirement {
    const char* key;
    const char* label;
};

// The model keys --diarize needs, checked in this order: the speaker labelling's parameter
// files (hand-set values the engine reads, not trained models).
constexpr ModelRequirement kSpeakerModels[] = {
    {"segmentation", "speaker-labelling parameter file 'segmentation' (speech and pauses)"},
    {"wespeaker", "speaker-labelling parameter file 'wespeaker' (voice features)"},
    {"plda", "speaker-labelling parameter file 'plda' (grouping into speakers)"},
};

// One input of the run.
struct WorkItem {
    fs::path input;     // as typed or as found in a folder: names the item in messages
    MediaInput source;  // opened once for every read of it (open_media_input)
    std::string name;   // of its output files, told apart from the other inputs' (output_names.h)
    // With --max-duration: the clip the engine reads in the input's place, what the input's
    // own WAV header says of a file cut short, and whether the input was left out.
    std::optional<fs::path> clip;
    std::optional<std::string> truncation;
    bool left_out = false;
};

// The input opened, or nothing after saying why not: another user's link at its name now is
// left out with the listing's warning, as the listing leaves one out; anything else is an
// error, and sets `failed`.
std::optional<voxloom::UniqueFd> opened_or_told(const MediaInput& input, bool& failed) {
    OpenedInput opened = open_media_input(input);
    if (opened.distrusted_link) {
        warn_link_left_out(shown_name(input.path), *opened.distrusted_link);
        return std::nullopt;
    }
    if (!opened.fd) {
        print_error(shown_name(input.path) + ": " + opened.error);
        failed = true;
        return std::nullopt;
    }
    return std::move(opened.fd);
}

// The output folder, made now (with its parents), held open and probed: a run that cannot
// write fails before any transcription instead of after all of them, and every transcript
// goes into the folder looked at here, whatever is put at its name meanwhile. A folder that
// takes no new file (a 0555 folder of the user's) is held all the same, `takes_no_new_file`
// set: files of the user's own there are written in place (check_files_in_place).
voxloom::Result<voxloom::UniqueFd> hold_output_folder(const fs::path& folder, bool& takes_no_new_file) {
    takes_no_new_file = false;
    auto held = voxloom::files::hold_folder(folder);
    if (!held) return voxloom::make_error(held.error());
    auto probe = voxloom::files::create_temporary_beside(held.value().get(), ".voxl_write_probe", 0600);
    if (!probe) {
        if (::faccessat(held.value().get(), ".", W_OK, AT_EACCESS) != 0 && errno == EACCES) {
            takes_no_new_file = true;
            return held;
        }
        return voxloom::make_error("cannot write " + shown_name(folder) + ": " + probe.error());
    }
    voxloom::files::remove_temporary(held.value().get(), probe.value());
    return held;
}

// In a held folder that takes no new file, every file the run is to write must be there
// already as a file of the user's own it may write in place (write_atomic_at does so):
// a run that would fail at one fails now, naming it.
voxloom::Status check_files_in_place(int folder, const fs::path& shown, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        struct stat info {};
        const bool own = ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
                         info.st_uid == ::geteuid() && info.st_nlink == 1 &&
                         ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
        if (!own)
            return voxloom::make_error("cannot write " + shown_name(shown / name) + ": " + voxloom::os_error_text(EACCES) +
                                       " (the folder takes no new file)");
    }
    return {};
}

}  // namespace

struct TranscribeSession::State {
    std::optional<EngineHandle> engine;
    std::set<std::string> models_ready;
    std::string recognised_language;
};

TranscribeSession::TranscribeSession() : state_(std::make_unique<State>()) {}
TranscribeSession::~TranscribeSession() = default;

const std::string& TranscribeSession::recognised_language() const { return state_->recognised_language; }

namespace {

class TranscribeRun {
public:
    // Without a session the run has an engine of its own, ended with the run.
    TranscribeRun(TranscribeSettings settings, const GlobalOptions& globals, TranscribeSession::State* shared,
                  int output_dir_fd)
        : settings_(std::move(settings)), globals_(globals), output_dir_fd_(output_dir_fd),
          shared_(shared ? shared : &own_) {}

    int run(const std::vector<MediaInput>& inputs) {
        if (int code = preflight(); code != kExitSuccess) return code;

        if (!engine_ || engine_->exited()) {
            engine_.reset();
            auto engine = start_engine(EngineKind::Speech);
            if (!engine) {
                print_error(engine.error());
                return kExitFailure;
            }
            engine_.emplace(std::move(engine).value());
        }

        // Output names are settled before any work, from the inputs alone.
        const TranscriptOutputOptions outputs = output_options(inputs.size());
        std::vector<OutputTarget> targets;
        for (const MediaInput& input : inputs) targets.push_back({input.path, output_folder(input.path, outputs)});
        const std::vector<std::string> names = distinct_output_names(targets);
        std::vector<WorkItem> items;
        for (std::size_t i = 0; i < inputs.size(); ++i) items.push_back({inputs[i].path, inputs[i], names[i], std::nullopt, std::nullopt, false});
        if (output_takes_no_new_file_) {
            std::vector<std::string> files;
            for (const WorkItem& item : items)
                for (OutputFormat format : outputs.formats)
                    files.push_back(item.name + "." + std::string(output_format_info(format).extension));
            if (auto writable = check_files_in_place(output_dir_fd_, *settings_.output_dir, files); !writable) {
                print_error(writable.error());
                return kExitFailure;
            }
        }
        if (settings_.max_duration_s)
            if (int code = cut_clips(items); code != kExitSuccess) return code;

        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].left_out) continue;
            if (!globals_.quiet && items.size() > 1)
                eprint_line("[" + std::to_string(i + 1) + "/" + std::to_string(items.size()) + "] " +
                            shown_name(items[i].input));
            process(items[i], items.size());
        }
        return failed_ ? kExitFailure : kExitSuccess;
        // The clip folders and the engine go with this object, on every path.
    }

private:
    int preflight() {
        if (settings_.max_duration_s) {
            const auto ffmpeg = voxloom::find_ffmpeg();
            if (!ffmpeg) {
                print_error("--max-duration needs ffmpeg, and none was found");
                eprint_line("  install the ffmpeg package (sudo apt install ffmpeg), or drop --max-duration");
                return kExitDownloadRefused;
            }
            ffmpeg_ = ffmpeg->string();
        }
        if (settings_.output_dir && !globals_.json && output_dir_fd_ < 0) {
            auto held = hold_output_folder(*settings_.output_dir, output_takes_no_new_file_);
            if (!held) {
                print_error(held.error());
                return kExitFailure;
            }
            held_output_ = std::move(held).value();
            output_dir_fd_ = held_output_.get();
        }
        if (int code = gate(settings_.model, "transcription model '" + settings_.model + "'"); code != kExitSuccess)
            return code;
        if (settings_.diarize)
            for (const auto& model : kSpeakerModels)
                if (int code = gate(model.key, model.label); code != kExitSuccess) return code;
        return kExitSuccess;
    }

    // Every model key this run needs: the roads out of a models root the user cannot write
    // install them all.
    std::vector<std::string> run_keys() const {
        std::vector<std::string> keys = {settings_.model};
        if (settings_.diarize)
            for (const auto& model : kSpeakerModels) keys.emplace_back(model.key);
        return keys;
    }

    // The model gate, passed once per model in a session.
    int gate(const std::string& key, const std::string& label) {
        if (shared_->models_ready.count(key)) return kExitSuccess;
        const int code = ensure_model_installed(key, label, globals_, GateConsole::real(), run_keys());
        if (code == kExitSuccess) shared_->models_ready.insert(key);
        return code;
    }

    // The run's temporary folders, made at the first need.
    voxloom::Result<ClipFolders*> clip_folders() {
        if (!clips_) {
            auto temp = voxloom::folders::private_temp();
            if (!temp) return voxloom::make_error("cannot create temp dir: " + temp.error());
            clips_.emplace(temp.value(), ::getpid());
        }
        return &*clips_;
    }

    int cut_clips(std::vector<WorkItem>& items) {
        if (auto folders = clip_folders(); !folders) {
            print_error(folders.error());
            return kExitFailure;
        }
        for (WorkItem& item : items) {
            bool failed = false;
            const std::optional<voxloom::UniqueFd> opened = opened_or_told(item.source, failed);
            if (failed) return kExitFailure;
            if (!opened) {
                item.left_out = true;
                continue;
            }
            auto source = engine_file_path(opened->get());
            if (!source) {
                print_error(shown_name(item.input) + ": " + source.error());
                return kExitFailure;
            }
            item.truncation = wav_truncation(opened->get());
            auto clip = clips_->cut(item.input, source.value(), *settings_.max_duration_s, ffmpeg_);
            if (!clip) {
                print_error(clip.error());
                if (const auto hint = ocr_hint(item.input)) eprint_line(*hint);
                return kExitFailure;  // the clips made so far go with clips_, the engine with engine_
            }
            item.clip = clip.value();
        }
        if (!globals_.quiet) {
            const std::string seconds = std::to_string(*settings_.max_duration_s);
            if (console_language() == ConsoleLanguage::Chinese)
                eprint_line("voxl: --max-duration " + seconds + "s — 只处理每条的前 " + seconds +
                            " 秒（小样）。完整结果请去掉该参数。");
            else
                eprint_line("voxl: --max-duration " + seconds + "s — only the first " + seconds +
                            " seconds of each input (a sample). Drop the option for the full result.");
        }
        return kExitSuccess;
    }

    // A speech engine that ended by itself (a crash on one input) is started again, once
    // per crash, so that the inputs after it still get a working engine. When it cannot be
    // started again, the remaining inputs fail with that error without further attempts.
    bool ensure_engine() {
        if (!restart_error_.empty()) return false;
        if (!engine_->exited()) return true;
        if (!globals_.quiet) eprint_line("voxl: the speech engine has stopped; starting it again");
        drop_engine(*engine_);
        auto engine = start_engine(EngineKind::Speech);
        if (!engine) {
            restart_error_ = engine.error();
            return false;
        }
        engine_.reset();
        engine_.emplace(std::move(engine).value());
        return true;
    }

    // Whether the transcript of this input will be printed on the terminal that also shows
    // the progress line.
    bool transcript_on_progress_terminal(std::size_t input_count) const {
        const bool to_stdout = globals_.json || (!settings_.output_dir && settings_.formats.size() == 1 &&
                                                 input_count == 1);
        return to_stdout && ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1;
    }

    // `audio`: the open file the engine reads, the input or its clip.
    voxloom::Result<voxloom::Transcript> recognise(int audio, std::size_t input_count) {
        if (!ensure_engine()) return voxloom::make_error(restart_error_);
        auto file_path = engine_file_path(audio);
        if (!file_path) return voxloom::make_error(file_path.error());
        TranscribeJobOptions job;
        job.model = settings_.model;
        job.language = settings_.language;
        job.quiet = globals_.quiet;
        job.stream_text = !transcript_on_progress_terminal(input_count);
        auto transcript = transcribe_file(*engine_, file_path.value(), job);
        if (!transcript) return transcript;
        if (settings_.diarize) {
            auto turns = diarize_file(engine_->endpoint(), file_path.value());
            if (!turns) return voxloom::make_error("speaker separation failed: " + turns.error());
            transcript.value().segments = cut_at_speaker_changes(transcript.value().segments, turns.value());
            transcript.value().text =
                label_speakers(transcript.value().text, transcript.value().segments, turns.value());
            assign_speakers(transcript.value().segments, turns.value());
        }
        return transcript;
    }

    // After a failed input: whether the engine died with it. A live engine answers a ping
    // at once; one that does not is given a moment to finish dying (a crash closes the
    // connection a little before the process is gone).
    bool engine_died() {
        if (!restart_error_.empty()) return false;  // no engine of this run to ask
        if (engine_->exited()) return true;
        VoxlTimings quick = voxl_timings();
        quick.request_read_timeout_ms = std::min(quick.request_read_timeout_ms, quick.liveness_wait_ms);
        if (engine_request(*engine_, voxloom::Json{{"command", "ping"}}, quick)) return false;
        return engine_->exited_within(quick.liveness_wait_ms);
    }

    std::string with_hint(std::string error) const {
        if (settings_.max_duration_s && error.find("empty transcript") != std::string::npos)
            error += kShortSampleHint;
        return error;
    }

    void process(const WorkItem& item, std::size_t input_count) {
        // Opened here, once, for every read of this input; a clip is the run's own file.
        const std::optional<voxloom::UniqueFd> audio =
            opened_or_told(item.clip ? MediaInput{*item.clip, std::nullopt} : item.source, failed_);
        if (!audio) return;
        auto transcript = recognise(audio->get(), input_count);
        if (!transcript) {
            // An engine that died on this input leaves its last words in the tail.
            if (engine_died()) print_dead_engine_log_tail(engine_->stderr_tail());
            print_error(shown_name(item.input) + ": " + with_hint(transcript.error()));
            if (const auto hint = ocr_hint(item.input)) eprint_line(*hint);
            failed_ = true;
            return;
        }
        shared_->recognised_language = transcript.value().language;
        std::optional<std::string> translation;
        if (settings_.translate_to) {
            // From the language the text is in: the one recognised, not the one asked for.
            auto translated =
                translate_via_engine(transcript.value().text, transcript.value().language, *settings_.translate_to);
            if (translated) {
                translation = std::move(translated).value();
            } else {
                print_error("translation failed: " + translated.error());
                failed_ = true;
            }
        }
        if (voxloom::text::is_blank(transcript.value().text)) {
            // Nothing heard in a file cut short says little about the sound: say what is wrong.
            if (auto cut = item.clip ? item.truncation : wav_truncation(audio->get())) {
                print_error(shown_name(item.input) + " could not be fully decoded: " + *cut);
                failed_ = true;
                return;
            }
        }
        TranscriptDocument document{item.input, std::move(transcript).value(), std::move(translation), item.name};
        if (auto written = write_transcript_outputs(document, output_options(input_count)); !written) {
            print_error(with_hint(written.error()));
            failed_ = true;
        }
    }

    TranscriptOutputOptions output_options(std::size_t input_count) const {
        TranscriptOutputOptions outputs;
        outputs.formats = settings_.formats;
        outputs.output_dir = settings_.output_dir;
        if (settings_.output_dir) outputs.output_dir_fd = output_dir_fd_;
        outputs.quiet = globals_.quiet;
        outputs.json = globals_.json;
        outputs.input_count = input_count;
        return outputs;
    }

    TranscribeSettings settings_;
    GlobalOptions globals_;
    int output_dir_fd_;  // the output folder held by the caller or by held_output_, or -1
    voxloom::UniqueFd held_output_;
    bool output_takes_no_new_file_ = false;  // held_output_ is a folder the user may not write
    std::string ffmpeg_ = "ffmpeg";
    // Declared before the engine so that a run's own engine ends first, then the clips go.
    // A session's engine outlives the run; its jobs on these clips have ended by then.
    std::optional<ClipFolders> clips_;
    TranscribeSession::State own_;
    TranscribeSession::State* shared_;
    std::optional<EngineHandle>& engine_ = shared_->engine;
    std::string restart_error_;
    bool failed_ = false;
};

int run_transcribe(const std::vector<std::string>& args, const GlobalOptions& globals,
                   TranscribeSession::State* session, int output_dir_fd);

}  // namespace

int cmd_transcribe(const std::vector<std::string>& args, const GlobalOptions& globals) {
    return run_transcribe(args, globals, nullptr, -1);
}

int cmd_transcribe_in(TranscribeSession& session, const std::vector<std::string>& args, const GlobalOptions& globals,
                      int output_dir_fd) {
    return run_transcribe(args, globals, &session.state(), output_dir_fd);
}

namespace {

int run_transcribe(const std::vector<std::string>& args, const GlobalOptions& globals,
                   TranscribeSession::State* session, int output_dir_fd) {
    const auto start = start_command(args, transcribe_option_table(), [] { return transcribe_help_text(); });
    if (!start.args) return start.exit_code;
    const ParsedArgs& parsed = *start.args;
    if (parsed.positionals.empty()) {
        print_error("transcribe needs at least one audio/video file or a directory");
        eprint_line(kUsageLine);
        return kExitUsage;
    }

    auto inputs = collect_inputs(parsed.positionals);
    if (!inputs) {
        print_error(inputs.error());
        return kExitFailure;
    }
    if (inputs.value().empty()) {
        print_error("nothing to transcribe");
        return kExitFailure;
    }

    auto settings = transcribe_settings(parsed);
    if (!settings) {
        print_error(settings.error());
        return kExitUsage;
    }
    return TranscribeRun(std::move(settings).value(), globals, session, output_dir_fd).run(inputs.value());
}

}  // namespace
}  // namespace voxl
