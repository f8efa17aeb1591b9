#include "platform/SaverPanel.h"

namespace dedid::platform {

SaverPanel::SaverPanel(QWidget* parent) : QFrame(parent) {
    setMouseTracking(true);
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

void SaverPanel::sealChildren() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setAttribute(Qt::WA_NoMousePropagation);
}

void SaverPanel::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved();
    QFrame::mouseMoveEvent(e);
}

} // namespace dedid::platform
