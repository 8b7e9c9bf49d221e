/*
 * Turns a label's mouse release, enter and leave events into clicked, hovered and left signals,
 * each emitted after the QLabel handling runs.
 */
#include "ui/StatusField.h"

namespace looplab {

void StatusField::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    emit clicked();
}

void StatusField::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    emit hovered();
}

void StatusField::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit left();
}

} // namespace looplab
