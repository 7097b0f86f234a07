// voxl models and doctor: sizes, the budget verdicts, the rm refusals, the doctor rows.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_env.h"
#include "voxl/models/doctor_command.h"
#include "voxl/models/models_command.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;

TEST(models_command, format_size_table) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    const Case cases[] = {{0, "0 B"},           {512, "512 B"},         {1023, "1023 B"},
                          {1024, "1.0 KB"},     {1536, "1.5 KB"},       {2200ULL << 20, "2.1 GB"},
                          {1610612736, "1.5 GB"}, {5ULL << 50, "5120.0 TB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(voxl::format_size(c.bytes), c.text);
    }
}

TEST(models_command, budget_verdicts) {
    const std::uint64_t mib = 1024 * 1024;
    // The peak is 1536 MiB: twice that is comfortable, one and a half times adequate.
    EXPECT_EQ(voxl::budget_verdict(3072 * mib), "  verdict          : comfortable");
    EXPECT_EQ(voxl::budget_verdict(2304 * mib), "  verdict          : adequate");
    EXPECT_EQ(voxl::budget_verdict(3072 * mib - 1), "  verdict          : adequate");
    EXPECT_EQ(voxl::budget_verdict(2304 * mib - 1),
              "  verdict          : tight — long recordings are decoded with fewer decoders, so more slowly");
}

TEST(models_command, rm_refusals) {
    vt::TempDir dir;
    const fs::path root = dir / "models";
    fs::create_directories(root / "asr/x");
    fs::create_directories(dir / "outside");
    fs::create_directory_symlink(dir / "outside", root / "sneaky");
    struct Case {
        fs::path folder;
        const char* refusal;  // nullptr: allowed
    };
    const Case cases[] = {
        {root / "asr/x", nullptr},
        {root, "it is the model root itself"},
        {root.string() + "/", "it is the model root itself"},
        {root / "asr/..", "it is the model root itself"},  // normalised first
        {root / "asr/../../outside", "outside the model root"},
        {"../models/asr/x", "climbs out"},                   // still climbs after normalising
        {dir / "outside", "outside the model root"},
        {root / "sneaky", "outside the model root"},  // a link inside the root that leads out
        {"/", "outside the model root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        const auto refusal = voxl::rm_refusal(root, c.folder);
        if (!c.refusal)
            EXPECT_FALSE(refusal.has_value()) << *refusal;
        else
            EXPECT_NE(refusal.value_or("").find(c.refusal), std::string::npos) << refusal.value_or("");
    }
}

TEST(doctor, rows_table) {
    vt::TempDir dir;
    const fs::path engine = dir / "engine";
    fs::create_directories(engine / "python_embedded");  // without its interpreter
    vt::write_file(engine / "model_downloader.py", "");
    const auto rows = voxl::doctor_checks(engine.string(), (dir / "missing-root").string());
    ASSERT_EQ(rows.size(), 5u);
    const struct {
        const char* check;
        bool ok;
        fs::path detail;
    } expected[] = {
        {"engine dir", false, engine},
        {"translation server", false, engine / "translation_server.py"},
        {"model downloader", true, engine / "model_downloader.py"},
        {"embedded python", false, engine / "python_embedded"},
        {"models root", false, dir / "missing-root"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].check);
        EXPECT_EQ(rows[i].check, expected[i].check);
        EXPECT_EQ(rows[i].ok, expected[i].ok);
        EXPECT_EQ(rows[i].detail, expected[i].detail.string());
    }
    EXPECT_EQ(voxl::doctor_row_line(rows[0]), "  FAIL engine dir           " + engine.string());
    EXPECT_EQ(voxl::doctor_row_line(rows[2]), "  OK   model downloader     " + (engine / "model_downloader.py").string());
    EXPECT_EQ(voxl::doctor_checks_json(rows)[0].dump(), R"({"check":"engine dir","detail":")" + engine.string() +
                                                            R"(","ok":false})");
}

}  // namespace
