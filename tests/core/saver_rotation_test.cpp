#include "saver_fixture.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace dedid::saver {
namespace {

using testing_support::SaverFixture;

struct RotationCase {
    const char* name;
    bool clock, date, motto;
    // One token per tick from the tick that shows the panel: the piece whose text Label14 holds
    // (C, D, M), its colour index and its left edge; "-" for no label, "S" for the default screen.
    const char* ticks;
};

void PrintTo(const RotationCase& c, std::ostream* os) {
    *os << c.name;
}

// A panel 10 pixels wide and a label 5 wide: each pass stands at 5 (or 0 when it follows on in
// the same tick), 0, -5 and -10, and leaves at the next step, since -10 < -5.
class SaverRotation : public SaverFixture, public ::testing::WithParamInterface<RotationCase> {
protected:
    void SetUp() override {
        metrics.panel = {10, 20};
        metrics.label = [](int, std::string_view) { return Size{5, 10}; };
        SaverFixture::SetUp();
        doc.Motto = "motto";
    }

    std::string token() const {
        const Display& d = shown();
        if (!d.label14Visible)
            return d.label5Visible && d.label13Visible && d.image1Visible ? "S" : "-";
        char piece = d.label14Text == clockText(clock.time)  ? 'C'
                     : d.label14Text == dateText(clock.time) ? 'D'
                     : d.label14Text == "motto"              ? 'M'
                                                             : '?';
        auto colour =
            std::find(Saver::ScrollColours.begin(), Saver::ScrollColours.end(), d.label14Colour);
        EXPECT_EQ(d.label14Position.y, 5); // 20 / 2 - 10 / 2
        return piece + std::to_string(colour - Saver::ScrollColours.begin() + 1) + ":" +
               std::to_string(d.label14Position.x);
    }
};

TEST_P(SaverRotation, PiecesAndColoursTakeTurns) {
    const RotationCase& c = GetParam();
    setSwitches(c.clock, c.date, c.motto);
    saver.setSaverDelay(1);
    tick(9);
    ASSERT_FALSE(shown().panelVisible);

    std::istringstream expected(c.ticks);
    std::string want;
    for (int t = 1; expected >> want; ++t) {
        tick();
        ASSERT_TRUE(shown().panelVisible);
        ASSERT_EQ(token(), want) << "tick " << t << " of the panel";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SaverRotation, SaverRotation,
    ::testing::Values(
        RotationCase{.name = "None",
                     .clock = false,
                     .date = false,
                     .motto = false,
                     .ticks = "S S S S S S S S S S S S"},
        RotationCase{
            .name = "Clock",
            .clock = true,
            .date = false,
            .motto = false,
            .ticks = "C1:5 C1:0 C1:-5 C1:-10 C1:5 C2:0 C2:-5 C2:-10 C2:5 C3:0 C3:-5 C3:-10 "
                     "C3:5 C4:0 C4:-5 C4:-10 C4:5 C5:0 C5:-5 C5:-10 C5:5 C1:0 C1:-5"},
        // After each pass one tick goes by without a label.
        RotationCase{
            .name = "Date",
            .clock = false,
            .date = true,
            .motto = false,
            .ticks = "D1:5 D1:0 D1:-5 D1:-10 D1:5 - D2:0 D2:-5 D2:-10 D2:5 - D3:0 D3:-5 D3:-10 "
                     "D3:5 - D4:0 D4:-5 D4:-10 D4:5 - D5:0 D5:-5 D5:-10 D5:5 - D1:0 D1:-5"},
        RotationCase{
            .name = "Motto",
            .clock = false,
            .date = false,
            .motto = true,
            .ticks = "M1:5 M1:0 M1:-5 M1:-10 M1:5 M2:0 M2:-5 M2:-10 M2:5 M3:0 M3:-5 M3:-10 "
                     "M3:5 M4:0 M4:-5 M4:-10 M4:5 M5:0 M5:-5 M5:-10 M5:5 M1:0 M1:-5"},
        // The date follows the clock in the same tick; the clock follows the date a tick later.
        RotationCase{
            .name = "ClockDate",
            .clock = true,
            .date = true,
            .motto = false,
            .ticks = "C1:5 C1:0 C1:-5 C1:-10 D2:0 D2:-5 D2:-10 D2:5 C3:0 C3:-5 C3:-10 "
                     "D4:0 D4:-5 D4:-10 D4:5 C5:0 C5:-5 C5:-10 D1:0 D1:-5 D1:-10 D1:5 C2:0"},
        RotationCase{
            .name = "ClockMotto",
            .clock = true,
            .date = false,
            .motto = true,
            .ticks = "C1:5 C1:0 C1:-5 C1:-10 C1:5 M2:0 M2:-5 M2:-10 M2:5 C3:0 C3:-5 C3:-10 "
                     "C3:5 M4:0 M4:-5 M4:-10 M4:5 C5:0 C5:-5 C5:-10 C5:5 M1:0 M1:-5"},
        RotationCase{
            .name = "DateMotto",
            .clock = false,
            .date = true,
            .motto = true,
            .ticks = "D1:5 D1:0 D1:-5 D1:-10 M2:0 M2:-5 M2:-10 M2:5 D3:0 D3:-5 D3:-10 "
                     "M4:0 M4:-5 M4:-10 M4:5 D5:0 D5:-5 D5:-10 M1:0 M1:-5 M1:-10 M1:5 D2:0"},
        RotationCase{
            .name = "All",
            .clock = true,
            .date = true,
            .motto = true,
            .ticks = "C1:5 C1:0 C1:-5 C1:-10 D2:0 D2:-5 D2:-10 M3:0 M3:-5 M3:-10 M3:5 "
                     "C4:0 C4:-5 C4:-10 D5:0 D5:-5 D5:-10 M1:0 M1:-5 M1:-10 M1:5 C2:0 C2:-5"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace dedid::saver
