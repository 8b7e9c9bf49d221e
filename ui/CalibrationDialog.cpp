/*
 * Lets the user fit the ticked floating-point parameters of a material model to a recorded
 * strain–stress test, running calibrate on a worker thread while the dialog stays responsive.
 * readTable turns the parameter table into start values and bounds. run() validates them, locks
 * the inputs and starts the thread, which reports progress into a shared FitRun under its mutex. A
 * 100 ms ticker copies that progress into the bar and redraws the model loop when the best point
 * improves; redraws go through drawLoop and drawNow, which allow one per redrawInterval and keep
 * only the newest request. The thread posts finishRun back to the GUI thread, which joins it,
 * fills the Fitted column and enables the add and replace buttons when the result is finite;
 * stopWorker cancels and joins before the dialog closes or is destroyed.
 */
#include "ui/CalibrationDialog.h"

#include "core/NumberText.h"
#include "materials/Catalogue.h"
#include "ui/DisplayNumber.h"
#include "ui/LoopLabChart.h"
#include "ui/MaterialText.h"
#include "ui/ModalSeam.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>

namespace looplab {

// What the fit's thread and the dialog share: written by the thread under the mutex, read by
// the dialog's ticks; `cancel` is read by the thread after every evaluation.
struct CalibrationDialog::FitRun {
    // Set by the GUI thread in cancel() and stopWorker(); the progress callback returns its
    // negation after each evaluation.
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    int evaluations = 0;
    // Stays NaN until the first finite RMS arrives.
    double bestRms = std::numeric_limits<double>::quiet_NaN();
    ParameterValues bestValues;
    // Tells tick to redraw; tick clears it after copying bestValues, so each improvement is drawn
    // at most once.
    bool bestChanged = false;
    // Written once, after calibrate returns or throws; failure holds the exception's message and
    // stays empty on success.
    CalibrationResult result;
    std::string failure;
};

namespace {

// The stresses a parameter set answers along the strains; NaN throughout for a set the model
// refuses.
std::vector<double> stressesAlong(const ModelEntry& model, const ParameterValues& values,
                                  const std::vector<double>& strains) {
    // A non-empty message from checkParameters means the set is refused: the result is NaN for
    // every strain, so it still has one entry per strain.
    if (!checkParameters(model, values).empty()) {
        return std::vector<double>(strains.size(), std::numeric_limits<double>::quiet_NaN());
    }
    const std::unique_ptr<UniaxialMaterial> material = model.factory(0, values);
    // The material starts from its initial state and each step is committed before the next, so
    // each stress follows the strain path up to that point.
    material->revertToInitial();
    std::vector<double> stresses;
    stresses.reserve(strains.size());
    for (const double strain : strains) {
        material->applyTrialStrain(strain, 0.0);
        stresses.push_back(material->currentStress());
        material->commit();
    }
    return stresses;
}

QString stopText(CalibrationStop stop) {
    switch (stop) {
    case CalibrationStop::Converged:
        return QStringLiteral("it converged");
    case CalibrationStop::Budget:
        return QStringLiteral("the budget was used up");
    case CalibrationStop::Cancelled:
        return QStringLiteral("cancelled; the best point so far is kept");
    }
    return {};
}

// Converts by explicit length, so the view need not be null-terminated.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The fitted loop in the palette's red, against the record's grey.
QColor fitColor() {
    return LoopLabChart::paletteColor(1);
}

} // namespace

CalibrationDialog::CalibrationDialog(const ModelEntry& model_, const QString& materialName_,
                                     const QString& newName, const ParameterValues& values,
                                     std::shared_ptr<const SessionTestRecord> record_,
                                     QWidget* parent)
    : QDialog(parent), model(model_), materialName(materialName_), record(std::move(record_)) {
    setObjectName(QStringLiteral("CalibrationDialog"));
    setWindowTitle(QStringLiteral("Calibrate %1").arg(materialName));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The clock is the time base for lastDraw and redraws, measured from the dialog's creation.
    clock.start();
    // peakStress is the largest absolute recorded stress; showProgress divides the best RMS by it
    // to get the NRMSE.
    for (const double stress : record->stresses) {
        peakStress = std::max(peakStress, std::fabs(stress));
    }

    const QString recordName = QFileInfo(QString::fromStdString(record->source)).fileName();
    lblMaterial = new QLabel(this);
    lblMaterial->setObjectName(QStringLiteral("lblMaterial"));
    lblMaterial->setWordWrap(true);
    lblMaterial->setText(
        QStringLiteral("Fits the ticked parameters of <b>%1</b> (%2) to the test record <b>%3</b> "
                       "(%4 steps): the RMS of (model stress − test stress) along the record is "
                       "made as small as the bounds allow.")
            .arg(materialName.toHtmlEscaped(), text(model.className),
                 recordName.isEmpty() ? QStringLiteral("Test") : recordName.toHtmlEscaped(),
                 QLocale().toString(static_cast<qulonglong>(record->strains.size()))));

    // One row per parameter.
    const char separator = systemDecimalSeparator();
    // Row i describes model.parameters[i], and readTable and finishRun depend on that match;
    // columns are addressed through the Col constants.
    tblParameters = new QTableWidget(static_cast<int>(model.parameters.size()), 6, this);
    tblParameters->setObjectName(QStringLiteral("tblParameters"));
    tblParameters->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Fit"),
                                              QStringLiteral("Start"), QStringLiteral("Lower"),
                                              QStringLiteral("Upper"), QStringLiteral("Fitted")});
    tblParameters->verticalHeader()->setVisible(false);
    tblParameters->verticalHeader()->setDefaultSectionSize(21);
    tblParameters->setSelectionMode(QAbstractItemView::SingleSelection);
    for (std::size_t i = 0; i < model.parameters.size(); ++i) {
        const ParameterEntry& parameter = model.parameters[i];
        const int row = static_cast<int>(i);
        // When values is shorter than the parameter list, the remaining parameters start from
        // their defaults.
        const double value = i < values.size() ? values[i] : defaultValue(parameter);
        const bool whole = parameter.type == ParameterType::Int;

        auto* name = new QTableWidgetItem(text(parameter.name));
        name->setFlags(Qt::ItemIsEnabled);
        name->setToolTip(QString::fromStdString(parameterHelpText(parameter)));
        auto* fit = new QTableWidgetItem;
        // Int rows get no check box, so readTable never finds them Checked and they always keep
        // their start value.
        if (whole) {
            fit->setFlags(Qt::NoItemFlags);
            fit->setText(QStringLiteral("—"));
            fit->setToolTip(QStringLiteral("A whole number: it cannot be fitted."));
        } else {
            fit->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            fit->setCheckState(Qt::Unchecked);
        }
        auto* start = new QTableWidgetItem(parameterValueText(parameter, value, separator));
        start->setToolTip(QStringLiteral("The value the fit starts from; a parameter that is not "
                                         "fitted keeps it."));
        QString lowerText, upperText;
        FitParameter bounds;
        // Default bounds are filled in only when defaultFitBounds returns no message; otherwise
        // both bound cells stay empty and readTable refuses to fit the row until the user types
        // both.
        if (!whole &&
            defaultFitBounds(model, std::string(parameter.name), values, bounds).empty()) {
            lowerText = parameterValueText(parameter, bounds.lower, separator);
            upperText = parameterValueText(parameter, bounds.upper, separator);
        }
        auto* lower = new QTableWidgetItem(lowerText);
        auto* upper = new QTableWidgetItem(upperText);
        if (whole) {
            lower->setFlags(Qt::NoItemFlags);
            upper->setFlags(Qt::NoItemFlags);
        } else if (lowerText.isEmpty()) {
            lower->setToolTip(QStringLiteral("No default range: give both bounds to fit it."));
            upper->setToolTip(lower->toolTip());
        }
        auto* fittedItem = new QTableWidgetItem;
        fittedItem->setFlags(Qt::ItemIsEnabled);
        for (QTableWidgetItem* item : {start, lower, upper, fittedItem}) {
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        tblParameters->setItem(row, ColParameter, name);
        tblParameters->setItem(row, ColFit, fit);
        tblParameters->setItem(row, ColStart, start);
        tblParameters->setItem(row, ColLower, lower);
        tblParameters->setItem(row, ColUpper, upper);
        tblParameters->setItem(row, ColFitted, fittedItem);
    }
    tblParameters->resizeColumnsToContents();
    tblParameters->horizontalHeader()->setStretchLastSection(true);

    spnBudget = new QSpinBox(this);
    spnBudget->setObjectName(QStringLiteral("spnBudget"));
    spnBudget->setRange(10, 1000000);
    spnBudget->setSingleStep(1000);
    // Budget and global search start at the defaults of a default-constructed CalibrationOptions,
    // the same type run() fills from these widgets.
    spnBudget->setValue(CalibrationOptions{}.maxEvaluations);
    spnBudget->setGroupSeparatorShown(true);
    spnBudget->setToolTip(QStringLiteral("The most misfit evaluations the fit may use; each "
                                         "drives the model through the whole record."));
    chkGlobal = new QCheckBox(QStringLiteral("Global search first"), this);
    chkGlobal->setObjectName(QStringLiteral("chkGlobal"));
    chkGlobal->setChecked(CalibrationOptions{}.globalPhase);
    chkGlobal->setToolTip(QStringLiteral(
        "A bounded random search over the whole ranges with part of the budget, then a local "
        "polish from its best point. Off: the local polish alone, from the start values."));
    btnRun = new QPushButton(QStringLiteral("Run"), this);
    btnRun->setObjectName(QStringLiteral("btnRun"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setEnabled(false);
    prgFit = new QProgressBar(this);
    prgFit->setObjectName(QStringLiteral("prgFit"));
    prgFit->setRange(0, spnBudget->value());
    prgFit->setValue(0);
    prgFit->setFormat(QStringLiteral("%v evaluations"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setWordWrap(true);
    lblResult->setMinimumHeight(36);
    lblResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    chtFit = new LoopLabChart(this);
    chtFit->setObjectName(QStringLiteral("chtFit"));
    chtFit->setAxisTitles(QStringLiteral("Deformation / Strain"),
                          QStringLiteral("Force /  Stress"));
    chtFit->setLabelDecimals(7, -1);
    chtFit->setMinimumSize(420, 320);
    chtFit->setTestRecord(QStringLiteral("Test: %1")
                              .arg(recordName.isEmpty() ? QStringLiteral("record") : recordName),
                          LoopCurve::Values(record, &record->strains),
                          LoopCurve::Values(record, &record->stresses));

    btnAdd = new QPushButton(QStringLiteral("Add as New Material"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setToolTip(QStringLiteral("Defines the fitted material as \"%1\" and closes.")
                           .arg(newName.toHtmlEscaped()));
    btnReplace = new QPushButton(QStringLiteral("Replace %1").arg(materialName), this);
    btnReplace->setObjectName(QStringLiteral("btnReplace"));
    btnReplace->setToolTip(
        QStringLiteral("Gives \"%1\" the fitted values and closes.").arg(materialName));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnAdd->setEnabled(false);
    btnReplace->setEnabled(false);
    // With auto-default off, pressing Enter in the table or the spin box does not click Run or any
    // other button.
    for (QPushButton* button : {btnRun, btnCancel, btnAdd, btnReplace, btnClose}) {
        button->setAutoDefault(false);
    }

    auto* settings = new QHBoxLayout;
    settings->addWidget(new QLabel(QStringLiteral("Budget:"), this));
    settings->addWidget(spnBudget);
    settings->addWidget(chkGlobal);
    settings->addStretch(1);
    settings->addWidget(btnRun);
    settings->addWidget(btnCancel);
    auto* left = new QVBoxLayout;
    left->addWidget(tblParameters, 1);
    left->addLayout(settings);
    left->addWidget(prgFit);
    left->addWidget(lblProgress);
    left->addWidget(lblResult);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 5);
    middle->addWidget(chtFit, 6);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnAdd);
    bottom->addWidget(btnReplace);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMaterial);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // Progress is polled from FitRun every 100 ms instead of being pushed, so the fit's thread
    // never touches a widget.
    ticker.setInterval(100);
    connect(&ticker, &QTimer::timeout, this, &CalibrationDialog::tick);
    drawTimer.setSingleShot(true);
    drawTimer.setTimerType(Qt::PreciseTimer);
    connect(&drawTimer, &QTimer::timeout, this, [this] {
        // A timer may fire a little early: the drawing still waits for its turn.
        const qint64 wait = redrawInterval - (clock.elapsed() - lastDraw);
        // For example, a timer that fires 5 ms before lastDraw + redrawInterval gives a wait of 5
        // and is restarted for 5 ms.
        if (wait > 0) {
            drawTimer.start(static_cast<int>(wait));
        } else {
            drawNow();
        }
    });
    connect(btnRun, &QPushButton::clicked, this, [this] { run(); });
    connect(btnCancel, &QPushButton::clicked, this, &CalibrationDialog::cancel);
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        chosen = Choice::AddNew;
        accept();
    });
    connect(btnReplace, &QPushButton::clicked, this, [this] {
        chosen = Choice::Replace;
        accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // During a fit the bar keeps the budget the run started with.
    connect(spnBudget, &QSpinBox::valueChanged, this, [this](int budget) {
        if (!isRunning()) {
            prgFit->setRange(0, budget);
        }
    });

    // Resized to one value per parameter, padding or cutting the given values. The start loop is
    // drawn uncounted, so it is not logged in redraws.
    ParameterValues start(values);
    start.resize(model.parameters.size());
    drawLoop(start, materialName + QStringLiteral(" (start)"), false);
    resize(1040, 600);
}

CalibrationDialog::~CalibrationDialog() {
    // The thread captures this and posts finishRun to it, so it must end before the members go
    // away.
    stopWorker();
}

void CalibrationDialog::done(int result) {
    // Closed while fitting: the fit is cancelled and its thread waited for first.
    stopWorker();
    QDialog::done(result);
}

void CalibrationDialog::stopWorker() {
    // joinable is false when no fit was started or finishRun has already joined. Setting cancel
    // makes the next progress callback return false, and join then blocks until the thread ends.
    if (worker.joinable()) {
        running->cancel = true;
        worker.join();
    }
    ticker.stop();
}

// Finds the row by its displayed name; returns false when no row has that name or the row is an
// Int, whose Fit cell is not checkable.
bool CalibrationDialog::setFitted(const QString& parameter, bool fit) {
    for (int row = 0; row < tblParameters->rowCount(); ++row) {
        if (tblParameters->item(row, ColParameter)->text() == parameter) {
            QTableWidgetItem* box = tblParameters->item(row, ColFit);
            if (!box->flags().testFlag(Qt::ItemIsUserCheckable)) {
                return false;
            }
            box->setCheckState(fit ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

// Returns an empty string on success, or the first problem found, going row by row. start receives
// every row's start value, and fit only the checked rows, with their bounds.
QString CalibrationDialog::readTable(ParameterValues& start, std::vector<FitParameter>& fit) const {
    const char separator = systemDecimalSeparator();
    start.clear();
    fit.clear();
    for (int row = 0; row < tblParameters->rowCount(); ++row) {
        const ParameterEntry& parameter = model.parameters[static_cast<std::size_t>(row)];
        const QString name = text(parameter.name);
        // Reads a cell as the definition dialogs read a field.
        const auto number = [&](int column, double& value, QString& problem) {
            const std::string cell = tblParameters->item(row, column)->text().toStdString();
            const std::string_view trimmed = trimText(cell);
            // Int cells must parse as 32-bit integers and are stored as doubles; other cells are
            // parsed with the system decimal separator.
            if (parameter.type == ParameterType::Int) {
                int whole = 0;
                if (!parseInt32(trimmed, whole)) {
                    problem = name + ": " + QString::fromStdString(integerConversionError(trimmed));
                    return false;
                }
                value = whole;
                return true;
            }
            if (!parseDouble(trimmed, separator, value)) {
                problem = name + ": " + QString::fromStdString(floatConversionError(trimmed));
                return false;
            }
            return true;
        };
        QString problem;
        double value = 0.0;
        if (!number(ColStart, value, problem)) {
            return problem;
        }
        start.push_back(value);
        if (tblParameters->item(row, ColFit)->checkState() != Qt::Checked) {
            continue;
        }
        // A checked row with a blank bound is refused before parsing, so the message asks for the
        // bounds instead of reporting a conversion error.
        if (tblParameters->item(row, ColLower)->text().trimmed().isEmpty() ||
            tblParameters->item(row, ColUpper)->text().trimmed().isEmpty()) {
            return name + QStringLiteral(": give its lower and upper bounds to fit it");
        }
        FitParameter bounds;
        bounds.name = std::string(parameter.name);
        if (!number(ColLower, bounds.lower, problem) || !number(ColUpper, bounds.upper, problem)) {
            return problem;
        }
        fit.push_back(std::move(bounds));
    }
    if (fit.empty()) {
        return QStringLiteral("Tick the parameters to fit.");
    }
    return {};
}

// Returns false while a fit is running, or after showing the refusal from readTable or
// checkCalibrationProblem. Otherwise it clears the previous result, locks the inputs and starts
// the thread.
bool CalibrationDialog::run() {
    if (isRunning()) {
        return false;
    }
    CalibrationProblem problem;
    problem.model = &model;
    QString refusal = readTable(problem.start, problem.fit);
    // Copied into the problem, which is moved into the thread, so the worker reads only its own
    // data.
    problem.strains = record->strains;
    problem.stresses = record->stresses;
    if (refusal.isEmpty()) {
        refusal = QString::fromStdString(checkCalibrationProblem(problem));
    }
    if (!refusal.isEmpty()) {
        modalSeam().warning(this, refusal);
        return false;
    }
    CalibrationOptions options;
    options.maxEvaluations = spnBudget->value();
    options.globalPhase = chkGlobal->isChecked();

    lastResult.reset();
    fitted.clear();
    for (int row = 0; row < tblParameters->rowCount(); ++row) {
        tblParameters->item(row, ColFitted)->setText(QString());
    }
    // Add and Replace are locked here as well, but finishRun enables them again only for a usable
    // result.
    for (QWidget* w : std::initializer_list<QWidget*>{tblParameters, spnBudget, chkGlobal, btnRun,
                                                      btnAdd, btnReplace}) {
        w->setEnabled(false);
    }
    btnCancel->setEnabled(true);
    prgFit->setRange(0, options.maxEvaluations);
    prgFit->setValue(0);
    lblProgress->setText(QStringLiteral("Starting…"));
    lblResult->clear();

    // Each run gets a new FitRun. The thread holds its own shared_ptr to it, so the state lives as
    // long as the thread needs it.
    running = std::make_shared<FitRun>();
    worker = std::thread([this, run = running, problem = std::move(problem), options]() mutable {
        const auto progress = [&run](int evaluations, double bestRms,
                                     const ParameterValues& bestValues) {
            const std::lock_guard lock(run->mutex);
            run->evaluations = evaluations;
            // Keeps only improvements. The negated >= is also true while run->bestRms is still
            // NaN, so the first finite value is taken, and non-finite values never replace it.
            if (std::isfinite(bestRms) && !(bestRms >= run->bestRms)) {
                run->bestRms = bestRms;
                run->bestValues = bestValues;
                run->bestChanged = true;
            }
            // Returns false once cancel() or stopWorker has set the flag.
            return !run->cancel.load();
        };
        CalibrationResult result;
        std::string failure;
        // An exception leaving a std::thread's function would end the program, so it is caught and
        // kept as text for finishRun.
        try {
            result = calibrate(problem, options, progress);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        {
            const std::lock_guard lock(run->mutex);
            run->result = std::move(result);
            run->failure = std::move(failure);
        }
        // The dialog waits for this thread before it is destroyed, so it still exists here.
        QMetaObject::invokeMethod(this, &CalibrationDialog::finishRun, Qt::QueuedConnection);
    });
    ticker.start();
    return true;
}

void CalibrationDialog::cancel() {
    if (isRunning()) {
        running->cancel = true;
        // Cancelling is one-shot: the button stays disabled until finishRun.
        btnCancel->setEnabled(false);
        lblProgress->setText(lblProgress->text() + QStringLiteral(" — cancelling…"));
    }
}

void CalibrationDialog::showProgress(int evaluations, double bestRms) {
    // Clamped, so evaluation counts above the budget show a full bar.
    prgFit->setValue(std::min(evaluations, prgFit->maximum()));
    QString line = QStringLiteral("%1 of %2 evaluations")
                       .arg(QLocale().toString(evaluations), QLocale().toString(prgFit->maximum()));
    if (std::isfinite(bestRms)) {
        line += QStringLiteral(" · best NRMSE %1 (RMS %2)")
                    .arg(displayPercent(peakStress > 0 ? bestRms / peakStress : std::nan("")),
                         displayNumber(bestRms, 5));
    }
    lblProgress->setText(line);
}

void CalibrationDialog::tick() {
    // Nothing to show before the first run.
    if (!running) {
        return;
    }
    int evaluations = 0;
    double best = 0.0;
    ParameterValues values;
    bool changed = false;
    {
        const std::lock_guard lock(running->mutex);
        evaluations = running->evaluations;
        best = running->bestRms;
        changed = running->bestChanged;
        if (changed) {
            values = running->bestValues;
            running->bestChanged = false;
        }
    }
    if (running->cancel) {
        return; // the line says it is cancelling until the fit has ended
    }
    showProgress(evaluations, best);
    // A best point whose size differs from the parameter list is not drawn.
    if (changed && values.size() == model.parameters.size()) {
        drawLoop(values, materialName + QStringLiteral(" (best so far)"), true);
    }
}

void CalibrationDialog::finishRun() {
    if (!worker.joinable()) {
        return; // closed meanwhile: the result is not wanted
    }
    // The thread has already stored its result, so the join returns promptly. After it, the FitRun
    // fields are read without the mutex, since nothing else writes them.
    worker.join();
    ticker.stop();
    for (QWidget* w :
         std::initializer_list<QWidget*>{tblParameters, spnBudget, chkGlobal, btnRun}) {
        w->setEnabled(true);
    }
    btnCancel->setEnabled(false);
    // run() cleared the previous result, so after a failure Add and Replace stay disabled and the
    // Fitted column stays empty.
    if (!running->failure.empty()) {
        lblResult->setText(QStringLiteral("The fit failed: ") +
                           QString::fromStdString(running->failure));
        emit fitEnded();
        return;
    }
    const CalibrationResult& result = running->result;
    lastResult = result;
    fitted = result.fitted;
    showProgress(result.evaluations, result.rmsAfter);

    const char separator = systemDecimalSeparator();
    for (int row = 0; row < tblParameters->rowCount(); ++row) {
        const auto i = static_cast<std::size_t>(row);
        QTableWidgetItem* item = tblParameters->item(row, ColFitted);
        item->setText(i < fitted.size()
                          ? parameterValueText(model.parameters[i], fitted[i], separator)
                          : QString());
        // Values of ticked rows are shown bold in the text colour, and the other rows in the grey
        // mid colour.
        const bool wasFitted = tblParameters->item(row, ColFit)->checkState() == Qt::Checked;
        QFont font = item->font();
        font.setBold(wasFitted);
        item->setFont(font);
        item->setForeground(wasFitted ? palette().text().color() : palette().mid().color());
    }
    tblParameters->resizeColumnToContents(ColFitted);

    // A non-finite final RMS means there is no usable fit: the buttons stay disabled and the loop
    // is not redrawn.
    const bool usable = std::isfinite(result.rmsAfter);
    lblResult->setText(
        QStringLiteral("RMS %1 → %2, NRMSE %3 → %4; %5 evaluations in %6 s; %7.")
            .arg(displayNumber(result.rmsBefore, 5), displayNumber(result.rmsAfter, 5),
                 displayPercent(result.nrmseBefore), displayPercent(result.nrmseAfter),
                 QLocale().toString(result.evaluations), displayNumber(result.seconds, 3),
                 stopText(result.stop)));
    btnAdd->setEnabled(usable);
    btnReplace->setEnabled(usable);
    if (usable) {
        drawLoop(fitted, materialName + QStringLiteral(" (fitted)"), true);
    }
    emit fitEnded();
}

// Always keeps the newest request. It draws at once when nothing has been drawn yet or
// redrawInterval has passed since the last draw. Otherwise a single timer waits out the rest of
// the interval, and later calls only replace the pending values. For example, with lastDraw at
// 1000 and now at 1050, the timer is set for redrawInterval − 50 ms, and a burst of improvements
// is drawn once, with the newest values.
void CalibrationDialog::drawLoop(const ParameterValues& values, const QString& title,
                                 bool counted) {
    pendingValues = values;
    pendingTitle = title;
    pendingCounted = counted;
    const qint64 now = clock.elapsed();
    if (lastDraw < 0 || now - lastDraw >= redrawInterval) {
        drawNow();
    } else if (!drawTimer.isActive()) {
        drawTimer.start(static_cast<int>(redrawInterval - (now - lastDraw)));
    }
}

void CalibrationDialog::drawNow() {
    drawTimer.stop();
    lastDraw = clock.elapsed();
    if (pendingCounted) {
        // Only counted draws (best so far and fitted) are logged with their times; the start loop
        // is left out.
        redraws.push_back(lastDraw);
    }
    // Each draw runs the model through the whole record again on the GUI thread.
    auto stresses = std::make_shared<const std::vector<double>>(
        stressesAlong(model, pendingValues, record->strains));
    chtFit->clearSeries(); // the record stays
    fitCurve_ = chtFit->addLoopCurve(pendingTitle, LoopCurve::Values(record, &record->strains),
                                     std::move(stresses), fitColor());
    // Only the first draw fits the view to the data; later draws keep the view as it is.
    if (firstDraw) {
        chtFit->fullView();
        firstDraw = false;
    }
    chtFit->placeLegend();
}

} // namespace looplab
