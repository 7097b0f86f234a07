#pragma once
// What root reads in /proc about a process it started as another user: whether that user
// holds it through a tracer, and whether it has closed itself to that user.
#include <sys/types.h>

namespace voxloom::app {

// The process `pid` is traced by a process that is not wholly root's (a tracer root started
// itself, such as a debugger, is root's own business) nor a child of its own (a sanitizer's
// leak check traces the program from such a child). A tracer that cannot be read counts as
// another's.
bool traced_by_another_user(pid_t pid);

// The process `pid` made itself non-dumpable: its user can neither trace it nor read its
// memory, descriptors or environment (the kernel then gives the files of its /proc folder
// to root).
bool closed_to_its_user(pid_t pid);

// The process `pid` holds no capability: its permitted, effective, inheritable and ambient
// sets are empty (its bounding set then gives it nothing), as its status shows them. A
// process that changed its user from root keeps root's capabilities where root ran with the
// securebits that keep them across the change. False when the status cannot be read.
bool holds_no_capability(pid_t pid);

// The process `pid` has ended and waits to be reaped (a zombie). A tracer that is not its
// parent holds it so until the tracer itself has seen its end, however long that is.
bool ended_unreaped(pid_t pid);

}  // namespace voxloom::app
