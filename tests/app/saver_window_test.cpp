// The saver on the real main window: the core's counting and rotation are tested on their own;
// here it is the widgets that must follow, and the real events that must reach the handlers.

#include "AppFixture.h"

#include "platform/Colors.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <stdexcept>
#include <vector>

namespace {

// The time stands still at 14:05:09 on 3 June 1997, so the texts the labels must show are known
// exactly.
class FixedClock : public dedid::saver::Clock {
public:
    dedid::saver::LocalDateTime time{1997, 6, 3, 14, 5, 9};
    dedid::saver::LocalDateTime now() const override { return time; }
};

QColor textColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

class SaverWindow : public AppFixture {
protected:
    // A started window whose saver appears after one idle second, with the pieces chosen.
    TDedidErezar& startSaver(bool clock, bool date, bool motto) {
        // The window has to exist before its document settings can be changed. In each mode "123"
        // chooses the piece and "0" leaves it out; with all three left out the default screen
        // appears instead.
        TDedidErezar& w = start();
        w.SetSaverClock(fixedClock);
        w.Document().TimeMode = clock ? "123" : "0";
        w.Document().DateMode = date ? "123" : "0";
        w.Document().MottoMode = motto ? "123" : "0";
        w.SetSaverDelay(1);
        return w;
    }
    // Calls the timer's handler directly, so the tests count ticks and never wait for real time to
    // pass.
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i)
            window->Timer1Timer();
    }
    // With a delay of one second the panel shows on the tenth tick.
    void tickUntilShown() {
        // Checking after nine ticks as well as after ten pins the exact tick. A failed ASSERT here
        // leaves only this helper, and the calling test runs on.
        tick(9);
        ASSERT_FALSE(panel()->isVisible());
        tick();
        ASSERT_TRUE(panel()->isVisible());
    }
    dedid::platform::SaverPanel* panel() { return ui().ShadowMemo; }

    // Moves the mouse over the panel at `at`, to whatever is on top there, as the system does.
    void moveOverPanel(QPoint at) {
        // childAt passes over hidden children and gives null on the bare panel, so the panel
        // itself is then the target. The point is turned into the target's coordinates: two pixels
        // into a label becomes (2, 2).
        QWidget* target = panel()->childAt(at);
        if (!target)
            target = panel();
        const QPoint local = target->mapFrom(panel(), at);
        QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }
    // The bottom left corner is clear of every label: the date runs along the top, the time starts
    // 100 pixels from the right edge, and the icon and the scrolling text keep to the middle.
    QPoint bareSpot() { return {2, panel()->height() - 2}; }
    void moveOverEditor() {
        // In a scroll area the mouse events arrive at the viewport, while keys go to the editor
        // widget itself.
        QWidget* viewport = ui().Memo1->viewport();
        const QPoint at(10, 10);
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    void typeInEditor(const QString& text) {
        // The key code is Key_A whatever the text; the editor inserts the text the event carries.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
        QApplication::sendEvent(ui().Memo1, &press);
    }

    FixedClock fixedClock;
};

TEST_F(SaverWindow, TimerStartsAtHalfASecondAndFollowsSuspendAndResume) {
    TDedidErezar& w = startSaver(true, false, false);
    EXPECT_TRUE(w.Timer1().isActive());
    EXPECT_EQ(w.Timer1().interval(), 500);
    tickUntilShown();

    w.SuspendIdleTimer();
    EXPECT_FALSE(w.Timer1().isActive());
    EXPECT_EQ(w.Timer1().interval(), 0);

    // Resuming does not bring back the 500 ms of the start: the timer goes on at 200 ms, and the
    // panel that was showing is hidden.
    w.ResumeIdleTimer();
    EXPECT_TRUE(w.Timer1().isActive());
    EXPECT_EQ(w.Timer1().interval(), 200);
    EXPECT_FALSE(panel()->isVisible());
}

