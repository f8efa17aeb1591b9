#pragma once
// The built-in saver without its widgets: idle counting on the main window's timer, the
// rotation of clock, date and motto, and the scroll and colour state. The window owns the real
// timer and the panel with its labels; after every call here it makes them look like display().

#include "core/saver/clock.h"
#include "core/settings/fields.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace dedid::saver {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// What only the window can know: the saver panel's size and the sizes its labels take. Each
// label is sized to its text, so a size asked for must be the one the label would take with
// exactly that font and caption.
class PanelMetrics {
public:
    virtual ~PanelMetrics() = default;
    // ShadowMemo as it stands now.
    virtual Size panelSize() const = 0;
    // Label14 with its font at `pointSize` points and the caption `text`.
    virtual Size scrollLabelSize(int pointSize, std::string_view text) const = 0;
    // Label13 (its font never changes) with the caption `text`.
    virtual Size timeLabelSize(std::string_view text) const = 0;
    // Image1, sized to its picture.
    virtual Size iconSize() const = 0;
};

// Colour values as settings hold them: red in the lowest byte.
inline constexpr std::int32_t kFuchsia = 16711935;

// The state of the timer, the panel and its children, named after the controls. Starts as the
// form lays them out; Label5 is aligned to the panel's top edge (0, 0, panel width, 12), so only
// its caption is given here.
struct Display {
    bool timerEnabled = true;
    int timerInterval = 500; // milliseconds until the first resume

    bool panelVisible = false; // ShadowMemo

    bool label5Visible = true;
    std::string label5Text = "平";

    bool label13Visible = true;
    std::string label13Text = "ＡＭ";
    Point label13Position{208, 88};

    bool label14Visible = true;
    std::string label14Text = "もんぱす　ＰｌｅｎｋＥｄｉｔｅｒ　１";
    std::int32_t label14Colour = kFuchsia;
    // Unset until the first scroll step: the form's own font (13 pixels) stands. A size of 0
    // comes through as it is.
    std::optional<int> label14PointSize;
    Point label14Position{110, 46};

    bool image1Visible = true;
    Point image1Position{64, 32};

    bool operator==(const Display&) const = default;
};

enum class Piece { None = 0, Clock = 1, Date = 2, Motto = 3 };

class Saver {
public:
    // Every tick counts as this many milliseconds, and resuming sets the timer to it.
    static constexpr std::int32_t TimerInterval = 200;
    // The most ticks counted: more would make ticks × TimerInterval leave 32 bits (about 24.8
    // days), so the count stops there and the saver stays up instead of vanishing.
    static constexpr std::int32_t kMaxIdleTicks =
        std::numeric_limits<std::int32_t>::max() / TimerInterval;
    static constexpr int kScrollStep = 5; // pixels per tick
    // Red, lime green, yellow, blue, aqua; ColourIndex 1 is the first.
    static constexpr std::array<std::int32_t, 5> ScrollColours{255, 65280, 65535, 16711680,
                                                               16776960};

    // The three references must outlive the saver. `settings` is the window's DocumentSettings,
    // read again on every tick.
    Saver(settings::DocumentSettings& settings, const Clock& clock, const PanelMetrics& metrics);

    // One tick of Timer1. `openCarriedPath` opens the start-up document; it runs on the first
    // tick only, and that tick counts as done before it runs, so a document that cannot be
    // opened is reported once. What it throws ends the tick and reaches the caller.
    void Timer1Timer(const std::function<void()>& openCarriedPath);

    // Activity: the count starts again and the panel hides.
    void Memo1KeyDown();
    void Memo1MouseMove();
    // Movement over the bare panel. The panel appearing under a resting pointer makes the system
    // report a movement, so in the first second of showing this does nothing.
    void ShadowMemoMouseMove();

    // Around every command that does modal work or reloads the document.
    void SuspendIdleTimer();
    void ResumeIdleTimer();

    // Gives the record the defaults of a new document and restarts the rotation with the clock
    // at the panel's right edge. SaverDelay and ColourIndex are left as they are.
    void ResetDocumentSettings();

    // One step of the scrolling date; the window's activation also runs it once, panel hidden.
    void ScrollDate();

    // Idle seconds after which the saver appears; 0 turns it off.
    void setSaverDelay(std::int32_t seconds) { saverDelay_ = seconds; }
    std::int32_t SaverDelay() const { return saverDelay_; }

    std::int32_t IdleTicks() const { return idleTicks_; }
    Piece SaverPiece() const { return piece_; }
    bool FirstTickDone() const { return firstTickDone_; }
    std::int32_t ScrollX() const { return scrollX_; }
    int ColourIndex() const { return colourIndex_; }

    const Display& display() const { return display_; }

private:
    bool clockOn() const;
    bool dateOn() const;
    bool mottoOn() const;
    void activity();
    void ScrollClock();
    void ScrollMotto();
    void scrollStep(const std::string& text, const settings::SettingsField& size, Piece next);
    void ShowDefaultSaver();

    settings::DocumentSettings& settings_;
    const Clock& clock_;
    const PanelMetrics& metrics_;

    std::int32_t idleTicks_ = 0;
    std::int32_t saverDelay_ = 0;
    Piece piece_ = Piece::None;
    bool firstTickDone_ = false;
    std::int32_t scrollX_ = 0;
    int colourIndex_ = 1;
    Display display_;
};

// The saver's texts: "%2d 時 %02d 分", "%d 年 %d 月 %d 日" and "%2d 時 %02d 分 %02d 秒".
std::string clockText(const LocalDateTime& t);
std::string dateText(const LocalDateTime& t);
std::string clockTextWithSeconds(const LocalDateTime& t);

} // namespace dedid::saver
