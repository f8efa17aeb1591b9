#pragma once
// Work that would hold the window up for tenths of a second (reading and decoding a large file),
// done on a thread of its own while the window goes on painting and running its timers. Keys,
// clicks and the window manager's close wait for the work to end: nothing the user does meets a
// command halfway through. The work must touch nothing of the window's.

#include <QEventLoop>
#include <QMetaObject>
#include <future>

namespace dedid::platform {

template <class Work> auto runAside(Work work) -> decltype(work()) {
    QEventLoop loop;
    std::future<decltype(work())> done = std::async(std::launch::async, [&] {
        // Also when the work throws, which the result hands on.
        struct Wake {
            QEventLoop& loop;
            ~Wake() {
                QMetaObject::invokeMethod(
                    &loop, [&quit = loop] { quit.quit(); }, Qt::QueuedConnection);
            }
        } wake{loop};
        return work();
    });
    // The loop ends early when the program is told to quit; the work is then waited for here.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done.get();
}

} // namespace dedid::platform
