/*
 * Runs a SaverPanel on its own, without the main window, by sending it made-up events and resizing
 * it. Movement is sent to the panel or to a label on it, and the mouseMoved signals are counted. A
 * label handed to alignTop must keep its height and follow the panel's width.
 */
#include "platform/SaverPanel.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using dedid::platform::SaverPanel;

TEST(SaverPanel, ReportsOnlyMovementOverTheBarePanel) {
    const struct {
        const char* what;
        bool overLabel;
        bool labelTracks; // a label that tracks the mouse ignores the movement it is given
        Qt::MouseButtons buttons;
        int reports;
    } cases[] = {
        {"bare panel", false, false, Qt::NoButton, 1},
        {"bare panel, button held", false, false, Qt::LeftButton, 1},
        {"label", true, false, Qt::NoButton, 0},
        {"label that tracks the mouse", true, true, Qt::NoButton, 0},
        {"label, button held", true, false, Qt::LeftButton, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaverPanel panel;
        panel.resize(200, 100);
        // Added after the panel was made, as the form's children are.
        auto* label = new QLabel(QStringLiteral("ラベル"), &panel);
        label->setGeometry(50, 40, 60, 20);
        label->setMouseTracking(c.labelTracks);
        panel.show();
        int reports = 0;
        QObject::connect(&panel, &SaverPanel::mouseMoved, [&] { ++reports; });

        QWidget* target = c.overLabel ? static_cast<QWidget*>(label) : &panel;
        // Each point is in its target's own coordinates: (5, 5) lies on the label, while (10, 90)
        // lies below it, as the label covers y 40 to 59 of the panel.
        const QPoint at = c.overLabel ? QPoint(5, 5) : QPoint(10, 90);
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, c.buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        EXPECT_EQ(reports, c.reports);
    }
}

TEST(SaverPanel, TopChildSpansThePanelAtEveryWidth) {
    SaverPanel panel;
    panel.resize(298, 140);
    // Shown first because Qt holds back the resize event of a hidden widget until it is shown.
    panel.show();
    auto* top = new QLabel(&panel);
    panel.alignTop(top, 12);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 298, 12));
    for (int width : {500, 120}) {
        panel.resize(width, 90);
        EXPECT_EQ(top->geometry(), QRect(0, 0, width, 12));
    }
}

} // namespace
