// The leak check of the sanitized build names only system libraries in its suppressions, so a
// leak of the program's own is reported even where Qt's frames lie above it, as in a slot.

#include <QAction>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
[[noreturn]] void leakInASlot() {
    QAction action;
    QObject::connect(&action, &QAction::triggered, [] {
        // Nothing holds it any more once the slot returns.
        std::memset(new char[4096], 1, 4096);
    });
    action.trigger();
    std::exit(0);
}
#endif

TEST(LeakCheck, ReportsALeakOfOursInASlotThatQtCalls) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only the sanitized build checks for leaks";
#else
    // The child is this program started again, and reads the options as it starts.
    const char* outer = std::getenv("LSAN_OPTIONS");
    const std::string kept = outer ? outer : "";
    setenv("LSAN_OPTIONS", "suppressions=" DEDID_FIXTURES_DIR "/../lsan.supp", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        leakInASlot(), [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
        "Direct leak of 4096 byte");
    if (outer)
        setenv("LSAN_OPTIONS", kept.c_str(), 1);
    else
        unsetenv("LSAN_OPTIONS");
#endif
}

} // namespace
