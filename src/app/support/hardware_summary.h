#pragma once
// The hardware profile the speech engine caches (hw_cache.json), flattened for the page.
#include <filesystem>

#include "common/json.h"

namespace voxloom::app {

// hw_cache.json in com.voxloom.app of the local data folder (the private temporary
// folder when there is none).
std::filesystem::path hw_cache_path();

// {ok: false} without a profile; else {ok: true, cpu_name, cpu_cores, ram_gb, gpu_name,
// gpu_vram_mb, providers, has_dml, has_vulkan}, each the cached value or its default.
// The cache is read only as a regular file of at most 1 MiB.
Json hardware_summary_from(const std::filesystem::path& cache);
Json get_hardware_summary();

}  // namespace voxloom::app
