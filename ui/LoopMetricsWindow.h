#pragma once

#include "core/LoopMetrics.h"
#include "ui/LoopCurve.h"

#include <QColor>
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace looplab {

class LoopLabChart;

// One strain–stress sequence to measure: a plotted loop or the test record.
struct MetricsSeries {
    QString name;  ///< the loop's name; "TEST" for the record, as the table writes it
    QString title; ///< on its tab and in the chart's legend
    QColor color;
    LoopCurve::Values strains;
    LoopCurve::Values stresses;
    bool isRecord = false;
};

// "Loop Metrics…": the half-cycles of every plotted loop and of the test record (first and last
// step, strains at both ends, peak stress and its strain, energy and cumulative energy), one tab
// each with its reversals, cycles and total energy; a chart of the cumulative energy against the
// step for all of them; the reversal bands of the loops (0 to start with) and of the record
// (0.5 % of its strain range to start with); and "Export…" of the table as CSV.
class LoopMetricsWindow : public QDialog {
    Q_OBJECT

  public:
    LoopMetricsWindow(std::vector<MetricsSeries> series, QWidget* parent = nullptr);
    ~LoopMetricsWindow() override;

    int seriesCount() const { return static_cast<int>(series_.size()); }
    const MetricsSeries& series(int index) const {
        return series_[static_cast<std::size_t>(index)];
    }
    const LoopMetrics& metricsOf(int index) const {
        return *metrics_[static_cast<std::size_t>(index)];
    }

    // Measures again with these reversal bands (each 0 or more) and shows them.
    void setReversalBands(double loopBand, double recordBand);
    double loopBand() const { return loopBand_; }
    double recordBand() const { return recordBand_; }

    // The metrics table as Export writes it: every loop, then the record as TEST.
    std::string tableText() const;
    // Export…: asks for the file (always ".csv"), writes the table, says it is done.
    void exportTable();

    QLineEdit* edtLoopBand = nullptr;
    QLineEdit* edtRecordBand = nullptr; ///< disabled without a record
    QLabel* lblBandProblem = nullptr;
    QTabWidget* tabMetrics = nullptr; ///< one table per series
    LoopLabChart* chtEnergy = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnClose = nullptr;

  protected:
    // The legend is placed once the chart has its size: outside the plot when it would cover
    // a curve.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void measure();
    void applyTypedBands();
    void fillChart();

    std::vector<MetricsSeries> series_;
    std::vector<std::shared_ptr<const LoopMetrics>> metrics_;
    std::vector<QTableView*> tables_;
    std::vector<QLabel*> summaries_;
    double loopBand_ = 0.0;
    double recordBand_ = 0.0;
};

} // namespace looplab