TEST_F(SaverWindow, PanelCoversTheEditorWithTheScrollingLabelOnly) {
    startSaver(true, false, false);
    tickUntilShown();
    EXPECT_EQ(panel()->geometry(), ui().Memo1->geometry());
    const QPoint middle = ui().Memo1->geometry().center();
    // The panel and the editor have the same geometry, so being visible is not enough: the topmost
    // widget at the middle must be the panel or something on it.
    QWidget* onTop = ui().EditorArea->childAt(middle);
    EXPECT_TRUE(onTop == panel() || panel()->isAncestorOf(onTop));
    EXPECT_FALSE(ui().Label14->isHidden());
    for (QWidget* hidden : {static_cast<QWidget*>(ui().Label5), static_cast<QWidget*>(ui().Label13),
                            static_cast<QWidget*>(ui().Image1)})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    // The scrolling clock has no seconds, unlike the time on the default screen, which reads 14 時
    // 05 分 09 秒.
    EXPECT_EQ(ui().Label14->text(), QStringLiteral("14 時 05 分"));
    EXPECT_EQ(ui().Label14->font().pointSize(), 10);
    EXPECT_EQ(textColour(ui().Label14), QColor(255, 0, 0));
    EXPECT_TRUE(ui().Label14->autoFillBackground());
    EXPECT_EQ(ui().Label14->palette().color(QPalette::Window), QColor(Qt::black));
}

enum class Activity {
    Key,
    InputMethodText,
    InputMethodPreedit,
    EditorMove,
    BarePanelMove,
    ScrollLabelMove
};

// Keys, input method events and movement over the editor hide the panel at once. Movement over the
// bare panel counts only from the fifth tick after it appeared, which at 200 ms a tick is one
// second: after 4 ticks the panel stays, after 5 it goes.
TEST_F(SaverWindow, ActivityHidesThePanelButNotMovementOverItsLabelOrInItsFirstSecond) {
    const struct {
        const char* what;
        Activity activity;
        int ticksAfterShowing;
        bool stays;
    } cases[] = {
        {"key in the first second", Activity::Key, 0, false},
        // Japanese typed through an input method (fcitx, ibus) arrives as its events, not keys.
        {"input method text", Activity::InputMethodText, 5, false},
        {"input method text being composed", Activity::InputMethodPreedit, 5, false},
        {"editor movement", Activity::EditorMove, 0, false},
        {"bare panel, first tick", Activity::BarePanelMove, 0, true},
        {"bare panel, last tick of the first second", Activity::BarePanelMove, 4, true},
        {"bare panel, after the first second", Activity::BarePanelMove, 5, false},
        {"scrolling label, after the first second", Activity::ScrollLabelMove, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startSaver(true, false, false);
        tickUntilShown();
        tick(c.ticksAfterShowing);
        switch (c.activity) {
        case Activity::Key:
            typeInEditor(QStringLiteral("a"));
            // The key still does what it does in the editor.
            EXPECT_EQ(ui().Memo1->toPlainText(), QStringLiteral("a"));
            break;
        case Activity::InputMethodText: {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("日本"));
            QApplication::sendEvent(ui().Memo1, &commit);
            EXPECT_EQ(ui().Memo1->toPlainText(), QStringLiteral("日本"));
            break;
        }
        case Activity::InputMethodPreedit: {
            // Text still being composed is not yet part of the document, so only the panel is
            // checked here.
            QInputMethodEvent preedit(QStringLiteral("にほん"), {});
            QApplication::sendEvent(ui().Memo1, &preedit);
            break;
        }
        case Activity::EditorMove:
            moveOverEditor();
            break;
        case Activity::BarePanelMove:
            moveOverPanel(bareSpot());
            break;
        case Activity::ScrollLabelMove:
            moveOverPanel(ui().Label14->pos() + QPoint(2, 2));
            break;
        }
        EXPECT_EQ(panel()->isVisible(), c.stays);
        // The next case needs a new window, with its idle count at the start and an empty editor.
        window.reset();
    }
}

