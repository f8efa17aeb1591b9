#pragma once
// One piece of work at a time on a thread of its own, its ending handled back on the thread of
// the window, so that writing a file of many megabytes never freezes the window. Unlike
// runAside, the command that starts it ends at once and the user goes on working meanwhile; what
// depends on how the work ended waits for it with finish().

#include <QObject>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>

namespace dedid::platform {

class BackgroundJob : public QObject {
public:
    BackgroundJob() = default;
    // Work under way finishes first; its `done` is not run.
    ~BackgroundJob() override;
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Runs `work` on a thread of its own; `done` runs on this object's thread once the work has
    // ended, from the event loop (inside the error guard) or from finish(), whichever comes
    // first. Work under way is finished first. `work` must hold everything it uses: it runs
    // whatever happens meanwhile.
    void start(std::function<void()> work, std::function<void()> done);
    // Waits for the work under way, if any, and runs its `done` now. What the work threw is
    // thrown here instead, and `done` is not run.
    void finish();

private:
    std::thread thread_;
    std::function<void()> done_;
    std::exception_ptr error_; // written by the work's thread, read after it has been joined
    std::uint64_t serial_ = 0; // tells the ending of the work under way from one finished
};

} // namespace dedid::platform
