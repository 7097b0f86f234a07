#pragma once
// The bodies of the three picker commands: one media file, several files, one folder.
// They only ask the user (through the Host's dialogs, which block the calling thread)
// and answer the chosen paths; a cancelled dialog answers null or the empty list.
#include <vector>

#include "app/core/command_api.h"
#include "app/core/host.h"

namespace voxloom::app {

CommandBodies picker_command_bodies();

// The filters of the dialogs, in the order they are offered.
std::vector<FileFilter> media_file_filters();     // "Media Files"
std::vector<FileFilter> input_files_filters();    // "Media Files", "Images", "PDF"
std::vector<FileFilter> all_files_filters();      // "All Files"

}  // namespace voxloom::app
