#pragma once

#include "analysis/Calibration.h"
#include "analysis/Session.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace looplab {

class LoopCurve;
class LoopLabChart;

// "Calibrate…": fits chosen parameters of one material to the test record. One row per
// parameter: Fit, Start, Lower, Upper, and Fitted after the run; the evaluation budget; Run and
// Cancel; a progress bar with the evaluations and the best NRMSE so far; a chart of the record
// with the best loop so far drawn over it, at most five times a second. The fit runs on a thread
// of its own, on material objects built for it, so the dialog stays responsive and Cancel is
// answered at once (a cancelled fit keeps the best point so far). Nothing outside the dialog
// changes: "Add as New Material" and "Replace NAME" close it with the choice, which the caller
// carries out.
class CalibrationDialog : public QDialog {
    Q_OBJECT

  public:
    enum class Choice { None, AddNew, Replace };
    enum Column { ColParameter, ColFit, ColStart, ColLower, ColUpper, ColFitted };

    // `values` are the material's parameters in constructor order (the start values);
    // `newName` is the name "Add as New Material" gives.
    CalibrationDialog(const ModelEntry& model, const QString& materialName, const QString& newName,
                      const ParameterValues& values,
                      std::shared_ptr<const SessionTestRecord> record, QWidget* parent = nullptr);
    // A fit still running is cancelled and waited for.
    ~CalibrationDialog() override;

    // Ticks or clears a parameter's Fit box; false when it has none (a whole number).
    bool setFitted(const QString& parameter, bool fit);

    // Run: checks the table, then starts the fit; false (with a warning) when the table cannot
    // be fitted as it stands.
    bool run();
    // Cancel: asks a running fit to stop; it ends with the best point so far.
    void cancel();
    bool isRunning() const { return worker.joinable(); }

    // The last fit's result, once it has ended.
    const std::optional<CalibrationResult>& result() const { return lastResult; }
    // The parameters the choice applies: the fitted values, in constructor order.
    const ParameterValues& fittedValues() const { return fitted; }
    Choice choice() const { return chosen; }

    // When the best loop was drawn during the runs, in milliseconds since the dialog opened.
    const std::vector<qint64>& redrawTimes() const { return redraws; }
    // The curve of the best loop so far (or of the start values before a run).
    LoopCurve* fitCurve() const { return fitCurve_; }

    static constexpr int redrawInterval = 200; ///< milliseconds: at most five redraws a second

    QLabel* lblMaterial = nullptr;
    QTableWidget* tblParameters = nullptr;
    QSpinBox* spnBudget = nullptr;  ///< evaluations, 4000 to start with
    QCheckBox* chkGlobal = nullptr; ///< a global search before the local polish
    QPushButton* btnRun = nullptr;
    QPushButton* btnCancel = nullptr;
    QProgressBar* prgFit = nullptr;    ///< evaluations of the budget
    QLabel* lblProgress = nullptr;     ///< evaluations and the best NRMSE so far
    QLabel* lblResult = nullptr;       ///< before → after, evaluations, time, why it stopped
    LoopLabChart* chtFit = nullptr;    ///< the record and the best loop so far
    QPushButton* btnAdd = nullptr;     ///< "Add as New Material"
    QPushButton* btnReplace = nullptr; ///< "Replace NAME"
    QPushButton* btnClose = nullptr;

  signals:
    // A run has ended (converged, out of budget, or cancelled) and its result is shown.
    void fitEnded();

  public:
    void done(int result) override;

  private:
    struct FitRun;

    // The table's values: every start value, and the parameters to fit with their bounds; ""
    // or why they cannot be used.
    QString readTable(ParameterValues& start, std::vector<FitParameter>& fit) const;
    void tick();
    void finishRun();
    // Draws the loop of a parameter set over the record, no sooner than redrawInterval after
    // the last drawing (a later one waits for its turn).
    void drawLoop(const ParameterValues& values, const QString& title, bool counted);
    void drawNow();
    void showProgress(int evaluations, double bestRms);
    void stopWorker();

    const ModelEntry& model;
    QString materialName;
    std::shared_ptr<const SessionTestRecord> record;
    double peakStress = 0.0;

    std::shared_ptr<FitRun> running;
    std::thread worker;
    QTimer ticker;
    QElapsedTimer clock;
    qint64 lastDraw = -1;
    QTimer drawTimer;
    ParameterValues pendingValues;
    QString pendingTitle;
    bool pendingCounted = false;
    std::vector<qint64> redraws;
    LoopCurve* fitCurve_ = nullptr;
    bool firstDraw = true;

    std::optional<CalibrationResult> lastResult;
    ParameterValues fitted;
    Choice chosen = Choice::None;
};

} // namespace looplab
