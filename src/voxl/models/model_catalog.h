#pragma once
// The model keys voxl works with, in the order of every listing. Which files make up a
// model, their sizes and where they come from are the model downloader script's business.
#include <string_view>

namespace voxl {

struct ModelCatalogEntry {
    std::string_view key;
    std::string_view description;
};

inline constexpr ModelCatalogEntry MODEL_CATALOG[] = {
    {"x_asr_zh_en", "X-ASR ZH-EN (main transcription model)"},
    {"x_asr_zh_en_160ms", "X-ASR low-latency (microphone only)"},
    {"segmentation", "Powerset speech segmentation"},
    {"wespeaker", "Speaker embedding (WeSpeaker ResNet34-LM)"},
    {"plda", "PLDA transform for VBx clustering"},
    {"speaker", "Legacy speaker embedding (fallback only)"},
    {"vad", "Voice activity detection (fallback only)"},
};

}  // namespace voxl
