// The front door of voxl: global flags, the option parser, the command table, the usage
// text. (The built program itself is run by tests/integration/voxl_cli_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/version.h"
#include "voxl/cli/command_table.h"
#include "voxl/cli/usage.h"
#include "voxl/console/command_args.h"
#include "voxl/console/global_options.h"
#include "support/test_env.h"

namespace {

using Words = std::vector<std::string>;

// Brackets keep empty words and spaces visible in the trace; {"a", ""} becomes "[a][]".
std::string joined(const Words& words) {
    std::string text;
    for (const auto& w : words) text += "[" + w + "]";
    return text;
}

// The cases show that -y/--yes, -q/--quiet, --offline and --json are each removed from any
// position, and all other words keep their order.
TEST(global_flags, are_taken_out_wherever_they_stand) {
    struct Case {
        Words args;
        Words words;
        voxl::GlobalOptions globals;
    };
    const Case cases[] = {
        {{"-y", "transcribe", "a.mp3", "--offline"}, {"transcribe", "a.mp3"}, {.offline = true, .yes = true}},
        {{"translate", "notes.txt", "-o", "-q"}, {"translate", "notes.txt", "-o"}, {.quiet = true}},
        {{"--json", "--quiet", "models", "--yes", "list"}, {"models", "list"}, {.yes = true, .quiet = true, .json = true}},
        // Only whole words count.
        {{"--yes=1", "doctor", "-qy", "--quiet=1", "--JSON"}, {"--yes=1", "doctor", "-qy", "--quiet=1", "--JSON"}, {}},
        // Repeats change nothing further.
        {{"-q", "-q", "--quiet"}, {}, {.quiet = true}},
    };
    for (const Case& c : cases) {
        // The trace prints the input words, so a failing case can be told apart from the others in
        // the loop.
        SCOPED_TRACE(joined(c.args));
        const voxl::CommandLine line = voxl::take_global_flags(c.args);
        EXPECT_EQ(line.words, c.words);
        // Each of the four fields is compared on its own, so a failure names the field that
        // differs.
        EXPECT_EQ(line.globals.offline, c.globals.offline);
        EXPECT_EQ(line.globals.yes, c.globals.yes);
        EXPECT_EQ(line.globals.quiet, c.globals.quiet);
        EXPECT_EQ(line.globals.json, c.globals.json);
    }
}

TEST(option_parser, value_forms_flags_and_positionals) {
    // Only these long names take values. The short forms -o, -f and -l resolve to them, while -m
    // resolves to "model", which is not listed and so becomes a flag.
    const Words value_options = {"output", "to", "format", "language"};
    struct Case {
        Words args;
        Words positionals;
        // Options are kept as ordered pairs, so repeats survive; "--to=de --to fr" yields both, in
        // that order.
        std::vector<std::pair<std::string, std::string>> options;
        // Flags are held in a set, so their order and any repeats are not compared.
        std::set<std::string> flags;
    };
    const Case cases[] = {
        {{"--to=de", "--to", "fr"}, {}, {{"to", "de"}, {"to", "fr"}}, {}},
        {{"--to="}, {}, {{"to", ""}}, {}},
        {{"--output=a=b"}, {}, {{"output", "a=b"}}, {}},
        // The next word is the value whatever it looks like.
        {{"--output", "-x", "-o", "--to"}, {}, {{"output", "-x"}, {"output", "--to"}}, {}},
        {{"-f", "srt", "-l", "en", "in.mp3"}, {"in.mp3"}, {{"format", "srt"}, {"language", "en"}}, {}},
        // -m for a command without a "model" value option: a flag, and x stays a positional.
        {{"-m", "x"}, {"x"}, {}, {"model"}},
        // A flag drops an inline value.
        {{"--diarize=yes", "--help"}, {}, {}, {"diarize", "help"}},
        // "--" is the empty flag, no end of options.
        {{"--", "--to", "en"}, {}, {{"to", "en"}}, {""}},
        {{"-", "-abc", "plain", "--offline-ish"}, {"-", "-abc", "plain"}, {}, {"offline-ish"}},
        // Multi-byte letters after "-" are no short forms: positional.
        {{"-é"}, {"-é"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const auto parsed = voxl::parse_command_args(c.args, value_options);
        // ASSERT ends this case before value() is read from a failed result, and it prints the
        // parser's message.
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(parsed.value().positionals, c.positionals);
        EXPECT_EQ(parsed.value().options, c.options);
        EXPECT_EQ(parsed.value().flags, c.flags);
    }
}

// Where several words are bad, only the first is reported; in {"-x", "-o"}, -x is named, not the
// -o that lacks a value.
TEST(option_parser, reports_the_first_bad_word) {
    const Words value_options = {"output", "to"};
    struct Case {
        Words args;
        std::string error;
    };
    const Case cases[] = {
        {{"notes.txt", "-o"}, "option -o requires a value"},
        {{"--to"}, "option --to requires a value"},
        {{"-k"}, "unknown option '-k'"},
        // "-h" is no short form after a command word.
        {{"notes.txt", "-h"}, "unknown option '-h'"},
        {{"-x", "-o"}, "unknown option '-x'"},
        {{"-o", "a", "-1"}, "unknown option '-1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const auto parsed = voxl::parse_command_args(c.args, value_options);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error(), c.error);
    }
}

TEST(option_parser, global_flag_taken_out_leaves_an_option_without_value) {
    // translate notes.txt -o -q: -q is the global quiet flag, so -o has no value.
    const voxl::CommandLine line = voxl::take_global_flags({"translate", "notes.txt", "-o", "-q"});
    // Dropping the command word leaves {"notes.txt", "-o"}, because -q was already taken out as a
    // global flag.
    const Words rest(line.words.begin() + 1, line.words.end());
    const auto parsed = voxl::parse_command_args(rest, Words{"output", "to", "from"});
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), "option -o requires a value");
    EXPECT_TRUE(line.globals.quiet);
}

TEST(option_parser, table_gives_value_options_and_lookups_take_the_last) {
    // Each row holds a name, a value name and a help text. A row with an empty value name is a
    // flag, and a newline in the help starts a continuation line.
    constexpr voxl::OptionSpec kTable[] = {
        {"output", "dir", "Write one file per input into <dir>"},
        {"format", "fmt", "Output format\nRepeat to write several formats at once"},
        {"diarize", "", "Label who said what"},
        {"help", "", "Show this help"},
    };
    // Trace: -f srt and --format=json,vtt both add to format; -o x and then --output y both add to
    // output; --help=1 becomes the flag help, with its value dropped.
    const auto parsed = voxl::parse_command_args(
        {"a.mp3", "-f", "srt", "--diarize", "--format=json,vtt", "-o", "x", "--output", "y", "--help=1"}, kTable);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    // option_value gives the last value given, so "y" wins over "x".
    EXPECT_EQ(voxl::option_value(parsed.value(), "output"), "y");
    // option_values keeps every value in order and does not split at the comma.
    EXPECT_EQ(voxl::option_values(parsed.value(), "format"), (Words{"srt", "json,vtt"}));
    EXPECT_EQ(voxl::option_value(parsed.value(), "model"), std::nullopt);
    EXPECT_TRUE(voxl::has_flag(parsed.value(), "diarize"));
    // wants_help is true because --help=1 counted as the help flag.
    EXPECT_TRUE(voxl::wants_help(parsed.value()));
    EXPECT_EQ(parsed.value().positionals, Words{"a.mp3"});

    // A flag in the table takes no value: the word after it stays a positional.
    const auto flag_then_word = voxl::parse_command_args({"--diarize", "b.mp3"}, kTable);
    ASSERT_TRUE(flag_then_word.ok());
    EXPECT_EQ(flag_then_word.value().positionals, Words{"b.mp3"});

    // The help reads the same rows: short forms, value names and continuation lines.
    const auto help = voxloom::testkit::lines_of(voxl::option_help_lines(kTable));
    // The four rows plus one continuation line give five lines. The option column is padded so
    // every description, including the continuation, starts at the same column.
    ASSERT_EQ(help.size(), 5u);
    EXPECT_EQ(help[0], "  -o, --output <dir>  Write one file per input into <dir>");
    EXPECT_EQ(help[1], "  -f, --format <fmt>  Output format");
    EXPECT_EQ(help[2], "                      Repeat to write several formats at once");
    EXPECT_EQ(help[3], "      --diarize       Label who said what");
}

TEST(command_table, words_match_exactly_and_handlers_get_only_their_flags) {
    // Lookup is exact: case is not folded, "=value" is not stripped, and the empty word matches
    // nothing.
    EXPECT_EQ(voxl::find_command("Transcribe"), nullptr);
    EXPECT_EQ(voxl::find_command("--yes=1"), nullptr);
    EXPECT_EQ(voxl::find_command(""), nullptr);

    const voxl::GlobalOptions all{true, true, true, true};
    struct Case {
        const char* word;
        voxl::GlobalOptions passed;
    };
    const Case cases[] = {
        {"transcribe", all},
        {"live", all},
        {"models", all},
        {"download", {.quiet = true, .json = true}},
        {"ocr", {.quiet = true, .json = true}},
        {"translate", {.quiet = true}},
        {"serve", {.quiet = true}},
        {"doctor", {.json = true}},
        {"help", {}},
        {"--version", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const voxl::CommandRow* row = voxl::find_command(c.word);
        ASSERT_NE(row, nullptr);
        // globals_for passes each command only the global flags its row allows; with all four set,
        // "doctor" gets json alone.
        const voxl::GlobalOptions given = voxl::globals_for(*row, all);
        EXPECT_EQ(given.offline, c.passed.offline);
        EXPECT_EQ(given.yes, c.passed.yes);
        EXPECT_EQ(given.quiet, c.passed.quiet);
        EXPECT_EQ(given.json, c.passed.json);
    }
    // Flags that were not given stay off whatever the row passes.
    EXPECT_FALSE(voxl::globals_for(*voxl::find_command("transcribe"), {}).yes);
}

TEST(usage, text_layout_and_version) {
    // The version line is "voxl " followed by kVersion, with nothing after it.
    EXPECT_EQ(voxl::version_line(), std::string("voxl ") + voxloom::kVersion);

    const std::string usage = voxl::usage_text();
    // The ending is checked on the raw text because splitting into lines would hide whether the
    // final blank line is there.
    ASSERT_TRUE(usage.ends_with("for command-specific options.\n\n"));
    const auto lines = voxloom::testkit::lines_of(usage);
    // 55 lines, then the one empty line that closes the text.
    ASSERT_EQ(lines.size(), 56u);
    EXPECT_EQ(lines[0], "voxl — local speech-to-text and translation from the command line");
    EXPECT_EQ(lines[54], "Run 'voxl <command> --help' for command-specific options.");
    EXPECT_EQ(lines[55], "");
    // These fixed indices pin the layout, so adding or removing a line above them makes these
    // checks fail.
    EXPECT_TRUE(lines[12].starts_with("  restore <file|->"));
    EXPECT_TRUE(lines[45].starts_with("  voxl restore transcript.txt --glossary \""));
    EXPECT_TRUE(lines[45].ends_with("\" -o transcript.fixed.txt"));
    EXPECT_EQ(lines[19], "  -y, --yes       Assume \"yes\" for downloads and deletions (non-interactive)");
    EXPECT_EQ(lines[31], "  4  needs download but --offline was given");
    // The four example links are one and the same video-list link.
    std::vector<std::string> links;
    for (int index : {39, 40, 41, 43}) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        const auto quote = line.find('"');
        ASSERT_NE(quote, std::string::npos) << line;
        // Each entry runs from the first quote to the end of its line, so any text after the link
        // is compared as well.
        links.push_back(line.substr(quote));
    }
    for (const auto& link : links) {
        EXPECT_EQ(link, links[0]);
        // Every entry must equal the first one and contain the "/<UID>/video" placeholder just
        // before its closing quote.
        EXPECT_NE(link.find("/<UID>/video\""), std::string::npos) << link;
    }
}

}  // namespace
