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
// pocketsphinx's English model; segmentation, wespeaker and plda are the parameter files
// the speaker labelling reads (it uses no trained weights), and speaker and vad are
// fallback keys whose files hold no parameters and are read by nothing.
inline constexpr ModelCatalogEntry MODEL_CATALOG[] = {
    {"x_asr_zh_en", "English speech model (pocketsphinx en-us; main transcription model)", true},
    {"x_asr_zh_en_160ms", "English speech model, kept apart for the microphone", true},
    {"segmentation", "Speaker-label parameters: speech, pauses and turns"},
    {"wespeaker", "Speaker-label parameters: voice features (MFCC, pitch)"},
    {"plda", "Speaker-label parameters: grouping into speakers"},
    {"speaker", "Fallback key, unused: holds no parameters"},
    {"vad", "Fallback key, unused: holds no parameters"},
};

inline constexpr bool is_speech_model(std::string_view key) {
    for (const ModelCatalogEntry& entry : MODEL_CATALOG)
        if (entry.key == key) return entry.speech;
    return false;
}

}  // namespace voxl
