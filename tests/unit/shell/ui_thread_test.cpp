// The window program's check that GTK, WebKit and JavaScriptCore are reached on its main
// thread only: another thread that reaches such a place ends the program, naming the place.
#include "shell/ui_thread.h"

#include <gtest/gtest.h>

#include <thread>

namespace voxloom::shell {
namespace {

void show_the_window() { assert_main_thread(); }

TEST(main_thread_check, another_thread_ends_the_program_naming_the_place) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ui_thread().bind_current();
    show_the_window();  // the main thread passes
    EXPECT_DEATH(std::thread(show_the_window).join(),
                 "show_the_window.*ui_thread_test\\.cpp:[0-9]+.*off the window's main thread");
}

TEST(main_thread_check, nothing_passes_before_the_main_thread_is_bound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(show_the_window(), "off the window's main thread \\(no main thread bound yet\\)");
}

}  // namespace
}  // namespace voxloom::shell
