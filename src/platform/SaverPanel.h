#pragma once

#include <QFrame>

namespace dedid::platform {

// The black panel of the idle saver, over the editor in the same place. Only movement over the
// bare panel is reported: its labels and picture keep theirs to themselves, whether the mouse
// moves with a button held or not and whether or not they track the mouse themselves.
class SaverPanel : public QFrame {
    Q_OBJECT
public:
    explicit SaverPanel(QWidget* parent = nullptr);
    // Keeps `child` across the panel's top edge, `height` pixels high, at any panel width.
    void alignTop(QWidget* child, int height);

signals:
    void mouseMoved();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void childEvent(QChildEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeTopChild();

    QWidget* topChild_ = nullptr;
    int topHeight_ = 0;
};

} // namespace dedid::platform