TEST_F(SaverWindow, DefaultScreenPlacesDateIconAndTimeAtAnySize) {
    TDedidErezar& w = startSaver(false, false, false);
    tickUntilShown();
    EXPECT_FALSE(w.windowIcon().isNull());
    // The first round keeps the starting size and the second adds 150 by 90 to it. The events are
    // processed so that the layout settles, and the tick then lets the saver place its parts by
    // the new size.
    for (QSize grow : {QSize(0, 0), QSize(150, 90)}) {
        SCOPED_TRACE(grow.width());
        w.resize(w.size() + grow);
        QApplication::processEvents();
        tick();
        const int width = panel()->width();
        const int height = panel()->height();

        EXPECT_EQ(ui().Label5->geometry(), QRect(0, 0, width, 12));
        EXPECT_EQ(ui().Label5->text(), QStringLiteral("1997 年 6 月 3 日"));

        EXPECT_EQ(ui().Label13->text(), QStringLiteral("14 時 05 分 09 秒"));
        // On a panel of 300 by 140 the time would start at x 200 and the icon stand at (134, 54).
        // QRect's bottom() is the last row inside, hence the 1 added in the next check.
        EXPECT_EQ(ui().Label13->x(), width - 100);
        EXPECT_EQ(ui().Label13->geometry().bottom() + 1, height);

        EXPECT_EQ(ui().Image1->size(), QSize(32, 32));
        EXPECT_EQ(ui().Image1->pos(), QPoint(width / 2 - 16, height / 2 - 16));
        EXPECT_TRUE(ui().Label14->isHidden());
    }
    for (QLabel* label : {ui().Label5, ui().Label13}) {
        EXPECT_EQ(label->font().pixelSize(), 12);
        EXPECT_EQ(textColour(label), QColor(0, 255, 255));
    }
    EXPECT_FALSE(ui().Image1->pixmap().isNull());

    // Its date, time and picture are the saver's own, not the panel's.
    tick(5);
    // Five more ticks take the saver past its first second, so it is the parts that make the
    // movement ignored. The move over the bare spot afterwards shows that movement does count by
    // now.
    for (QWidget* part : {static_cast<QWidget*>(ui().Label5), static_cast<QWidget*>(ui().Label13),
                          static_cast<QWidget*>(ui().Image1)}) {
        moveOverPanel(part->geometry().center());
        EXPECT_TRUE(panel()->isVisible()) << part->objectName().toStdString();
    }
    moveOverPanel(bareSpot());
    EXPECT_FALSE(panel()->isVisible());
}

TEST_F(SaverWindow, HiddenPanelKeepsTheEditorsAreaForTheNextPassToStartAtItsRightEdge) {
    TDedidErezar& w = start();
    w.resize(w.width() + 80, w.height() + 40);
    QApplication::processEvents();
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(panel()->geometry(), ui().Memo1->geometry());
    w.ResetDocumentSettings();
    // Called directly, with the panel never shown, so the width it starts from can only come from
    // the hidden panel's geometry. The first call puts the label one step of 5 pixels in from the
    // right edge.
    w.ScrollDate();
    EXPECT_EQ(ui().Label14->x(), ui().Memo1->width() - 5);
}

TEST_F(SaverWindow, ResizeDuringAPassKeepsTheLabelOnTheMiddle) {
    TDedidErezar& w = startSaver(true, false, false);
    tickUntilShown();
    tick(3);
    const int x = ui().Label14->x();
    w.resize(w.width() + 60, w.height() + 120);
    QApplication::processEvents();
    tick();
    EXPECT_EQ(panel()->geometry(), ui().Memo1->geometry());
    // One tick is one step of 5 pixels to the left, even though the panel has just become 60
    // wider: a pass under way is not started again.
    EXPECT_EQ(ui().Label14->x(), x - 5);
    // Each half is rounded down on its own: a panel 140 high and a label 15 high give 70 - 7 = 63,
    // where halving the difference would give 62.
    EXPECT_EQ(ui().Label14->y(), panel()->height() / 2 - ui().Label14->height() / 2);
}

