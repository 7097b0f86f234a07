// voxl models and doctor: sizes, the budget verdicts, the rm refusals, the doctor rows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_env.h"
#include "common/tool_locators.h"
#include "voxl/models/doctor_command.h"
#include "voxl/models/models_command.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;

// The rows pin the unit edges of format_size. Below 1024 the count prints whole with "B", and from
// 1024 up it prints with one decimal. TB is the largest unit, so 5 << 50 bytes shows as 5120.0 TB.
// Worked: 2200 << 20 bytes is 2200 MiB, and 2200 / 1024 ≈ 2.148 shows as 2.1 GB. 1610612736 is
// exactly 1.5 × 2^30, so it shows as 1.5 GB.
TEST(models_command, format_size_table) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    const Case cases[] = {{0, "0 B"},           {512, "512 B"},         {1023, "1023 B"},
                          {1024, "1.0 KB"},     {1536, "1.5 KB"},       {2200ULL << 20, "2.1 GB"},
                          {1610612736, "1.5 GB"}, {5ULL << 50, "5120.0 TB"}};
    for (const Case& c : cases) {
        // The byte count goes into the trace so that a failing row names its input.
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(voxl::format_size(c.bytes), c.text);
    }
}

TEST(models_command, budget_verdicts) {
    const std::uint64_t mib = 1024 * 1024;
    // The peak is 1536 MiB: twice that is comfortable, one and a half times adequate.
    EXPECT_EQ(voxl::budget_verdict(3072 * mib), "  verdict          : comfortable");
    // 2304 MiB is 1.5 × 1536, the lowest adequate budget. The minus-one rows show that both bounds
    // are inclusive and exact to the byte: 3072 MiB − 1 drops to adequate, and 2304 MiB − 1 drops
    // to tight.
    EXPECT_EQ(voxl::budget_verdict(2304 * mib), "  verdict          : adequate");
    EXPECT_EQ(voxl::budget_verdict(3072 * mib - 1), "  verdict          : adequate");
    EXPECT_EQ(voxl::budget_verdict(2304 * mib - 1),
              "  verdict          : tight — long recordings are decoded with fewer decoders, so more slowly");
}

// The tree holds one allowed folder (asr/x) and a sibling folder outside the root. It also holds a
// directory link, root/sneaky, that points at the sibling. The cases then cover plain paths, a
// trailing slash, ".." segments, a relative path and a link that resolves outside.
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
        // The check looks only at whether a refusal is present and at a key phrase inside it, so
        // the wording around each phrase can change.
        const auto refusal = voxl::rm_refusal(root, c.folder);
        // The message streamed after EXPECT_FALSE is built only when the check fails, which is
        // when a refusal exists. Dereferencing it there never touches an empty optional.
        if (!c.refusal)
            EXPECT_FALSE(refusal.has_value()) << *refusal;
        else
            EXPECT_NE(refusal.value_or("").find(c.refusal), std::string::npos) << refusal.value_or("");
    }
}

// doctor_checks gets an engine folder holding only model_downloader.py and a models root that does
// not exist. It returns six rows in a fixed order, and the loop compares them by index. The ffmpeg
// row expects whatever find_ffmpeg reports and expects it to pass, so this test needs ffmpeg on
// the machine that runs it.
TEST(doctor, rows_table) {
    vt::TempDir dir;
    const fs::path engine = dir / "engine";
    vt::write_file(engine / "model_downloader.py", "");
    const auto rows = voxl::doctor_checks(engine.string(), (dir / "missing-root").string());
    ASSERT_EQ(rows.size(), 6u);
    const struct {
        const char* check;
        bool ok;
        std::string detail;
    } expected[] = {
        {"engine dir", false, engine.string()},
        {"translation server", false, (engine / "translation_server.py").string()},
        {"model downloader", true, (engine / "model_downloader.py").string()},
        {"engine python", false, "/usr/bin/python3: gave no answer to the module check"},  // no check script here
        {"ffmpeg", true, voxloom::find_ffmpeg().value_or("").string()},
        {"models root", true, (dir / "missing-root").string() + " (not made yet: the first model download makes it)"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].check);
        EXPECT_EQ(rows[i].check, expected[i].check);
        EXPECT_EQ(rows[i].ok, expected[i].ok);
        EXPECT_EQ(rows[i].detail, expected[i].detail);
    }
    // Worked: doctor_row_line prints two spaces, a four-wide status ("FAIL" or "OK  ") and the
    // check name padded to 21 columns. "engine dir" (10 characters) gets 11 spaces, and "model
    // downloader" (16 characters) gets 5.
    EXPECT_EQ(voxl::doctor_row_line(rows[0]), "  FAIL engine dir           " + engine.string());
    EXPECT_EQ(voxl::doctor_row_line(rows[2]), "  OK   model downloader     " + (engine / "model_downloader.py").string());
    // The expected dump has its keys in sorted order (check, detail, ok), not in the row's field
    // order.
    EXPECT_EQ(voxl::doctor_checks_json(rows)[0].dump(), R"({"check":"engine dir","detail":")" + engine.string() +
                                                            R"(","ok":false})");
}

