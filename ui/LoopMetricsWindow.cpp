/*
 * Measures the half-cycles of each series, whether a loop or the test record, with a reversal
 * band, and shows them in one table per tab, a cumulative-energy chart and a CSV export. The
 * constructor builds the widgets and then calls setReversalBands, which runs measure to fill
 * metrics_, the table models and the summaries. Only after that can fillChart run, because it
 * reads metrics_. metrics_, tables_ and summaries_ are kept index-aligned with series_, so entry i
 * of each belongs to series_[i]. Edited bands come back through applyTypedBands, and the export
 * reads the same metrics through tableText.
 */
#include "ui/LoopMetricsWindow.h"

#include "core/AtomicFile.h"
#include "core/LoopExport.h"
#include "core/NumberText.h"
#include "ui/AppSettings.h"
#include "ui/DisplayNumber.h"
#include "ui/LoopLabChart.h"
#include "ui/ModalSeam.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <map>

namespace looplab {

namespace {

// The half-cycles of one sequence as a table; a record with hundreds of thousands of reversals
// costs no widget per cell.
class HalfCycleTableModel : public QAbstractTableModel {
  public:
    explicit HalfCycleTableModel(QObject* parent) : QAbstractTableModel(parent) {}

    // The reset makes the view drop its old row count before the metrics are swapped. The model
    // shares ownership of the metrics with the window's metrics_.
    void setMetrics(std::shared_ptr<const LoopMetrics> metrics) {
        beginResetModel();
        metrics_ = std::move(metrics);
        endResetModel();
    }

    // The table is flat, so a valid parent index has no rows. A model with no metrics set yet
    // shows 0 rows.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !metrics_ ? 0 : static_cast<int>(metrics_->halfCycles.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 9;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        // The titles are in the same order as the columns handled in data(), 0 to 8.
        static const char* const titles[] = {"Half-cycle",   "First step", "Last step",
                                             "Strain start", "Strain end", "Peak stress",
                                             "Peak strain",  "Energy",     "Cumulative energy"};
        return section >= 0 && section < 9 ? QString::fromLatin1(titles[section]) : QVariant();
    }

    // Every cell is right-aligned; only display text is given, and no other role.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !metrics_) {
            return {};
        }
        if (role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        const HalfCycle& h = metrics_->halfCycles[static_cast<std::size_t>(index.row())];
        switch (index.column()) {
        case 0:
            return index.row() + 1;
        case 1:
            // Steps are stored 0-based and shown 1-based, so firstStep 0 shows as "1". The cast
            // picks the unsigned 64-bit overload of QString::number.
            return QString::number(static_cast<qulonglong>(h.firstStep) + 1);
        case 2:
            return QString::number(static_cast<qulonglong>(h.lastStep) + 1);
        case 3:
            return displayNumber(h.strainStart);
        case 4:
            return displayNumber(h.strainEnd);
        case 5:
            return displayNumber(h.peakStress);
        case 6:
            return displayNumber(h.peakStrain);
        case 7:
            return displayNumber(h.energy);
        case 8:
            return displayNumber(h.cumulativeEnergy);
        default:
            return {};
        }
    }

  private:
    std::shared_ptr<const LoopMetrics> metrics_;
};

QString summaryText(const LoopMetrics& metrics) {
    // The total energy is the last cumulative value, or 0 for a series without half-cycles.
    const double total = metrics.cumulativeEnergy.empty() ? 0.0 : metrics.cumulativeEnergy.back();
    QString text = QStringLiteral("%1 reversals, %2 half-cycles, %3 cycles; energy in all: %4.")
                       .arg(metrics.reversals.size())
                       .arg(metrics.halfCycles.size())
                       .arg(metrics.cycleCount())
                       .arg(displayNumber(total));
    // The test keeps cycleCount() - 1 from wrapping around when there are no cycles.
    if (metrics.cycleCount() > 0) {
        const std::size_t last = metrics.cycleCount() - 1;
        text += QStringLiteral(" First cycle: %1; last cycle: %2.")
                    .arg(displayNumber(metrics.cycleEnergy(0)),
                         displayNumber(metrics.cycleEnergy(last)));
    }
    return text;
}

QString bandText(double band) {
    // The band is written with the system decimal separator, the same one applyTypedBands parses
    // with, so unchanged text reads back as the same value.
    return QString::fromStdString(formatNumber(band, systemDecimalSeparator()));
}

} // namespace

