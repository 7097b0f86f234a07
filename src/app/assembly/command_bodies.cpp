/*
 * Gathers the command bodies that each area of the app registers and merges them into one
 * name-to-body map, checked against the command table. area_command_bodies builds one list per
 * area. merge_bodies walks those lists in order and records a problem for each unknown or repeated
 * name instead of failing. all_command_bodies logs those problems and returns the map.
 */
#include "app/assembly/command_bodies.h"

#include "app/companions/companion_commands.h"
#include "app/core/command_table.h"
#include "app/core/core_commands.h"
#include "app/export/export_commands.h"
#include "app/intake/intake_commands.h"
#include "app/intake/picker_commands.h"
#include "app/models/model_commands.h"
#include "app/models/model_downloader_state.h"
#include "app/ocr/ocr_commands.h"
#include "app/online/online_commands.h"
#include "app/recognition/recognition_commands.h"
#include "app/support/support_commands.h"
#include "app/translation/cloud_commands.h"
#include "app/translation/translation_commands.h"
#include "app/updates/update_commands.h"
#include "common/logging.h"

namespace voxloom::app {

std::vector<CommandBodies> area_command_bodies() {
    return {core_command_bodies(), picker_command_bodies(), intake_command_bodies(),
            export_command_bodies(), recognition_command_bodies(), ocr_command_bodies(), online_command_bodies(),
            model_command_bodies(model_downloader_state()), translation_command_bodies(),
            cloud_command_bodies(), companion_command_bodies(), support_command_bodies(), update_command_bodies()};
}

// Areas are walked in the order area_command_bodies lists them. When two areas register one name,
// emplace leaves the map unchanged, so the earlier area's body stays.
MergedBodies merge_bodies(std::vector<CommandBodies> areas) {
    MergedBodies merged;
    for (CommandBodies& area : areas) {
        for (auto& [name, body] : area) {
            // A name missing from the table is only reported; its body never enters the map.
            if (!find_command(name)) {
                merged.problems.push_back("body `" + name + "` names no command of the table");
            } else if (!merged.bodies.emplace(name, std::move(body)).second) {
                merged.problems.push_back("body `" + name + "` is registered twice; the first is kept");
            }
        }
    }
    return merged;
}

CommandBodies all_command_bodies() {
    MergedBodies merged = merge_bodies(area_command_bodies());
    // A problem is logged, not thrown, so a bad registration still leaves every other body usable.
    for (const std::string& problem : merged.problems) log::error(log::kAppTarget, "[Voxloom] " + problem);
    return std::move(merged.bodies);
}

}  // namespace voxloom::app
