/*
 * Asks for a chart image's width and height, each in a spin box held to 16 to 10000 and seeded
 * from the given size. imageSize reads the two boxes back, so the caller reads it once the dialog
 * has been accepted.
 */
#include "ui/ChartImageSizeDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace looplab {

ChartImageSizeDialog::ChartImageSizeDialog(const QSize& initial, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ChartImageSizeDialog"));
    setWindowTitle(QStringLiteral("Save Chart Image"));
    auto* form = new QFormLayout(this);
    auto makeSpin = [&](QSpinBox*& spin, const char* name, int value) {
        spin = new QSpinBox(this);
        spin->setObjectName(QString::fromLatin1(name));
        spin->setRange(16, 10000);
        // The starting value is clamped to the box's own range, so an initial width of 20000 shows
        // as 10000 and a width of 0 shows as 16.
        spin->setValue(std::clamp(value, 16, 10000));
        spin->setSuffix(QStringLiteral(" px"));
    };
    makeSpin(spnWidth, "spnWidth", initial.width());
    makeSpin(spnHeight, "spnHeight", initial.height());
    form->addRow(QStringLiteral("Width:"), spnWidth);
    form->addRow(QStringLiteral("Height:"), spnHeight);
    form->addRow(new QLabel(QStringLiteral("A PDF page gets the same size in points."), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    form->addRow(buttons);
    // Ok and Cancel end the dialog through accept and reject, so the caller learns from the return
    // of exec whether to use imageSize.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QSize ChartImageSizeDialog::imageSize() const {
    return QSize(spnWidth->value(), spnHeight->value());
}

} // namespace looplab
