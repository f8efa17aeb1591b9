#include "platform/SaverPanel.h"

#include <QChildEvent>

namespace dedid::platform {

SaverPanel::SaverPanel(QWidget* parent) : QFrame(parent) {
    setMouseTracking(true);
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    // The saver measures the panel while it is hidden too (its scroll starts at the right edge),
    // so the layout keeps giving it the editor's area.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

void SaverPanel::alignTop(QWidget* child, int height) {
    topChild_ = child;
    topHeight_ = height;
    placeTopChild();
}

void SaverPanel::placeTopChild() {
    if (topChild_)
        topChild_->setGeometry(0, 0, width(), topHeight_);
}

void SaverPanel::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved();
    QFrame::mouseMoveEvent(e);
}

void SaverPanel::childEvent(QChildEvent* e) {
    // A child that ignores a movement would otherwise hand it on to the panel.
    if (e->added() && e->child()->isWidgetType())
        static_cast<QWidget*>(e->child())->setAttribute(Qt::WA_NoMousePropagation);
    if (e->removed() && e->child() == topChild_)
        topChild_ = nullptr;
    QFrame::childEvent(e);
}

void SaverPanel::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    placeTopChild();
}

} // namespace dedid::platform
