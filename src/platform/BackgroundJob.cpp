/*
 * Runs work on a thread and posts its ending to the event loop, where finish() joins the thread,
 * then rethrows the error or calls the callback.
 */
#include "platform/BackgroundJob.h"

#include "platform/ErrorGuard.h"

#include <utility>

namespace dedid::platform {

BackgroundJob::~BackgroundJob() {
    if (thread_.joinable())
        thread_.join();
}

void BackgroundJob::start(std::function<void()> work, std::function<void()> done) {
    // An error of the earlier work leaves from here, before the new work starts.
    finish();
    done_ = std::move(done);
    error_ = nullptr;
    const std::uint64_t serial = ++serial_;
    thread_ = std::thread([this, work = std::move(work), serial] {
        try {
            work();
        } catch (...) {
            error_ = std::current_exception();
        }
        // Dropped with this object, which waits for the thread before it goes.
        QMetaObject::invokeMethod(
            this,
            [this, serial] {
                // With work 1 finished early and work 2 started, the call queued by 1 finds
                // serial_ at 2.
                if (serial == serial_)
                    guarded([this] { finish(); });
            },
            Qt::QueuedConnection);
    });
}

void BackgroundJob::finish() {
    if (!thread_.joinable())
        return;
    thread_.join();
    // Emptied before the call, so that the callback may itself call start().
    const std::function<void()> done = std::exchange(done_, {});
    if (const std::exception_ptr error = std::exchange(error_, nullptr))
        std::rethrow_exception(error);
    done();
}

} // namespace dedid::platform
