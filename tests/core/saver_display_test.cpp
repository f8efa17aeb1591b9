/*
 * Checks the texts and the tick-by-tick layout of the saver panel against fixed expectations. The
 * first test compares the clock and date formatting with a table; the others run on a fixture in
 * which a test sets the time, panel size, label size and document fields, then advances the saver
 * with ticks and reads the result from shown(). A scrolling label is condensed into a token such
 * as "D2:280", meaning date text, second colour, x of 280, so that whole passes can be compared as
 * strings.
 */
#include "saver_fixture.h"

#include <string>
#include <vector>

namespace dedid::saver {
namespace {

using testing_support::SaverFixture;

struct TextCase {
    LocalDateTime time;
    const char* clock;
    const char* clockWithSeconds;
    const char* date;
};

// Month and day stay unpadded, unlike the clock: the first row has " 9" and "05" in its clock but
// a plain 6 and 3 in its date.
TEST(SaverTexts, PadHoursWithASpaceAndMinutesWithZeros) {
    const TextCase cases[] = {
        {{1997, 6, 3, 9, 5, 0}, " 9 時 05 分", " 9 時 05 分 00 秒", "1997 年 6 月 3 日"},
        {{2026, 12, 31, 14, 5, 9}, "14 時 05 分", "14 時 05 分 09 秒", "2026 年 12 月 31 日"},
        {{2000, 1, 1, 0, 0, 0}, " 0 時 00 分", " 0 時 00 分 00 秒", "2000 年 1 月 1 日"},
        {{1999, 10, 10, 23, 59, 59}, "23 時 59 分", "23 時 59 分 59 秒", "1999 年 10 月 10 日"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(clockText(c.time), c.clock);
        EXPECT_EQ(clockTextWithSeconds(c.time), c.clockWithSeconds);
        EXPECT_EQ(dateText(c.time), c.date);
    }
}

class SaverDisplay : public SaverFixture {
protected:
    // Shows the panel: it appears on the tenth tick with a delay of one second.
    void showPanel() {
        // An ASSERT in a helper returns from the helper only, so a test carries on even if the
        // panel did not appear. The tenth tick already moves the label one step, to 285 on a
        // 290-pixel panel.
        saver.setSaverDelay(1);
        tick(10);
        ASSERT_TRUE(shown().panelVisible);
    }
    // Compares with the clock's present time, so a test that changes the time must tick before
    // asking. Any text that is neither clock nor date counts as 'M', the empty one included.
    char piece() const {
        const std::string& t = shown().label14Text;
        return t == clockText(clock.time) ? 'C' : t == dateText(clock.time) ? 'D' : 'M';
    }
    // Counts from 1 to match ColourIndex(); 0 means the label's colour is not in the table.
    int colour() const {
        for (std::size_t i = 0; i < Saver::ScrollColours.size(); ++i)
            if (Saver::ScrollColours[i] == shown().label14Colour)
                return static_cast<int>(i) + 1;
        return 0;
    }
    std::string token() const {
        return piece() + std::to_string(colour()) + ":" + std::to_string(shown().label14Position.x);
    }
    // The tokens of one pass moving 5 pixels per tick from `from` down to `to`.
    static std::vector<std::string> pass(char p, int colourIndex, int from, int to) {
        std::vector<std::string> out;
        // Both ends are included when they lie a multiple of 5 apart: 285 down to -45 gives 67
        // tokens.
        for (int x = from; x >= to; x -= 5)
            out.push_back(p + std::to_string(colourIndex) + ":" + std::to_string(x));
        return out;
    }
};

TEST_F(SaverDisplay, ClockAndDateTextsReachTheLabel) {
    clock.time = {1997, 6, 3, 9, 5, 0};
    setSwitches(true, false, false);
    showPanel();
    EXPECT_EQ(shown().label14Text, " 9 時 05 分");
    saver.ScrollDate();
    EXPECT_EQ(shown().label14Text, "1997 年 6 月 3 日");
}

TEST_F(SaverDisplay, DefaultScreenWithAllPiecesOff) {
    clock.time = {1997, 6, 3, 14, 5, 9};
    // Odd sizes make the truncation visible: 129 and 34 fit a 32-pixel image, whose exact offsets
    // would be 129.5 and 34.5.
    metrics.panel = {291, 101};
    showPanel();
    const Display& d = shown();
    EXPECT_FALSE(d.label14Visible);
    EXPECT_TRUE(d.label5Visible && d.label13Visible && d.image1Visible);
    EXPECT_EQ(d.label5Text, "1997 年 6 月 3 日");
    EXPECT_EQ(d.label13Text, "14 時 05 分 09 秒");
    EXPECT_EQ(d.label13Position, (Point{191, 89})); // 100 in from the right, on the bottom
    EXPECT_EQ(d.image1Position, (Point{129, 34}));  // centred, halves truncated
}

TEST_F(SaverDisplay, DefaultScreenIsRefreshedWhileThePanelIsHidden) {
    tick();
    EXPECT_EQ(shown().label13Text, " 9 時 05 分 00 秒");
    clock.time.second = 1;
    tick();
    EXPECT_FALSE(shown().panelVisible);
    EXPECT_EQ(shown().label13Text, " 9 時 05 分 01 秒");
}

// A 290-pixel panel and a 40-pixel label: a text has left when it stands at -45.
TEST_F(SaverDisplay, PiecesChangeAt280AndTheMottoStandsAt285) {
    setSwitches(true, true, true);
    doc.Motto = "motto";
    std::vector<std::string> want;
    // Clock and date hand over within one tick, so the next piece is first seen at 280. After the
    // motto the round ends, and its text stands at 285 for one tick before the clock follows at
    // 280.
    for (auto part : {pass('C', 1, 285, -45), pass('D', 2, 280, -45), pass('M', 3, 280, -45),
                      std::vector<std::string>{"M3:285"}, pass('C', 4, 280, 270)})
        want.insert(want.end(), part.begin(), part.end());

    saver.setSaverDelay(1);
    // Nine ticks stop just short of the panel's appearance, so the first tick in the loop yields
    // the first token.
    tick(9);
    for (std::size_t t = 0; t < want.size(); ++t) {
        tick();
        ASSERT_EQ(token(), want[t]) << "tick " << t + 1 << " of the panel";
        ASSERT_EQ(shown().label14Position.y, 40); // 100 / 2 - 20 / 2
    }
}

TEST_F(SaverDisplay, LeavingIsJudgedByThePreviousTextAtTheNewSize) {
    setSwitches(true, true, false);
    doc.TimeFontSize = "10";
    doc.DateFontSize = "30";
    showPanel();
    // The loop needs x to hit -45 exactly, which holds because 290 is a multiple of the 5-pixel
    // step.
    while (saver.ScrollX() != -45)
        tick();
    metrics.asked.clear();
    tick();
    ASSERT_EQ(piece(), 'D');
    const std::string clockCaption = clockText(clock.time);
    // The clock step finds its text gone at size 10, then the date step measures at 30 while the
    // label still holds the clock caption. The new size is therefore applied before measuring, and
    // the new text after it.
    EXPECT_EQ(metrics.asked,
              (std::vector<std::pair<int, std::string>>{{10, clockCaption}, {30, clockCaption}}));
    EXPECT_EQ(shown().label14PointSize, 30);
}

TEST_F(SaverDisplay, LargerSizeMidPassKeepsTheTextOnUntilItHasLeft) {
    setSwitches(true, false, false);
    metrics.label = [](int pointSize, std::string_view) { return Size{pointSize * 4, 20}; };
    doc.TimeFontSize = "10";
    showPanel();
    while (saver.ScrollX() != -45)
        tick();
    doc.TimeFontSize = "20"; // now 80 pixels wide: not gone yet
    tick();
    EXPECT_EQ(saver.ScrollX(), -50);
    // At 80 pixels wide the text is gone at -85, just as a 40-pixel one is at -45.
    while (saver.ScrollX() != -85)
        tick();
    tick();
    EXPECT_EQ(saver.ScrollX(), 285);
    EXPECT_EQ(saver.ColourIndex(), 2);
}

TEST_F(SaverDisplay, ResizeDuringAPass) {
    setSwitches(true, false, false);
    showPanel();
    while (saver.ScrollX() != 200)
        tick();
    metrics.panel = {400, 200};
    tick();
    EXPECT_EQ(shown().label14Position, (Point{195, 90})); // on the new vertical middle at once
    while (saver.ScrollX() != -45)
        tick();
    tick();
    // ColourIndex() has already advanced here, but the label keeps its old colour until the next
    // step draws it.
    EXPECT_EQ(token(), "C1:395"); // the finished text, at the new right edge
    tick();
    EXPECT_EQ(token(), "C2:390");
}

TEST_F(SaverDisplay, MottoLosesItsLineEnd) {
    setSwitches(false, false, true);
    doc.Motto = "もんぱす PlnekRodiva\n";
    showPanel();
    EXPECT_EQ(shown().label14Text, "もんぱす PlnekRodiva");
    EXPECT_EQ(doc.Motto.text(), "もんぱす PlnekRodiva");

    // An empty motto has no line end to remove and must pass through unchanged.
    doc.Motto = "";
    tick();
    EXPECT_EQ(shown().label14Text, "");
    EXPECT_EQ(doc.Motto.text(), "");
}

TEST_F(SaverDisplay, ResetGivesTheDefaultsOfANewDocument) {
    setSwitches(true, false, false);
    showPanel();
    while (saver.ColourIndex() != 3)
        tick();
    doc.Width = "640";
    doc.Height = "480";
    doc.Left = "10";
    doc.Top = "20";
    doc.TextColor = "255";
    doc.Motto = "other";
    doc.Reserved1 = "101";
    std::int32_t ticks = saver.IdleTicks();
    // A new width shows that the reset puts the text at the full panel width, 333, without taking
    // a step.
    metrics.panel = {333, 100};

    saver.ResetDocumentSettings();

    std::vector<std::string> fields;
    for (settings::SettingsField& f : doc.fields())
        fields.push_back(f.text());
    // The size and position set above survive, while the changed motto and the 101 are replaced.
    // The running colour, delay and idle count are kept as well.
    EXPECT_EQ(fields, (std::vector<std::string>{"640", "480", "10", "20", "16777215", "255", "1",
                                                "1", "0", "0", "10", "100", "0", "10", "200", "0",
                                                "10", "もんぱす PlnekRodiva", "300"}));
    EXPECT_EQ(saver.SaverPiece(), Piece::Clock);
    EXPECT_EQ(saver.ScrollX(), 333);
    EXPECT_EQ(saver.ColourIndex(), 3);
    EXPECT_EQ(saver.SaverDelay(), 1);
    EXPECT_EQ(saver.IdleTicks(), ticks);
}

TEST_F(SaverDisplay, DateStepAtActivationStartsTheFirstPassOneStepIn) {
    EXPECT_FALSE(shown().label14PointSize.has_value());
    // Called directly, the step moves the label from 290 to 285 although the panel is hidden, so
    // the clock's first visible position is 280.
    saver.ScrollDate();
    EXPECT_FALSE(shown().panelVisible);
    EXPECT_EQ(token(), "D1:285");
    EXPECT_EQ(shown().label14PointSize, 10);

    setSwitches(true, false, false);
    showPanel();
    EXPECT_EQ(token(), "C1:280");
}

TEST_F(SaverDisplay, InterruptedPassResumesWhereItStopped) {
    setSwitches(true, true, true);
    showPanel();
    while (saver.ColourIndex() != 2)
        tick();
    // The date came in at 280, so three more ticks leave it at 265, and it must resume at 260.
    tick(3);
    std::string before = token();
    std::int32_t x = saver.ScrollX();

    saver.Memo1KeyDown();
    // The key press restarts the idle count; during these nine ticks the label must not move.
    tick(9);
    EXPECT_FALSE(shown().panelVisible);
    EXPECT_EQ(token(), before);
    tick();
    EXPECT_TRUE(shown().panelVisible);
    EXPECT_EQ(saver.ScrollX(), x - 5);
    EXPECT_EQ(colour(), 2);
}

} // namespace
} // namespace dedid::saver
