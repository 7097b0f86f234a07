// The grab manifest reader on any line: it never crashes, and a record it accepts is
// written back as a line that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "voxl/grab/grab_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const auto record = voxl::read_grab_record(input.substr(start, end - start));
        if (record) {
            const std::string line = voxl::grab_record_line(record.value());
            const auto again = voxl::read_grab_record(line);
            if (!again || voxl::grab_record_line(again.value()) != line) std::abort();
        }
        start = end + 1;
    }
    return 0;
}
