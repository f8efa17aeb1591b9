#include "core/saver/saver.h"

#include <algorithm>
#include <cstdio>

namespace dedid::saver {
namespace {

std::int32_t idleSeconds(std::int32_t ticks) {
    return ticks * Saver::TimerInterval / 1000;
}

template <typename... Args> std::string format(const char* pattern, Args... args) {
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return std::string(buffer,
                       std::min(n > 0 ? static_cast<std::size_t>(n) : 0, sizeof buffer - 1));
}

} // namespace

std::string clockText(const LocalDateTime& t) {
    return format("%2d 時 %02d 分", t.hour, t.minute);
}

std::string dateText(const LocalDateTime& t) {
    return format("%d 年 %d 月 %d 日", t.year, t.month, t.day);
}

std::string clockTextWithSeconds(const LocalDateTime& t) {
    return format("%2d 時 %02d 分 %02d 秒", t.hour, t.minute, t.second);
}

Saver::Saver(settings::DocumentSettings& settings, const Clock& clock, const PanelMetrics& metrics)
    : settings_(settings), clock_(clock), metrics_(metrics) {}

bool Saver::clockOn() const {
    return settings::FieldValue(settings_.TimeMode) == settings::kSwitchOn;
}
bool Saver::dateOn() const {
    return settings::FieldValue(settings_.DateMode) == settings::kSwitchOn;
}
bool Saver::mottoOn() const {
    return settings::FieldValue(settings_.MottoMode) == settings::kSwitchOn;
}

void Saver::Timer1Timer(const std::function<void()>& openCarriedPath) {
    // Each test runs once, so a piece that comes round to the clock stays there for this tick
    // even when the clock is off.
    if (piece_ == Piece::Clock && !clockOn())
        piece_ = Piece::Date;
    if (piece_ == Piece::Date && !dateOn())
        piece_ = Piece::Motto;
    if (piece_ == Piece::Motto && !mottoOn())
        piece_ = Piece::Clock;

    if (!clockOn() && !dateOn() && !mottoOn())
        ShowDefaultSaver();

    if (!firstTickDone_) {
        firstTickDone_ = true;
        openCarriedPath();
    }

    // The switches are read again below: opening the start-up document may have read its
    // settings.
    if (idleTicks_ < kMaxIdleTicks)
        ++idleTicks_;
    if (idleSeconds(idleTicks_) <= saverDelay_ || saverDelay_ == 0)
        return;

    display_.panelVisible = true;
    if (clockOn() && piece_ == Piece::Clock)
        ScrollClock();
    else
        display_.label14Visible = false;
    // A piece whose text has left the panel hands over to the next, which may start at once.
    if (dateOn() && piece_ == Piece::Date)
        ScrollDate();
    if (mottoOn() && piece_ == Piece::Motto)
        ScrollMotto();
}

void Saver::activity() {
    idleTicks_ = 0;
    display_.panelVisible = false;
}

void Saver::Memo1KeyDown() {
    activity();
}
void Saver::Memo1MouseMove() {
    activity();
}

void Saver::ShadowMemoMouseMove() {
    // Widened so that the largest delay cannot overflow.
    if (idleSeconds(idleTicks_) != std::int64_t{saverDelay_} + 1)
        activity();
}

void Saver::SuspendIdleTimer() {
    display_.timerInterval = 0;
    idleTicks_ = 0;
    display_.timerEnabled = false;
}

void Saver::ResumeIdleTimer() {
    display_.timerEnabled = true;
    display_.timerInterval = TimerInterval;
    display_.panelVisible = false;
}

void Saver::ResetDocumentSettings() {
    settings_.BackColor = "16777215";
    settings_.MenuVisible = "1";
    settings_.BorderStyle = "1";
    settings_.SaverStart = "0";
    settings_.TimeMode = "0";
    settings_.TimeFontSize = "10";
    settings_.Reserved1 = "100";
    settings_.DateMode = "0";
    settings_.DateFontSize = "10";
    settings_.Reserved2 = "200";
    settings_.MottoMode = "0";
    settings_.MottoFontSize = "10";
    settings_.Motto = "もんぱす PlnekRodiva";
    settings_.Reserved3 = "300";
    piece_ = Piece::Clock;
    scrollX_ = metrics_.panelSize().width;
}

void Saver::ScrollClock() {
    scrollStep(clockText(clock_.now()), settings_.TimeFontSize, Piece::Date);
}

void Saver::ScrollDate() {
    scrollStep(dateText(clock_.now()), settings_.DateFontSize, Piece::Motto);
}

void Saver::ScrollMotto() {
    // The record gets its line end back when it is next written to a file.
    settings_.Motto = std::string(settings_.Motto.value());
    scrollStep(settings_.Motto.text(), settings_.MottoFontSize, Piece::Clock);
}

void Saver::scrollStep(const std::string& text, const settings::SettingsField& size, Piece next) {
    display_.label14Visible = true;
    display_.label5Visible = false;
    display_.label13Visible = false;
    display_.image1Visible = false;
    Size panel = metrics_.panelSize();

    int pointSize = settings::FieldValue(size);
    display_.label14PointSize = pointSize;
    display_.label14Colour = ScrollColours[static_cast<std::size_t>(colourIndex_ - 1)];

    // The label has taken the new font but still holds the previous text: it is that text which
    // must have left the panel.
    Size label = metrics_.scrollLabelSize(pointSize, display_.label14Text);
    if (scrollX_ < -label.width) {
        scrollX_ = panel.width;
        piece_ = next;
        colourIndex_ = colourIndex_ % static_cast<int>(ScrollColours.size()) + 1;
    }
    scrollX_ -= kScrollStep;
    display_.label14Position = {scrollX_, panel.height / 2 - label.height / 2};
    display_.label14Text = text;
}

void Saver::ShowDefaultSaver() {
    // One reading serves both texts, so that the date and the time never straddle midnight.
    LocalDateTime now = clock_.now();
    Size panel = metrics_.panelSize();
    display_.label5Visible = true;
    display_.label13Visible = true;
    display_.image1Visible = true;
    display_.label14Visible = false;

    display_.label13Position = {panel.width - 100,
                                panel.height - metrics_.timeLabelSize(display_.label13Text).height};
    display_.label13Text = clockTextWithSeconds(now);
    display_.label5Text = dateText(now);

    Size icon = metrics_.iconSize();
    display_.image1Position = {panel.width / 2 - icon.width / 2,
                               panel.height / 2 - icon.height / 2};
}

} // namespace dedid::saver