// The engine's Python row as the interpreter answers the module check; the models root row
// for a root that exists, one to be made and one that cannot be; the ffmpeg row with and
// without one.
TEST(doctor, engine_python_and_ffmpeg_rows) {
    vt::TempDir dir;
    const fs::path engine = dir / "engine";
    const fs::path python = engine / "python_embedded/bin/python3";
    struct Case {
        const char* name;
        const char* script;
        bool ok;
        std::string detail;
    };
    // missing makes the row fail and appends ": cannot import a, b". missing_for_export keeps ok
    // true and adds the parenthesised export note. When both are present, the export note follows
    // the import list. Output that is not the JSON answer gives "gave no answer".
    const Case cases[] = {
        {"nothing missing", "echo '{\"python\": \"p\", \"missing\": []}'", true, python.string()},
        {"modules missing", "echo '{\"python\": \"p\", \"missing\": [\"numpy\", \"pocketsphinx\"]}'; exit 1",
         false, python.string() + ": cannot import numpy, pocketsphinx"},
        {"export modules missing",
         "echo '{\"python\": \"p\", \"missing\": [], \"missing_for_export\": [\"docx\", \"reportlab\"]}'", true,
         python.string() + " (DOCX/PDF export only: cannot import docx, reportlab)"},
        {"both missing",
         "echo '{\"python\": \"p\", \"missing\": [\"scipy\"], \"missing_for_export\": [\"docx\"]}'; exit 1", false,
         python.string() + ": cannot import scipy (DOCX/PDF export only: cannot import docx)"},
        {"no answer", "echo oops; exit 1", false, python.string() + ": gave no answer to the module check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the fake interpreter at python_embedded/bin/python3 as a shell script
        // that prints the case's answer and sets its exit status. The chmod that follows makes it
        // runnable.
        vt::write_file(python, std::string("#!/bin/sh\n") + c.script + "\n");
        ::chmod(python.c_str(), 0755);
        const voxl::DoctorCheck row = voxl::engine_python_check(engine);
        EXPECT_EQ(row.check, "engine python");
        EXPECT_EQ(row.ok, c.ok);
        EXPECT_EQ(row.detail, c.detail);
    }
    // A plain file cannot hold a folder, so a root under a-file can never be made. That gives the
    // third, failing root case.
    vt::write_file(dir / "a-file", "");
    const struct {
        fs::path root;
        bool ok;
        std::string detail;
    } roots[] = {
        {dir.path(), true, dir.path().string()},
        {dir / "new/deeper", true, (dir / "new/deeper").string() + " (not made yet: the first model download makes it)"},
        {dir / "a-file/models", false, (dir / "a-file/models").string() + " (missing, and cannot be made)"},
    };
    for (const auto& r : roots) {
        SCOPED_TRACE(r.root.string());
        // An existing root reports its bare path. A missing root that could be made still passes,
        // with the "not made yet" note. Only a root that cannot be made fails.
        const voxl::DoctorCheck row = voxl::models_root_check(r.root);
        EXPECT_EQ(row.ok, r.ok);
        EXPECT_EQ(row.detail, r.detail);
    }

    // ffmpeg_check only reports the path it is given. The found case passes a path the test never
    // creates, and a nullopt gives a failing row that mentions "not found".
    const voxl::DoctorCheck missing = voxl::ffmpeg_check(std::nullopt);
    EXPECT_EQ(missing.check, "ffmpeg");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.detail.find("not found"), std::string::npos);
    const voxl::DoctorCheck found = voxl::ffmpeg_check(fs::path("/opt/x/ffmpeg"));
    EXPECT_TRUE(found.ok);
    EXPECT_EQ(found.detail, "/opt/x/ffmpeg");
}

}  // namespace
