/*
 * Looks up entries of kOutputFormats by name or by enum value, and lists their names in table
 * order.
 */
#include "voxl/output/output_format.h"

namespace voxl {

std::optional<OutputFormat> output_format_named(std::string_view name) {
    for (const OutputFormatInfo& info : kOutputFormats)
        if (info.name == name) return info.format;
    return std::nullopt;
}

const OutputFormatInfo& output_format_info(OutputFormat format) {
    for (const OutputFormatInfo& info : kOutputFormats)
        if (info.format == format) return info;
    // The first entry (Text) is returned if a value is missing from the table.
    return kOutputFormats[0];
}

std::string supported_output_formats() {
    std::string names;
    for (const OutputFormatInfo& info : kOutputFormats) {
        // A separator is added only before the second and later names.
        if (!names.empty()) names += ", ";
        names += info.name;
    }
    return names;
}

}  // namespace voxl
