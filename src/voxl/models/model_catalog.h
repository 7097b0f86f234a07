#pragma once
// The model keys voxl works with, in the order of every listing. Which files make up a
// model, their sizes and where they come from are the model downloader script's business.
#include <string_view>

namespace voxl {

struct ModelCatalogEntry {
    std::string_view key;
    std::string_view description;
    // A speech model: one a transcription can be asked to run with.
    bool speech = false;
};

// The descriptions say what each key holds in this build: the speech model is
// pocketsphinx's English model, and the speaker labelling's keys are parameter files (the
// labelling uses no trained weights).
inline constexpr ModelCatalogEntry MODEL_CATALOG[] = {
    {"x_asr_zh_en", "English speech model (pocketsphinx en-us; main transcription model)", true},
    {"x_asr_zh_en_160ms", "English speech model, kept apart for the microphone", true},
    {"segmentation", "Speech/pause and turn parameters of the speaker labels"},
    {"wespeaker", "Speaker-feature (MFCC) parameters of the speaker labels"},
    {"plda", "Clustering parameters of the speaker labels"},
    {"speaker", "Fallback speaker-feature parameters of the speaker labels"},
    {"vad", "Voice-activity parameters of the speaker labels"},
};

inline constexpr bool is_speech_model(std::string_view key) {
    for (const ModelCatalogEntry& entry : MODEL_CATALOG)
        if (entry.key == key) return entry.speech;
    return false;
}

}  // namespace voxl
