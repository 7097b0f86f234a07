#include "voxl/models/doctor_command.h"

#include <filesystem>
#include <system_error>

#include "common/config.h"
#include "common/engine_paths.h"
#include "common/text.h"
#include "voxl/console/command_args.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"
#include "voxl/models/model_catalog.h"
#include "voxl/models/model_downloader.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

constexpr OptionSpec kOptions[] = {{"help", "", "Show this help"}};

std::string help_text() {
    return "voxl doctor — check the installation and the state of every model\n"
           "\n"
           "USAGE\n"
           "  voxl doctor [--json]\n"
           "\n"
           "Shows whether the engine folder holds the scripts the other commands start, the\n"
           "programs they need, the models root, and which models are installed. Changes nothing.\n"
           "Exit code 1 when an installation row fails (0 with --json, which prints the rows only).\n";
}

bool path_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::status(path, ec));
}

std::string text_of(const fs::path& path) { return voxloom::text::to_valid_utf8(path.string()); }

std::string padded(std::string_view text, std::size_t width) {
    std::string out(text);
    const std::size_t chars = voxloom::text::char_count(text);
    if (chars < width) out.append(width - chars, ' ');
    return out;
}

std::string model_line(const ModelCatalogEntry& entry) {
    const std::string key(entry.key);
    auto check = check_model(key);
    if (!check) return "    ERR   " + padded(key, 22) + " " + check.error();
    if (check.value().installed) return "    OK    " + padded(key, 22) + " " + std::string(entry.description);
    return "    --    " + padded(key, 22) + " " + std::string(entry.description) + " (" +
           std::to_string(check.value().missing.size()) + " missing)";
}

}  // namespace

std::vector<DoctorCheck> doctor_checks(const std::string& engine_folder, const std::string& models_root) {
    const fs::path engine(engine_folder);
    const fs::path python_folder = engine / "python_embedded";
    return {
        {"engine dir", path_exists(engine / "engine_server.py"), text_of(engine)},
        {"translation server", path_exists(engine / "translation_server.py"), text_of(engine / "translation_server.py")},
        {"model downloader", path_exists(engine / "model_downloader.py"), text_of(engine / "model_downloader.py")},
        {"embedded python", path_exists(voxloom::engine::embedded_python(engine)), text_of(python_folder)},
        {"models root", path_exists(fs::path(models_root)), models_root},
    };
}

voxloom::OrderedJson doctor_checks_json(const std::vector<DoctorCheck>& rows) {
    voxloom::OrderedJson list = voxloom::OrderedJson::array();
    for (const DoctorCheck& row : rows) {
        voxloom::OrderedJson item;
        item["check"] = row.check;
        item["detail"] = row.detail;
        item["ok"] = row.ok;
        list.push_back(std::move(item));
    }
    return list;
}

std::string doctor_row_line(const DoctorCheck& row) {
    return std::string("  ") + (row.ok ? "OK  " : "FAIL") + " " + padded(row.check, 20) + " " + row.detail;
}

int cmd_doctor(const std::vector<std::string>& args, const GlobalOptions& globals) {
    // Other words are ignored, but "--help" or "-h" shows the help rather than running the checks.
    if (const auto parsed = parse_command_args(args, kOptions); parsed && wants_help(parsed.value())) {
        print_stdout(help_text());
        return kExitSuccess;
    }
    const std::string root = text_of(voxloom::config::models_root());
    const std::vector<DoctorCheck> rows = doctor_checks(text_of(voxloom::engine::engine_dir()), root);
    if (globals.json) {
        print_stdout(doctor_checks_json(rows).dump(2) + "\n");
        return kExitSuccess;
    }
    print_stdout("Voxloom doctor\n");
    bool all_ok = true;
    for (const DoctorCheck& row : rows) {
        print_stdout(doctor_row_line(row) + "\n");
        all_ok = all_ok && row.ok;
    }
    print_stdout("\n  installed models:\n");
    for (const ModelCatalogEntry& entry : MODEL_CATALOG) print_stdout(model_line(entry) + "\n");
    return all_ok ? kExitSuccess : kExitFailure;
}

}  // namespace voxl
