#include "common/detached_thread.h"

#include <pthread.h>

#include <system_error>

namespace voxloom::detached_thread_internal {
namespace {

// The new thread's start: it owns the work, runs it and destroys it. noexcept: an
// exception that leaves the work ends the program, as it does on a std::thread.
void* run_detached(void* raw) noexcept {
    const std::unique_ptr<Work> work(static_cast<Work*>(raw));
    work->run();
    return nullptr;
}

// The attributes of a detached thread; the rest (stack size included) as std::thread's.
class DetachedAttributes {
public:
    DetachedAttributes() {
        if (const int error = ::pthread_attr_init(&attributes_); error != 0)
            throw std::system_error(error, std::generic_category());
        if (const int error = ::pthread_attr_setdetachstate(&attributes_, PTHREAD_CREATE_DETACHED); error != 0) {
            ::pthread_attr_destroy(&attributes_);
            throw std::system_error(error, std::generic_category());
        }
    }
    DetachedAttributes(const DetachedAttributes&) = delete;
    DetachedAttributes& operator=(const DetachedAttributes&) = delete;
    ~DetachedAttributes() { ::pthread_attr_destroy(&attributes_); }
    const pthread_attr_t* get() const { return &attributes_; }

private:
    pthread_attr_t attributes_;
};

}  // namespace

void start(std::unique_ptr<Work> work) {
    const DetachedAttributes attributes;
    pthread_t thread;
    // From here the thread owns the work; this thread never touches the thread again.
    if (const int error = ::pthread_create(&thread, attributes.get(), run_detached, work.get()); error != 0)
        throw std::system_error(error, std::generic_category());
    (void)work.release();  // the new thread's now
}

}  // namespace voxloom::detached_thread_internal
