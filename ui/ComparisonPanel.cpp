/*
 * Fills the comparison panel under the chart, which is in one of two states at a time. showRows
 * stores the rows, hides the reason and writes one table row per loop, then fixes the table's
 * height to its rows up to a cap. showReason clears the stored rows and the table, hides the table
 * and shows only the text. Because each call switches the stored rows, the table and the label
 * together, rows() matches what is on screen.
 */
#include "ui/ComparisonPanel.h"

#include "ui/DisplayNumber.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace looplab {

namespace {

// Room for a few rows; a longer table scrolls.
constexpr int maximumTableHeight = 132;

} // namespace

ComparisonPanel::ComparisonPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ComparisonPanel"));
    lblTitle = new QLabel(QStringLiteral("<b>Comparison</b> with the test record (model − test, "
                                         "over every step)"),
                          this);
    lblTitle->setObjectName(QStringLiteral("lblComparisonTitle"));
    lblReason = new QLabel(this);
    lblReason->setObjectName(QStringLiteral("lblComparisonReason"));
    lblReason->setWordWrap(true);
    tblComparison = new QTableWidget(0, 5, this);
    tblComparison->setObjectName(QStringLiteral("tblComparison"));
    tblComparison->setHorizontalHeaderLabels(
        {QStringLiteral("Material"), QStringLiteral("RMS"), QStringLiteral("NRMSE"),
         QStringLiteral("Max |error|"), QStringLiteral("At step")});
    tblComparison->horizontalHeaderItem(1)->setToolTip(
        QStringLiteral("Root mean square of (model stress − test stress) over all steps."));
    tblComparison->horizontalHeaderItem(2)->setToolTip(
        QStringLiteral("The RMS divided by the largest magnitude of the test stress."));
    tblComparison->horizontalHeaderItem(3)->setToolTip(
        QStringLiteral("The largest |model stress − test stress|, and the step where it occurs."));
    tblComparison->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblComparison->verticalHeader()->setVisible(false);
    // Every row is 20 pixels tall, the figure the height sum in showRows adds up row by row.
    tblComparison->verticalHeader()->setDefaultSectionSize(20);
    tblComparison->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // As wide as its columns and as tall as its rows (up to a few), the rest of the group left
    // to the chart.
    tblComparison->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(lblTitle);
    layout->addWidget(lblReason);
    layout->addWidget(tblComparison);
    // Starts in the reason state with an empty reason, so below the title nothing shows until the
    // first showRows or showReason.
    showReason(QString());
}

void ComparisonPanel::showRows(const std::vector<ComparisonRow>& rows,
                               const std::vector<QColor>& colors) {
    shown = rows;
    lblReason->hide();
    tblComparison->show();
    tblComparison->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Comparison& c = rows[r].comparison;
        const bool finite = std::isfinite(c.rms);
        // stepOfMax counts from zero but is shown counting from one, so a largest error at index 0
        // reads "1".
        const QString step = QString::number(static_cast<qulonglong>(c.stepOfMax) + 1);
        const QStringList cells = {QString::fromStdString(rows[r].material),
                                   displayNumber(c.rms, 5), displayPercent(c.nrmse),
                                   displayNumber(c.maxAbsError, 5),
                                   finite ? step : QStringLiteral("%1 (not finite)").arg(step)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
            // Colours pair with rows by index; a row past the end of colors, or with an invalid
            // colour, keeps the default plain style.
            if (column == 0 && r < colors.size() && colors[r].isValid()) {
                item->setForeground(colors[r]);
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            tblComparison->setItem(static_cast<int>(r), column, item);
        }
    }
    tblComparison->resizeColumnsToContents();
    // Height is both frame edges, the header and every row: frame 1, header 22 and three rows of
    // 20 give 2 + 22 + 60 = 84, under the cap; eight rows give 184 and are held to 132, so the
    // table scrolls.
    int height =
        2 * tblComparison->frameWidth() + tblComparison->horizontalHeader()->sizeHint().height();
    for (int row = 0; row < tblComparison->rowCount(); ++row) {
        height += tblComparison->rowHeight(row);
    }
    tblComparison->setFixedHeight(std::min(height, maximumTableHeight));
}

void ComparisonPanel::showReason(const QString& reason) {
    shown.clear();
    // Dropping to zero rows removes the items of the last showRows.
    tblComparison->setRowCount(0);
    tblComparison->hide();
    lblReason->setText(reason);
    // An empty reason hides the label as well, leaving just the title.
    lblReason->setVisible(!reason.isEmpty());
}

} // namespace looplab
