#pragma once
// Shared by the saver tests: a clock that stands still, a panel of chosen size whose labels
// measure by a rule the test sets, and the window's DocumentSettings record.

#include "core/saver/saver.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace dedid::saver::testing_support {

class FixedClock : public Clock {
public:
    LocalDateTime time{1997, 6, 3, 9, 5, 0};
    LocalDateTime now() const override { return time; }
};

class FakeMetrics : public PanelMetrics {
public:
    Size panel{290, 100};
    std::function<Size(int, std::string_view)> label = [](int, std::string_view) {
        return Size{40, 20};
    };
    // Every Label14 size asked for, with the font size and caption it was asked at.
    mutable std::vector<std::pair<int, std::string>> asked;

    Size panelSize() const override { return panel; }
    Size scrollLabelSize(int pointSize, std::string_view text) const override {
        asked.emplace_back(pointSize, std::string(text));
        return label(pointSize, text);
    }
    Size timeLabelSize(std::string_view) const override { return {90, 12}; }
    Size iconSize() const override { return {32, 32}; }
};

class SaverFixture : public ::testing::Test {
protected:
    void SetUp() override { saver.ResetDocumentSettings(); }

    void tick(int times = 1) {
        for (int i = 0; i < times; ++i)
            saver.Timer1Timer([] {});
    }
    void setSwitches(bool showClock, bool showDate, bool showMotto) {
        doc.TimeMode = showClock ? "123" : "0";
        doc.DateMode = showDate ? "123" : "0";
        doc.MottoMode = showMotto ? "123" : "0";
    }
    const Display& shown() const { return saver.display(); }

    settings::DocumentSettings doc;
    FixedClock clock;
    FakeMetrics metrics;
    Saver saver{doc, clock, metrics};
};

} // namespace dedid::saver::testing_support
