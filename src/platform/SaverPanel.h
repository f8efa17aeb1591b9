#pragma once

#include <QFrame>

namespace dedid::platform {

// The black panel of the idle saver. Only movement over the bare panel is reported: its
// labels and picture keep theirs to themselves.
class SaverPanel : public QFrame {
    Q_OBJECT
public:
    explicit SaverPanel(QWidget* parent = nullptr);
    // Children added later are kept from passing their mouse movement on to the panel.
    void sealChildren();

signals:
    void mouseMoved();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
};

} // namespace dedid::platform
