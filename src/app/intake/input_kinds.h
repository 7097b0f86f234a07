#pragma once
// What each road of the program takes, by extension in lower case without the dot:
// transcription takes audio and video, text recognition takes images and PDF. The Open
// dialog's filters and the folder expansion offer these and nothing else, so that every
// file they offer is one that a road takes.
#include <array>
#include <string_view>

namespace voxloom::app {

// Audio and video for transcription.
inline constexpr std::array<std::string_view, 18> kMediaExtensions = {
    "mp3", "wav", "m4a", "aac", "ogg", "wma", "flac", "opus", "ts",
    "mp4", "mkv", "mov", "avi", "m4v", "3gp", "wmv", "flv", "webm"};

// The Open dialog's "Media Files" filter: the common ones of kMediaExtensions.
inline constexpr std::array<std::string_view, 14> kMediaDialogExtensions = {
    "mp3", "wav", "m4a", "ogg", "flac", "aac", "wma", "mp4", "avi", "mkv", "mov", "wmv", "flv", "webm"};

// Images and documents for text recognition.
inline constexpr std::array<std::string_view, 8> kRecognitionImageExtensions = {
    "png", "jpg", "jpeg", "bmp", "webp", "tif", "tiff", "gif"};
inline constexpr std::string_view kRecognitionDocumentExtension = "pdf";

}  // namespace voxloom::app
