#pragma once
// The spin control beside an edit box. A step goes on from the number the box shows, as the user
// sees it (its own position only when the box shows no number), and writes the new position into
// the box as plain digits.

#include <QWidget>
#include <optional>

class QLineEdit;
class QToolButton;

namespace dedid::platform {

class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    void setBuddy(QLineEdit* buddy);
    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    // Clamped to the range, and written into the buddy like a step.
    void setPosition(int position);
    // One step up (+1) or down (-1) from the number the buddy shows; stops at the bounds without
    // wrapping round.
    void step(int direction);

signals:
    void stepped(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeBuddy();
    // The number the buddy's text begins with; none when it begins with no number.
    std::optional<int> buddyNumber() const;

    QLineEdit* buddy_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
};

} // namespace dedid::platform
