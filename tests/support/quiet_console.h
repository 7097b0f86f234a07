#pragma once
// Keeps the program's log lines off the test's console while it lives (a log::Capture
// still sees every record); standard output gets them again when it ends.
namespace voxloom::testkit {

class QuietConsole {
public:
    QuietConsole();
    ~QuietConsole();
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;
};

}  // namespace voxloom::testkit