// The core decides from the sizes it is told when a text has left the panel and where the
// middle is; they must be the sizes the label really takes, whatever its font and text, markup
// in the motto being text like any other.
TEST_F(SaverWindow, PassesEndWhenTheRealLabelHasLeftAndRunThroughTheColours) {
    TDedidErezar& w = startSaver(true, true, true);
    w.Document().TimeFontSize = "10";
    w.Document().DateFontSize = "40";
    w.Document().MottoFontSize = "0";
    w.Document().Motto = "<i>A&amp;B</i> もんぱす";
    tickUntilShown();

    // Five colours and then the first again. They advance by one each pass, apart from the three
    // texts, so the clock's second pass is blue and not red.
    const std::vector<QColor> colours{QColor(255, 0, 0), QColor(0, 255, 0),   QColor(255, 255, 0),
                                      QColor(0, 0, 255), QColor(0, 255, 255), QColor(255, 0, 0)};
    std::vector<QString> passes{ui().Label14->text()};
    QRect before = ui().Label14->geometry();
    QRect last = before;
    std::size_t pass = 0;
    bool started = false;
    // The limit on ticks ends the loop even if no new pass ever begins; otherwise it runs until
    // the last colour has been looked at.
    for (int t = 0; t < 2000 && pass + 1 < colours.size(); ++t) {
        tick();
        const QRect now = ui().Label14->geometry();
        ASSERT_FALSE(ui().Label14->isHidden());
        EXPECT_EQ(now.y(), panel()->height() / 2 - now.height() / 2) << "tick " << t;
        // A finished motto stands once more in its own colour before the clock follows, so a
        // pass's colour is looked at in the tick after it began.
        if (started) {
            ++pass;
            EXPECT_EQ(textColour(ui().Label14), colours[pass]) << "pass " << pass;
        }
        // Within a pass the label moves only to the left, so a jump to the right means that a new
        // pass has begun. The flag is acted on in the next turn of the loop.
        started = now.x() > last.x();
        if (started) {
            // The previous text had wholly left the panel, and not a tick before.
            EXPECT_LT(last.right() + 1, 0) << passes.back().toStdString();
            // The value right() + 1 is the text's right edge. Stepping by 5, an edge at 2 and then
            // at -3 may be followed by a new pass; an edge at exactly 0 still counts as on the
            // panel and needs one more step.
            EXPECT_GE(before.right() + 1, 0) << passes.back().toStdString();
            passes.push_back(ui().Label14->text());
        }
        before = last;
        last = now;
    }
    // Keeps the indexes below within the list if too few passes were seen.
    ASSERT_GE(passes.size(), 4u);
    EXPECT_EQ(passes[1], QStringLiteral("1997 年 6 月 3 日"));
    EXPECT_EQ(passes[2], QStringLiteral("<i>A&amp;B</i> もんぱす"));
    EXPECT_EQ(passes[3], QStringLiteral("<i>A&amp;B</i> もんぱす")); // stands once more
}

TEST_F(SaverWindow, ScrollingTickRepaintsOnlyAroundTheMovingLabel) {
    startSaver(true, false, false);
    tickUntilShown();
    tick();
    // Paints whatever is still pending before the recorder is installed, so that it sees the work
    // of a single tick.
    QApplication::processEvents();

    struct Painted {
        QObject* widget;
        QRect rect;
    };
    std::vector<Painted> painted;
    class Recorder : public QObject {
    public:
        explicit Recorder(std::vector<Painted>& out) : out_(out) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                out_.push_back({o, static_cast<QPaintEvent*>(e)->rect()});
            // Returning false lets the paint event go on to its widget; the recorder only takes
            // notes.
            return false;
        }

    private:
        std::vector<Painted>& out_;
    } recorder(painted);
    panel()->installEventFilter(&recorder);
    for (QWidget* child : panel()->findChildren<QWidget*>())
        child->installEventFilter(&recorder);

    const QRect from = ui().Label14->geometry();
    tick();
    QApplication::processEvents();
    // The panel may repaint where the label was and where it is now, an area 5 pixels wider than
    // the label. The label's geometry and the panel's paint rectangles are both in panel
    // coordinates; a child's are in its own, so for children only the widget is compared.
    const QRect moved = from.united(ui().Label14->geometry());
    EXPECT_FALSE(painted.empty());
    for (const Painted& p : painted) {
        if (p.widget == panel())
            EXPECT_TRUE(moved.contains(p.rect)) << p.rect.width() << "x" << p.rect.height();
        else
            EXPECT_EQ(p.widget, ui().Label14) << p.widget->objectName().toStdString();
    }
}

TEST_F(SaverWindow, StartupDocumentThatFailsReachesTheErrorGuardOnce) {
    TDedidErezar& w = startSaver(true, false, false);
    w.SetCarrier(QLatin1Char('"') + path(QStringLiteral("missing.rtf")) + QLatin1Char('"'));
    // The handler is called without the event loop, so the exception arrives here. The ticks after
    // it must not throw, which shows that the missing document is tried once and that the timer
    // keeps running.
    EXPECT_THROW(w.Timer1Timer(), std::exception);
    EXPECT_NO_THROW(tick(3));
    EXPECT_TRUE(w.Timer1().isActive());
    EXPECT_EQ(w.Timer1().interval(), 200);
}

} // namespace
