/*
 * Two stacked arrow buttons and the Up and Down keys of a line edit all lead to step(), which
 * changes one clamped number. The line edit is watched through an event filter, and its text is
 * read again before each step, so typed numbers count without any signal from it. Only step()
 * emits stepped(); setPosition() writes the box silently.
 */
#include "platform/UpDown.h"

#include "core/settings/fields.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace dedid::platform {

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus in the edit box.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        b->setIconSize(QSize(5, 5));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setBuddy(QLineEdit* buddy) {
    // The old buddy's keys must no longer step this control.
    if (buddy_)
        buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (buddy_)
        buddy_->installEventFilter(this);
}

void UpDown::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    // A maximum below the minimum gives a range of one value, which keeps std::clamp's bounds in
    // order. The buddy's text is not rewritten here.
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
}

void UpDown::setPosition(int position) {
    position_ = std::clamp(position, minimum_, maximum_);
    writeBuddy();
}

void UpDown::step(int direction) {
    // With a range of 0 to 100 and 150 in the box, a step down starts from 100 and writes 99.
    if (const auto shown = buddyNumber())
        position_ = std::clamp(*shown, minimum_, maximum_);
    const int next = std::clamp(position_ + direction, minimum_, maximum_);
    if (next == position_)
        return;
    position_ = next;
    writeBuddy();
    emit stepped(position_);
}

std::optional<int> UpDown::buddyNumber() const {
    if (!buddy_)
        return std::nullopt;
    return settings::LeadingNumber(buddy_->text().toStdString());
}

void UpDown::writeBuddy() {
    if (buddy_)
        buddy_->setText(QString::number(position_));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down) {
            step(ke->key() == Qt::Key_Up ? +1 : -1);
            // Taken here, so the line edit does not handle the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace dedid::platform