LoopMetricsWindow::LoopMetricsWindow(std::vector<MetricsSeries> series, QWidget* parent)
    : QDialog(parent), series_(std::move(series)) {
    setObjectName(QStringLiteral("LoopMetricsWindow"));
    setWindowTitle(QStringLiteral("Loop Metrics"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // If more than one series is flagged as a record, the last one wins. Without a record, the
    // record band field is disabled and its band stays 0.
    const MetricsSeries* record = nullptr;
    for (const MetricsSeries& s : series_) {
        if (s.isRecord) {
            record = &s;
        }
    }

    edtLoopBand = new QLineEdit(this);
    edtLoopBand->setObjectName(QStringLiteral("edtLoopBand"));
    edtLoopBand->setToolTip(
        QStringLiteral("A turn of the strain counts as a reversal once the strain has moved back "
                       "from its extreme by more than this band."));
    edtRecordBand = new QLineEdit(this);
    edtRecordBand->setObjectName(QStringLiteral("edtRecordBand"));
    edtRecordBand->setToolTip(edtLoopBand->toolTip() +
                              QStringLiteral(" It starts at 0.5 % of the record's strain range, so "
                                             "that the scatter of a measurement makes no "
                                             "reversals."));
    edtRecordBand->setEnabled(record != nullptr);
    lblBandProblem = new QLabel(this);
    lblBandProblem->setObjectName(QStringLiteral("lblBandProblem"));
    lblBandProblem->setStyleSheet(QStringLiteral("color: #b00020;"));

    tabMetrics = new QTabWidget(this);
    tabMetrics->setObjectName(QStringLiteral("tabMetrics"));
    for (const MetricsSeries& s : series_) {
        auto* page = new QWidget(tabMetrics);
        auto* summary = new QLabel(page);
        summary->setWordWrap(true);
        auto* table = new QTableView(page);
        // The table is the model's parent, so each model is deleted with its view.
        table->setModel(new HalfCycleTableModel(table));
        table->verticalHeader()->setVisible(false);
        table->verticalHeader()->setDefaultSectionSize(20);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(summary);
        layout->addWidget(table, 1);
        tabMetrics->addTab(page, s.title);
        // Pushed in series_ order, so that measure can pair tables_[i] and summaries_[i] with
        // series_[i].
        tables_.push_back(table);
        summaries_.push_back(summary);
    }

    chtEnergy = new LoopLabChart(this);
    chtEnergy->setObjectName(QStringLiteral("chtEnergy"));
    chtEnergy->setAxisTitles(QStringLiteral("Step"), QStringLiteral("Cumulative energy"));
    chtEnergy->setMinimumHeight(220);

    btnExport = new QPushButton(QStringLiteral("Export…"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setToolTip(QStringLiteral("Saves every half-cycle of every loop and of the record "
                                         "as a CSV table."));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnExport->setAutoDefault(false);

    auto* bands = new QHBoxLayout;
    auto* loopForm = new QFormLayout;
    loopForm->addRow(QStringLiteral("Reversal band, loops:"), edtLoopBand);
    auto* recordForm = new QFormLayout;
    recordForm->addRow(QStringLiteral("Reversal band, test record:"), edtRecordBand);
    bands->addLayout(loopForm);
    bands->addSpacing(16);
    bands->addLayout(recordForm);
    bands->addSpacing(16);
    bands->addWidget(lblBandProblem, 1);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    split->addWidget(tabMetrics);
    split->addWidget(chtEnergy);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnExport);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bands);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    // editingFinished fires on Enter or when focus leaves the field. Both fields go through the
    // same parse of both values.
    connect(edtLoopBand, &QLineEdit::editingFinished, this, [this] { applyTypedBands(); });
    connect(edtRecordBand, &QLineEdit::editingFinished, this, [this] { applyTypedBands(); });
    connect(btnExport, &QPushButton::clicked, this, &LoopMetricsWindow::exportTable);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    // The loop band starts at 0, and the record band starts at a default taken from the record's
    // strains. This call fills metrics_, so it has to come before fillChart.
    setReversalBands(0.0, record != nullptr ? defaultRecordReversalBand(*record->strains) : 0.0);
    fillChart();
    resize(900, 680);
}

LoopMetricsWindow::~LoopMetricsWindow() = default;

// Writing the formatted text back normalises what was typed. Every series is measured again, even
// when only one of the two bands changed.
void LoopMetricsWindow::setReversalBands(double loopBand, double recordBand) {
    loopBand_ = loopBand;
    recordBand_ = recordBand;
    edtLoopBand->setText(bandText(loopBand_));
    edtRecordBand->setText(bandText(recordBand_));
    lblBandProblem->clear();
    measure();
}

// Both fields are parsed before anything is applied. The first field that fails puts its message
// in lblBandProblem and returns, which leaves the bands, tables and summaries as they were.
void LoopMetricsWindow::applyTypedBands() {
    double bands[2] = {0.0, 0.0};
    const QLineEdit* fields[2] = {edtLoopBand, edtRecordBand};
    for (int i = 0; i < 2; ++i) {
        const std::string text = fields[i]->text().toStdString();
        const std::string_view trimmed = trimText(text);
        if (!parseDouble(trimmed, systemDecimalSeparator(), bands[i])) {
            lblBandProblem->setText(QString::fromStdString(floatConversionError(trimmed)));
            return;
        }
        // Written as a negated test so that NaN, which fails every comparison, is rejected along
        // with negatives; "-1" gives the message below.
        if (!(bands[i] >= 0.0)) {
            lblBandProblem->setText(QStringLiteral("A reversal band is 0 or more."));
            return;
        }
    }
    // Measuring again happens only for a real change. Valid but unchanged text only clears an
    // earlier message.
    if (bands[0] != loopBand_ || bands[1] != recordBand_) {
        setReversalBands(bands[0], bands[1]);
    } else {
        lblBandProblem->clear();
    }
}

// Builds metrics_ from scratch, measuring each series with the record band or the loop band
// according to its flag.
void LoopMetricsWindow::measure() {
    metrics_.clear();
    for (std::size_t i = 0; i < series_.size(); ++i) {
        const MetricsSeries& s = series_[i];
        auto metrics = std::make_shared<const LoopMetrics>(
            loopMetrics(*s.strains, *s.stresses, s.isRecord ? recordBand_ : loopBand_));
        // The cast holds because the constructor gave every table a HalfCycleTableModel.
        static_cast<HalfCycleTableModel*>(tables_[i]->model())->setMetrics(metrics);
        summaries_[i]->setText(summaryText(*metrics));
        metrics_.push_back(std::move(metrics));
    }
    for (QTableView* table : tables_) {
        table->resizeColumnsToContents();
    }
}

// The cumulative energy does not depend on the bands: drawn once.
void LoopMetricsWindow::fillChart() {
    chtEnergy->clearSeries();
    // Series whose energy vectors have the same length share one x vector. For example, two loops
    // of 200 values both use one 1..200 vector, while a record with 5000 values gets its own.
    std::map<std::size_t, LoopCurve::Values> steps; // one 1, 2, …, n per length
    for (std::size_t i = 0; i < series_.size(); ++i) {
        const auto& energy = metrics_[i]->cumulativeEnergy;
        LoopCurve::Values& x = steps[energy.size()];
        if (!x) {
            auto numbers = std::make_shared<std::vector<double>>(energy.size());
            for (std::size_t k = 0; k < numbers->size(); ++k) {
                (*numbers)[k] = static_cast<double>(k + 1);
            }
            x = std::move(numbers);
        }
        // Built from metrics_[i] and the address of its energy vector, so the curve shares the
        // vector without a copy and keeps the whole LoopMetrics alive, even after measure replaces
        // metrics_.
        LoopCurve::Values y(metrics_[i], &energy);
        // The record goes through setTestRecord, so it is drawn under the loops and stays last in
        // the legend.
        if (series_[i].isRecord) {
            chtEnergy->setTestRecord(series_[i].title, x, y);
        } else {
            chtEnergy->addLoopCurve(series_[i].title, x, y, series_[i].color);
        }
    }
    // The axes are fitted first, because placeLegend tests for points under the legend at the
    // current ranges.
    chtEnergy->fullView();
    chtEnergy->placeLegend();
}

void LoopMetricsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Legend placement depends on the chart's pixel geometry, which is settled only once the
    // dialog is shown.
    chtEnergy->placeLegend();
}

void LoopMetricsWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Resizes made while the dialog is hidden, such as the one in the constructor, skip placement;
    // showEvent places the legend later.
    if (isVisible()) {
        chtEnergy->placeLegend();
    }
}

