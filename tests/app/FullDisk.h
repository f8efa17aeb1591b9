#pragma once
// A full disk, as far as this process goes: while one lives, no file may grow past a few
// kilobytes, and a write past that fails (EFBIG) instead of the process being killed. Unlike a
// full file system it binds every user, root too. Keep it alive only around the write under test:
// the test's own output to a file is bound as well.

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

class FullDisk {
public:
    static constexpr rlim_t kRoom = 4096;

    FullDisk() {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        rlimit small = saved_;
        small.rlim_cur = kRoom;
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};
