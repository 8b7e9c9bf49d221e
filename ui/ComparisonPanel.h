#pragma once

#include "core/LoopMetrics.h"

#include <QColor>
#include <QWidget>

#include <vector>

class QLabel;
class QTableWidget;

namespace looplab {

// The "Comparison" panel under the loop chart, shown while a test record is loaded: for each
// loop computed on the record's strains, how far its stresses are from the test's (RMS of
// model − test over all steps, that RMS over the largest test stress, the largest difference and
// its step); or, when there is nothing to compare, why.
class ComparisonPanel : public QWidget {
    Q_OBJECT

  public:
    explicit ComparisonPanel(QWidget* parent = nullptr);

    // One row per loop, each material's name in its loop's colour.
    void showRows(const std::vector<ComparisonRow>& rows, const std::vector<QColor>& colors);
    // No table: the reason there is nothing to compare.
    void showReason(const QString& reason);

    // The rows shown (empty while a reason is shown).
    const std::vector<ComparisonRow>& rows() const { return shown; }

    QLabel* lblTitle = nullptr;
    QLabel* lblReason = nullptr;
    QTableWidget* tblComparison = nullptr; ///< Material, RMS, NRMSE, Max |error|, At step

  private:
    std::vector<ComparisonRow> shown;
};

} // namespace looplab
