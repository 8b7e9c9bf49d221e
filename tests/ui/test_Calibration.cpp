// The Calibrate… dialog: offered only when the history is the test record's strains, runs the
// fit off the interface thread with the best loop drawn over the record (at most five times a
// second), cancels with the best point so far, refuses tables it cannot fit, and touches the
// registry only when the user adds or replaces the material.

#include "RecordHelpers.h"
#include "ScriptedModalSeam.h"
#include "UiTest.h"
#include "WindowHelpers.h"

#include "ui/CalibrationDialog.h"
#include "ui/ComparisonPanel.h"
#include "ui/LoopLabChart.h"
#include "ui/MaterialManager.h"
#include "ui/TestRecordDialog.h"
#include "ui/Unit1.h"
#include "ui/UserGuide.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

using namespace looplab;
using namespace looplab::test;

namespace {

// The values the record is generated from. The start differs only in its first value, 240 against
// 300, which the fit has to recover.
const std::vector<double> trueSteel = {300.0, 200000.0, 0.02};
const std::vector<double> startSteel = {240.0, 200000.0, 0.02};

// Repeats cyclicStrains repeats times and takes Steel01's stresses at the true values, so an exact
// fit exists. A larger repeats value makes each evaluation longer.
std::shared_ptr<const SessionTestRecord> steelRecord(int repeats = 1) {
    auto record = std::make_shared<SessionTestRecord>();
    record->source = "coupon.txt";
    for (int r = 0; r < repeats; ++r) {
        const std::vector<double> cycle = cyclicStrains();
        record->strains.insert(record->strains.end(), cycle.begin(), cycle.end());
    }
    record->stresses = modelStresses("Steel01", trueSteel, record->strains);
    return record;
}

} // namespace

class CalibrationTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // A window with the steel S (Fy 20 % low) checked and plotted against a record of the true
    // steel, imported as the history.
    void prepare(TForm1& window, ScriptedModalSeam& seam) {
        define(window, "Steel01", "S", startSteel);
        window.SelectAll1Click();
        const auto record = steelRecord();
        const QString path = dir.filePath("coupon.txt");
        // Writes the record as text and imports it through the Import Test Record action, with the
        // seam clicking OK in its dialog. It then plots, so the comparison has a row.
        writeAll(path, recordText(record->strains, record->stresses));
        seam.openAnswers.push_back(path);
        seam.onDialog = [](QDialog* dialog) {
            qobject_cast<TestRecordDialog*>(dialog)->buttons->button(QDialogButtonBox::Ok)->click();
        };
        window.actImportTestRecord->trigger();
        // Cleared so that later dialogs are not answered by this handler.
        seam.onDialog = nullptr;
        window.btn3Click();
    }

    // Fits Fy alone with a small budget and waits for the end.
    static void runFit(CalibrationDialog* dialog, int budget = 80) {
        // setFitted returns false for parameters that have no fit box, so this also checks that Fy
        // has one.
        QVERIFY(dialog->setFitted(QStringLiteral("Fy"), true));
        dialog->spnBudget->setValue(budget);
        dialog->chkGlobal->setChecked(false);
        QSignalSpy ended(dialog, &CalibrationDialog::fitEnded);
        dialog->btnRun->click();
        // While the fit runs, the table and the add and replace buttons are locked, so the inputs
        // and the registry cannot change under it.
        QVERIFY(dialog->isRunning());
        QVERIFY(!dialog->btnRun->isEnabled() && dialog->btnCancel->isEnabled());
        QVERIFY(!dialog->tblParameters->isEnabled());
        QVERIFY(!dialog->btnAdd->isEnabled() && !dialog->btnReplace->isEnabled());
        // Waits up to 30 s for fitEnded.
        QVERIFY(ended.wait(30000));
        QVERIFY(!dialog->isRunning());
        QVERIFY(dialog->result().has_value());
        // The fitted loop follows within a redraw interval.
        QTRY_VERIFY(dialog->fitCurve()->name().endsWith("(fitted)") ||
                    dialog->result()->stop == CalibrationStop::Cancelled);
    }

    // Every gap between consecutive redraw times must be at least redrawInterval. For example,
    // redraws at 0, 210 and 400 ms pass only if that interval is at most 190 ms.
    static void checkRedrawsAreSpaced(const CalibrationDialog* dialog) {
        const std::vector<qint64>& times = dialog->redrawTimes();
        QVERIFY(!times.empty());
        for (std::size_t i = 1; i < times.size(); ++i) {
            QVERIFY2(times[i] - times[i - 1] >= CalibrationDialog::redrawInterval,
                     qPrintable(QStringLiteral("%1 ms apart").arg(times[i] - times[i - 1])));
        }
    }

  private slots:
    void initTestCase() {
        qputenv("LC_ALL", "C");
        QVERIFY(dir.isValid());
    }

    // Without a record the action is disabled and a direct call warns. After prepare it is enabled
    // in the window, in the manager and in the pm1 menu.
    void offeredOnlyWhenTheHistoryIsTheRecordsStrains() {
        ScriptedModalSeam seam;
        TForm1 window;
        QVERIFY(!window.actCalibrate->isEnabled());
        window.calibrateMaterial(0);
        QCOMPARE(seam.texts("warning"),
                 QStringList{"Import a test record first (File > Import Test Record…)."});

        prepare(window, seam);
        QVERIFY(window.actCalibrate->isEnabled());
        window.materialManager()->lst1->setCurrentRow(0);
        QVERIFY(window.materialManager()->actCalibrate->isEnabled());
        QVERIFY(window.pm1->actions().contains(window.actCalibrate));
    }

    void runThenAddAsNewMaterial() {
        ScriptedModalSeam seam;
        TForm1 window;
        prepare(window, seam);
        // The start is 20 % off, so the first RMS is above 1. It must match the dialog's
        // rmsBefore.
        const double rmsBefore = window.comparison->rows().front().comparison.rms;
        QVERIFY(rmsBefore > 1.0);
        const ParameterValues original = window.registeredMaterial(0).values;

        ParameterValues fitted;
        seam.onDialog = [&](QDialog* shown) {
            auto* dialog = qobject_cast<CalibrationDialog*>(shown);
            QVERIFY(dialog != nullptr);
            // E starts where the material has it, with the catalogue's range.
            QCOMPARE(dialog->tblParameters->item(1, CalibrationDialog::ColStart)->text(),
                     QStringLiteral("200000"));
            QCOMPARE(dialog->tblParameters->item(0, CalibrationDialog::ColLower)->text(),
                     QStringLiteral("120"));
            QCOMPARE(dialog->tblParameters->item(0, CalibrationDialog::ColUpper)->text(),
                     QStringLiteral("480"));
            runFit(dialog);
            QCOMPARE(window.materialCount(), 1); // nothing registered meanwhile
            const CalibrationResult& result = *dialog->result();
            QVERIFY(result.stop != CalibrationStop::Cancelled);
            QVERIFY(result.evaluations <= 80);
            // Only Fy is ticked. It must come within 0.3 of 300, while E stays exactly at its
            // start value.
            QVERIFY2(std::fabs(result.fitted[0] - 300.0) < 0.3,
                     qPrintable(QString::number(result.fitted[0], 'g', 17)));
            QCOMPARE(result.fitted[1], 200000.0);
            QVERIFY(result.rmsAfter < 0.01 * result.rmsBefore);
            QCOMPARE(result.rmsBefore, rmsBefore);
            QVERIFY(
                !dialog->tblParameters->item(0, CalibrationDialog::ColFitted)->text().isEmpty());
            QVERIFY(dialog->lblResult->text().contains("NRMSE"));
            // The fitted loop over the record.
            LoopCurve* curve = dialog->fitCurve();
            // The drawn curve must match a fresh Steel01 run at the fitted values, point by point.
            const std::vector<double> expected =
                modelStresses("Steel01", result.fitted, steelRecord()->strains);
            QCOMPARE(curve->pointCount(), static_cast<int>(expected.size()));
            for (int i = 0; i < curve->pointCount(); ++i) {
                QCOMPARE(curve->stressAt(static_cast<std::size_t>(i)),
                         expected[static_cast<std::size_t>(i)]);
            }
            QVERIFY(dialog->chtFit->testRecordCurve() != nullptr);
            checkRedrawsAreSpaced(dialog);
            QVERIFY(dialog->btnAdd->isEnabled());
            QCOMPARE(dialog->btnReplace->text(), QStringLiteral("Replace S"));
            fitted = dialog->fittedValues();
            // Add registers the fitted values under the offered name S-fit, checked, and leaves S
            // unchanged.
            dialog->btnAdd->click();
        };
        window.actCalibrate->trigger();
        QCOMPARE(seam.texts("dialog").last(), QStringLiteral("CalibrationDialog"));

        QCOMPARE(itemTexts(window.lst1), (QStringList{"S  (Steel01)", "S-fit  (Steel01)"}));
        QCOMPARE(checkStates(window.lst1), (QStringList{"x", "x"}));
        QCOMPARE(window.registeredMaterial(1).values, fitted);
        QCOMPARE(window.registeredMaterial(0).values, original);
        // Its loop joins the plot and the comparison.
        QCOMPARE(window.loopCount(), 2);
        QCOMPARE(window.comparison->rows().size(), std::size_t(2));
        QCOMPARE(window.comparison->rows()[1].material, std::string("S-fit"));
        QVERIFY(window.comparison->rows()[1].comparison.rms < 0.01 * rmsBefore);
        QCOMPARE(window.comparison->rows()[0].comparison.rms, rmsBefore);

        // A second fit of S takes the next free name.
        seam.onDialog = [](QDialog* shown) {
            auto* dialog = qobject_cast<CalibrationDialog*>(shown);
            runFit(dialog, 20);
            dialog->btnAdd->click();
        };
        window.lst1->setCurrentRow(0);
        window.actCalibrate->trigger();
        seam.onDialog = nullptr;
        QCOMPARE(window.materialCount(), 3);
        QCOMPARE(window.lst1->item(2)->text(), QStringLiteral("S-fit-2  (Steel01)"));
    }

    // Replace keeps the name S and overwrites its values. The loop and comparison are then
    // recomputed, and the session is marked modified.
    void replaceFromTheManagersMenu() {
        ScriptedModalSeam seam;
        TForm1 window;
        prepare(window, seam);
        const double rmsBefore = window.comparison->rows().front().comparison.rms;
        ParameterValues fitted;
        seam.onDialog = [&](QDialog* shown) {
            auto* dialog = qobject_cast<CalibrationDialog*>(shown);
            QVERIFY(dialog != nullptr);
            runFit(dialog);
            fitted = dialog->fittedValues();
            dialog->btnReplace->click();
        };
        TForm2* manager = window.materialManager();
        manager->lst1->setCurrentRow(0);
        // Opened from the material manager's own action, with S selected there.
        manager->actCalibrate->trigger();
        seam.onDialog = nullptr;

        QCOMPARE(window.materialCount(), 1);
        QCOMPARE(itemTexts(window.lst1), QStringList{"S  (Steel01)"});
        QCOMPARE(window.registeredMaterial(0).values, fitted);
        QCOMPARE(window.registeredMaterial(0).material->name, std::string("S"));
        // The loop is recomputed with the new values and compared again.
        QCOMPARE(window.loopCount(), 1);
        QCOMPARE(window.lastPlot().loops[0].stresses,
                 modelStresses("Steel01", fitted, steelRecord()->strains));
        QVERIFY(window.comparison->rows()[0].comparison.rms < 0.01 * rmsBefore);
        QVERIFY(window.isSessionModified());
    }

    void cancelKeepsTheBestSoFarAndClosingLeavesTheRegistry() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "S", startSteel);
        const ParameterValues original = window.registeredMaterial(0).values;
        const ModelEntry* steel = findModel("Steel01");
        // A long record and a budget it cannot finish: the best loop is redrawn as it improves.
        CalibrationDialog dialog(*steel, QStringLiteral("S"), QStringLiteral("S-fit"), original,
                                 steelRecord(200), &window);
        dialog.show();
        for (const char* name : {"Fy", "E", "b"}) {
            QVERIFY(dialog.setFitted(QString::fromLatin1(name), true));
        }
        dialog.spnBudget->setValue(1000000);
        QSignalSpy ended(&dialog, &CalibrationDialog::fitEnded);
        dialog.btnRun->click();
        // Waits up to 60 s for at least three redraws, so their spacing can be checked.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.redrawTimes().size() >= 3, 60000);
        QVERIFY(dialog.isRunning());
        QVERIFY(dialog.lblProgress->text().contains("best NRMSE"));
        dialog.btnCancel->click();
        // Cancel disables itself at once, while the fit winds down.
        QVERIFY(!dialog.btnCancel->isEnabled());
        QVERIFY(ended.wait(30000));
        const CalibrationResult& result = *dialog.result();
        QCOMPARE(result.stop, CalibrationStop::Cancelled);
        QVERIFY(result.evaluations > 0 && result.evaluations < 1000000);
        // The best point found so far is kept, and it beats the start.
        QVERIFY(result.rmsAfter < result.rmsBefore);
        QVERIFY(dialog.lblResult->text().contains("cancelled"));
        QVERIFY(dialog.btnAdd->isEnabled() && dialog.btnRun->isEnabled());
        checkRedrawsAreSpaced(&dialog);

        // Closed while a fit runs: it is stopped and waited for; the choice is none.
        dialog.btnRun->click();
        QVERIFY(dialog.isRunning());
        // Close must stop the running fit and wait for it before returning. The choice stays None
        // and the registry is left untouched.
        dialog.btnClose->click();
        QVERIFY(!dialog.isRunning());
        QCOMPARE(dialog.choice(), CalibrationDialog::Choice::None);
        QCOMPARE(window.materialCount(), 1);
        QCOMPARE(window.registeredMaterial(0).values, original);
    }

    // Each row ticks one parameter, or none, and writes one cell of row 0, Fy's row. The run is
    // then refused with a warning that starts with the given text.
    void tablesThatCannotBeFittedAreRefused_data() {
        QTest::addColumn<QString>("fit");     ///< the parameter ticked, or none
        QTest::addColumn<int>("column");      ///< the cell changed
        QTest::addColumn<QString>("text");    ///< its new text
        QTest::addColumn<QString>("message"); ///< what the warning starts with
        QTest::newRow("nothing ticked") << "" << -1 << ""
                                        << "Tick the parameters to fit.";
        // A lower bound of 500 lies above Fy's upper bound.
        QTest::newRow("bounds crossed") << "Fy" << int(CalibrationDialog::ColLower) << "500"
                                        << "Fy: the lower bound must be below";
        // A start of 100 falls below Fy's lower bound.
        QTest::newRow("start outside") << "Fy" << int(CalibrationDialog::ColStart) << "100"
                                       << "Fy: the start value lies outside";
        QTest::newRow("not a number") << "Fy" << int(CalibrationDialog::ColUpper) << "lots"
                                      << "Fy: ";
        // A blank bound trims to nothing and counts as a missing bound.
        QTest::newRow("no bound") << "Fy" << int(CalibrationDialog::ColUpper) << " "
                                  << "Fy: give its lower and upper bounds";
    }

    void tablesThatCannotBeFittedAreRefused() {
        QFETCH(QString, fit);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedModalSeam seam;
        CalibrationDialog dialog(*findModel("Steel01"), QStringLiteral("S"),
                                 QStringLiteral("S-fit"), startSteel, steelRecord());
        if (!fit.isEmpty()) {
            QVERIFY(dialog.setFitted(fit, true));
        }
        if (column >= 0) {
            dialog.tblParameters->item(0, column)->setText(text);
        }
        // run() refuses at once: it returns false, starts no fit, shows one warning and leaves no
        // result.
        QVERIFY(!dialog.run());
        QVERIFY(!dialog.isRunning());
        QCOMPARE(seam.texts("warning").size(), 1);
        QVERIFY2(seam.texts("warning").front().startsWith(message),
                 qPrintable(seam.texts("warning").front()));
        QVERIFY(!dialog.result().has_value());
    }

    // The user guide must have a Calibration section with an anchor, a link to it, and each term
    // that the dialog and its results use.
    void theGuideExplainsTheFit() {
        const QString html = userGuideHtml();
        QVERIFY(html.contains("<h2 id=\"calibration\">Calibration</h2>"));
        QVERIFY(html.contains("<a href=\"#calibration\">"));
        for (const char* phrase :
             {"RMS of (model stress &minus; test stress)", "Lower</em> and <em>Upper</em>", "NRMSE",
              "<em>converged</em>", "<em>budget</em>", "<em>cancelled</em>",
              "A good fit to one test is not a validation."}) {
            QVERIFY2(html.contains(QString::fromUtf8(phrase)), phrase);
        }
    }

    // Steel4's whole-number cycNum has no checkable fit cell, and setFitted refuses it, while Fy
    // can still be ticked.
    void wholeNumbersHaveNoFitBox() {
        ScriptedModalSeam seam;
        const ModelEntry* steel4 = findModel("Steel4");
        BuildOutcome built = buildMaterial(*steel4, std::vector<double>{});
        CalibrationDialog dialog(*steel4, QStringLiteral("S4"), QStringLiteral("S4-fit"),
                                 built.values, steelRecord());
        QVERIFY(!dialog.setFitted(QStringLiteral("cycNum"), true));
        const int row = steel4->parameterIndex("cycNum");
        QVERIFY(!(dialog.tblParameters->item(row, CalibrationDialog::ColFit)->flags() &
                  Qt::ItemIsUserCheckable));
        QVERIFY(dialog.setFitted(QStringLiteral("Fy"), true));
    }
};

LOOPLAB_UI_TEST(CalibrationTest);

#include "test_Calibration.moc"
