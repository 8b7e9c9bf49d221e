#pragma once

#include <QLabel>

namespace looplab {

// A status-bar field or link label that reports hover, leave and click.
class StatusField : public QLabel {
    Q_OBJECT

  public:
    using QLabel::QLabel;

  signals:
    void clicked();
    void hovered();
    void left();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

} // namespace looplab
