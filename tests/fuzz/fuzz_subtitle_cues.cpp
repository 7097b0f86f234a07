// The subtitle cue parser on any text: it never crashes, every cue it gives has text, the
// rolling-caption fold keeps to those cues, and they can be written as SRT.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "voxl/grab/subtitle_cues.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto cues = voxl::parse_cues(input);
    for (const auto& cue : cues)
        if (cue.text.empty()) std::abort();
    const auto merged = voxl::merge_rolling_cues(cues);
    if (merged.size() > cues.size()) std::abort();
    (void)voxl::cues_to_srt(merged);
    (void)voxl::parse_cue_time(input);
    (void)voxl::clean_cue_text(input);
    return 0;
}
