// voxl's output writers on any engine reply: the input is read as the reply's JSON (its
// `text` and `segments`). None of them crashes on any segment values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/json.h"
#include "common/transcript.h"
#include "voxl/output/subtitle_writers.h"
#include "voxl/output/transcript_writers.h"

using namespace voxloom;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reply = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply) return 0;
    voxl::TranscriptDocument document;
    document.input = "fuzz.wav";
    document.transcript.text = json::string_member(*reply, "text").value_or("");
    if (reply->is_object() && reply->contains("segments"))
        document.transcript.segments = segments_from_json(reply->at("segments"));
    if (auto translation = json::string_member(*reply, "translation")) document.translation = *translation;

    (void)voxl::write_srt(document.transcript.segments, document.transcript.text);
    (void)voxl::write_vtt(document.transcript.segments, document.transcript.text);
    (void)voxl::write_transcript_json(document);
    (void)voxl::write_markdown("fuzz", document.transcript.text);
    (void)voxl::write_console_text(document.transcript.text, document.translation);
    return 0;
}