// Rows list the loops first, in series order and by name, then the record under the label "TEST",
// wherever the record stands in series_.
std::string LoopMetricsWindow::tableText() const {
    std::vector<MetricsRows> rows;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        if (!series_[i].isRecord) {
            rows.push_back({series_[i].name.toStdString(), metrics_[i].get()});
        }
    }
    for (std::size_t i = 0; i < series_.size(); ++i) {
        if (series_[i].isRecord) {
            rows.push_back({"TEST", metrics_[i].get()});
        }
    }
    return metricsTableText(rows, systemDecimalSeparator());
}

void LoopMetricsWindow::exportTable() {
    const QString chosen =
        modalSeam().saveFile(this, startFolder(FileKind::Loops), QStringLiteral("LoopMetrics.csv"),
                             QStringLiteral("csv (*.csv)"));
    // An empty path means the file dialog was cancelled.
    if (chosen.isEmpty()) {
        return;
    }
    // The folder is remembered before writing, so it is kept even when the write fails.
    rememberFolder(FileKind::Loops, chosen);
    const std::string error =
        writeTextFileAtomically(csvFileName(chosen.toStdString()), tableText());
    if (!error.empty()) {
        modalSeam().error(this, QString::fromStdString(error));
        return;
    }
    modalSeam().information(this, QStringLiteral("Export Done!"));
}

} // namespace looplab
