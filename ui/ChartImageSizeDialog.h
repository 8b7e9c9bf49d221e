#pragma once

#include <QDialog>
#include <QSize>

class QSpinBox;

namespace looplab {

// Asks the size of a chart image: pixels of a PNG picture, points of a PDF page.
class ChartImageSizeDialog : public QDialog {
    Q_OBJECT

  public:
    ChartImageSizeDialog(const QSize& initial, QWidget* parent = nullptr);
    QSize imageSize() const;

    QSpinBox* spnWidth = nullptr;
    QSpinBox* spnHeight = nullptr;
};

} // namespace looplab
