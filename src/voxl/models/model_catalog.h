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
}#// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}/// The descriptions say what each key holds in this build: the speech model is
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
}/// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}T// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}k// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}y// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}v// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}x// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}w// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}k// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}w// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}f// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}v// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}y// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
}.// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}W// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}f// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}k// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}u// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}/// The descriptions say what each key holds in this build: the speech model is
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
}/// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}z// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}w// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}y// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}f// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}w// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}'// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}b// The descriptions say what each key holds in this build: the speech model is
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
}u// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}.// The descriptions say what each key holds in this build: the speech model is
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
}#// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}u// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}<// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
}_// The descriptions say what each key holds in this build: the speech model is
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
}v// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}w// The descriptions say what each key holds in this build: the speech model is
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
}>// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}v// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}x// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}{// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}u// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}M// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}C// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
}E// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}y// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}{// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}:// The descriptions say what each key holds in this build: the speech model is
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
}:// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
}_// The descriptions say what each key holds in this build: the speech model is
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
}v// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}w// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}k// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}y// The descriptions say what each key holds in this build: the speech model is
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
};// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}:// The descriptions say what each key holds in this build: the speech model is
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
}:// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
}_// The descriptions say what each key holds in this build: the speech model is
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
}v// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}w// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
};// The descriptions say what each key holds in this build: the speech model is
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
}}// The descriptions say what each key holds in this build: the speech model is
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
};// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}x// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}M// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}C// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
}E// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}y// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}M// The descriptions say what each key holds in this build: the speech model is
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
}O// The descriptions say what each key holds in this build: the speech model is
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
}D// The descriptions say what each key holds in this build: the speech model is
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
}E// The descriptions say what each key holds in this build: the speech model is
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
}L// The descriptions say what each key holds in this build: the speech model is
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
}_// The descriptions say what each key holds in this build: the speech model is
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
}C// The descriptions say what each key holds in this build: the speech model is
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
}A// The descriptions say what each key holds in this build: the speech model is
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
}T// The descriptions say what each key holds in this build: the speech model is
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
}A// The descriptions say what each key holds in this build: the speech model is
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
}L// The descriptions say what each key holds in this build: the speech model is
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
}O// The descriptions say what each key holds in this build: the speech model is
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
}G// The descriptions say what each key holds in this build: the speech model is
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
}[// The descriptions say what each key holds in this build: the speech model is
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
}]// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}=// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}{// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}{// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}x// The descriptions say what each key holds in this build: the speech model is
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
}_// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}_// The descriptions say what each key holds in this build: the speech model is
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
}z// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
}_// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}X// The descriptions say what each key holds in this build: the speech model is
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
}-// The descriptions say what each key holds in this build: the speech model is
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
}A// The descriptions say what each key holds in this build: the speech model is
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
}S// The descriptions say what each key holds in this build: the speech model is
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
}R// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}Z// The descriptions say what each key holds in this build: the speech model is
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
}H// The descriptions say what each key holds in this build: the speech model is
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
}-// The descriptions say what each key holds in this build: the speech model is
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
}E// The descriptions say what each key holds in this build: the speech model is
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
}N// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}(// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
})// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}}// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}{// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}x// The descriptions say what each key holds in this build: the speech model is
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
}_// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}_// The descriptions say what each key holds in this build: the speech model is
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
}z// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
}_// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}_// The descriptions say what each key holds in this build: the speech model is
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
}1// The descriptions say what each key holds in this build: the speech model is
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
}6// The descriptions say what each key holds in this build: the speech model is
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
}0// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}X// The descriptions say what each key holds in this build: the speech model is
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
}-// The descriptions say what each key holds in this build: the speech model is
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
}A// The descriptions say what each key holds in this build: the speech model is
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
}S// The descriptions say what each key holds in this build: the speech model is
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
}R// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}w// The descriptions say what each key holds in this build: the speech model is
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
}-// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}y// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}(// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}y// The descriptions say what each key holds in this build: the speech model is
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
})// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}}// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}{// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}P// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}w// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}h// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}}// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}{// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}w// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}k// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}S// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}k// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}b// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}(// The descriptions say what each key holds in this build: the speech model is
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
}W// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}S// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}k// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}R// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}N// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}3// The descriptions say what each key holds in this build: the speech model is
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
}4// The descriptions say what each key holds in this build: the speech model is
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
}-// The descriptions say what each key holds in this build: the speech model is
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
}L// The descriptions say what each key holds in this build: the speech model is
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
}M// The descriptions say what each key holds in this build: the speech model is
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
})// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}}// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}{// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}P// The descriptions say what each key holds in this build: the speech model is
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
}L// The descriptions say what each key holds in this build: the speech model is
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
}D// The descriptions say what each key holds in this build: the speech model is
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
}A// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}f// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}f// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}V// The descriptions say what each key holds in this build: the speech model is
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
}B// The descriptions say what each key holds in this build: the speech model is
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
}x// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}u// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}}// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}{// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}k// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}L// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}y// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}k// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}r// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}b// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}g// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}(// The descriptions say what each key holds in this build: the speech model is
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
}f// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}b// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}k// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}y// The descriptions say what each key holds in this build: the speech model is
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
})// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}}// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}{// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}v// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}V// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}v// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}y// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}d// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}t// The descriptions say what each key holds in this build: the speech model is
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
}i// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}(// The descriptions say what each key holds in this build: the speech model is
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
}f// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}b// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}k// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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
}y// The descriptions say what each key holds in this build: the speech model is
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
})// The descriptions say what each key holds in this build: the speech model is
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
}"// The descriptions say what each key holds in this build: the speech model is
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
}}// The descriptions say what each key holds in this build: the speech model is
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
},// The descriptions say what each key holds in this build: the speech model is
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
}}// The descriptions say what each key holds in this build: the speech model is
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
};// The descriptions say what each key holds in this build: the speech model is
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
}}// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}/// The descriptions say what each key holds in this build: the speech model is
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
}/// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}n// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}m// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
}s// The descriptions say what each key holds in this build: the speech model is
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
}p// The descriptions say what each key holds in this build: the speech model is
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
}a// The descriptions say what each key holds in this build: the speech model is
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
}c// The descriptions say what each key holds in this build: the speech model is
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
}e// The descriptions say what each key holds in this build: the speech model is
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
} // The descriptions say what each key holds in this build: the speech model is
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
}v// The descriptions say what each key holds in this build: the speech model is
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
}o// The descriptions say what each key holds in this build: the speech model is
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
}x// The descriptions say what each key holds in this build: the speech model is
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
}l// The descriptions say what each key holds in this build: the speech model is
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