// Test records in the window: the import dialog and its settings, the record drawn under the
// loops through Plot Loops, its strains as the history, the comparison table, Remove Test Record,
// sessions that keep the record, and the Loop Metrics window with its export.

#include "RecordHelpers.h"
#include "ScriptedModalSeam.h"
#include "UiTest.h"
#include "WindowHelpers.h"

#include "core/LoopMetrics.h"
#include "ui/ComparisonPanel.h"
#include "ui/LoopLabChart.h"
#include "ui/LoopMetricsWindow.h"
#include "ui/SessionActions.h"
#include "ui/TestRecordDialog.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>

using namespace looplab;
using namespace looplab::test;

namespace {

// Compares element count and then the raw bytes with memcmp, so a match needs bit-identical
// doubles rather than close ones: 0.0 and -0.0 differ. The empty check keeps memcmp away from the
// data pointers of empty vectors.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// The record is generated from trueSteel, and softSteel differs from it only in the first value
// (250 against 300). The peak check below uses 300 as the yield stress, 200000 as the modulus and
// 0.02 as a factor on the modulus past yield.
const std::vector<double> trueSteel = {300.0, 200000.0, 0.02};
const std::vector<double> softSteel = {250.0, 200000.0, 0.02};

} // namespace

// Each test builds its own TForm1 and ScriptedModalSeam. Only the temporary directory is shared,
// and every file a test writes or exports goes into it.
class TestRecordsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Returns the full path of the written file inside the shared temporary directory.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        return writeFileIn(dir, name, bytes);
    }

    // File > Import Test Record… for a file; `adjust` changes the dialog before Import is
    // pressed.
    static void importRecord(TForm1& window, ScriptedModalSeam& seam, const QString& path,
                             const std::function<void(TestRecordDialog*)>& adjust = {}) {
        // The path is queued before the action runs, so the file dialog it opens answers with this
        // file. `adjust` is captured by reference, which holds only because trigger() runs the
        // dialog before this function returns. A failing QVERIFY inside the lambda returns from
        // the lambda only, though the failure is still recorded.
        seam.openAnswers.push_back(path);
        seam.onDialog = [&adjust](QDialog* shown) {
            auto* dialog = qobject_cast<TestRecordDialog*>(shown);
            QVERIFY(dialog != nullptr);
            if (adjust) {
                adjust(dialog);
            }
            // Ok starts the import with whatever settings `adjust` left in the dialog.
            dialog->buttons->button(QDialogButtonBox::Ok)->click();
        };
        window.actImportTestRecord->trigger();
        // Cleared so that a later dialog in the same test is not accepted by this handler.
        seam.onDialog = nullptr;
    }

    // A record of the stresses of Steel01 `trueSteel` plus `offset` along the cyclic strains.
    QString steelRecord(const QString& name, double offset = 0.0) {
        // The offset is added to every step, so material A (built from trueSteel) differs from the
        // record by exactly `offset` everywhere. The comparison tests rely on this to expect an
        // rms of 5 and of 1.
        const std::vector<double> strains = cyclicStrains();
        std::vector<double> stresses = modelStresses("Steel01", trueSteel, strains);
        for (double& s : stresses) {
            s += offset;
        }
        return writeFile(name, recordText(strains, stresses));
    }

    // Two steels A (the record's own) and B checked, the record imported as the history, loops
    // plotted.
    void plotAgainstRecord(TForm1& window, ScriptedModalSeam& seam, double offset) {
        // The dialog's defaults are kept, and "use as history" is checked by default, so the
        // record's strains become the history before Plot Loops. The loops and the record
        // therefore share their strains step for step.
        define(window, "Steel01", "A", trueSteel);
        define(window, "Steel01", "B", softSteel);
        window.SelectAll1Click();
        importRecord(window, seam, steelRecord("coupon.txt", offset));
        window.btn3Click();
    }

  private slots:
    void initTestCase() {
        // With the C locale the system decimal separator is the dot, unless a test sets another
        // locale and restores this one.
        qputenv("LC_ALL", "C");
        QVERIFY(dir.isValid());
    }

    void importShowsWhatWasDetectedAndTakesTheAdjustedSettings() {
        ScriptedModalSeam seam;
        TForm1 window;
        const QString path = writeFile("lab.txt", "Laboratory export\n"
                                                  "Specimen: bar 16\n"
                                                  "time;strain;force\n"
                                                  "[s];[%];[kN]\n"
                                                  "0,0;0,00;0,0\n"
                                                  "0,5;0,10;20,5\n"
                                                  "1,0;0,20;40,0\n"
                                                  "1,5;0,10;18,0\n"
                                                  "2,0;-0,05;-10,0\n");
        importRecord(window, seam, path, [](TestRecordDialog* dialog) {
            // What the reader found.
            QCOMPARE(dialog->cbbDelimiter->currentText(), QStringLiteral("Semicolon"));
            // Index 1 of the decimal box is what the reader picks for this file's decimal commas.
            QCOMPARE(dialog->cbbDecimal->currentIndex(), 1);
            QCOMPARE(dialog->spnFirstLine->value(), 5);
            // Each column is offered with its number, header and unit, for example "3: force [kN]"
            // for the third column.
            QCOMPARE(dialog->cbbStrainColumn->count(), 3);
            QCOMPARE(dialog->cbbStressColumn->itemText(2), QStringLiteral("3: force [kN]"));
            // The preview shows all nine lines of the file, headers included. Row 6 is the file's
            // seventh line, and its strain cell keeps the raw text "0,20".
            QCOMPARE(dialog->tblPreview->rowCount(), 9);
            QCOMPARE(dialog->tblPreview->item(6, 1)->text(), QStringLiteral("0,20"));
            QVERIFY(dialog->chkUseAsHistory->isChecked());
            QVERIFY(dialog->lblStatus->text().startsWith("5 rows from line 5"));

            // A delimiter that splits nothing: nothing to import, and Import says so.
            dialog->cbbDelimiter->setCurrentText(QStringLiteral("Comma"));
            // Import is refused through canImport(), the disabled Ok button and the status text
            // together.
            QVERIFY(!dialog->canImport());
            QVERIFY(!dialog->buttons->button(QDialogButtonBox::Ok)->isEnabled());
            QVERIFY(dialog->lblStatus->text().contains("Nothing to import"));
            dialog->cbbDelimiter->setCurrentText(QStringLiteral("Semicolon"));
            QVERIFY(dialog->canImport());

            // Strains in % from column 2, forces over an area of 0.5 from column 3.
            dialog->cbbStrainColumn->setCurrentIndex(1);
            // Index 1 is the file's column 2 and index 2 is column 3. Setting the strain scale to
            // "x" is not a number, so Ok turns off and the status becomes an HTML span.
            dialog->cbbStressColumn->setCurrentIndex(2);
            dialog->edtStrainScale->setText(QStringLiteral("x"));
            QVERIFY(!dialog->buttons->button(QDialogButtonBox::Ok)->isEnabled());
            QVERIFY(dialog->lblStatus->text().startsWith("<span"));
            dialog->edtStrainScale->setText(QStringLiteral("0.01"));
            // A stress scale of 2 turns the forces into stresses: 20.5 × 2 = 41, 40 × 2 = 80, 18 ×
            // 2 = 36 and -10 × 2 = -20, as checked below.
            dialog->edtStressScale->setText(QStringLiteral("2"));
            QVERIFY(dialog->buttons->button(QDialogButtonBox::Ok)->isEnabled());
        });
        // Exactly one modal dialog was recorded.
        QCOMPARE(seam.texts("dialog"), QStringList{"TestRecordDialog"});

        const SessionTestRecord* record = window.testRecord();
        QVERIFY(record != nullptr);
        QCOMPARE(QString::fromStdString(record->source), path);
        // The expected values are written as products with 0.01 rather than as literals like
        // 0.001, because sameBits compares bits and 0.10 * 0.01 need not round to the same double
        // as 0.001.
        const std::vector<double> strains = {0.0 * 0.01, 0.10 * 0.01, 0.20 * 0.01, 0.10 * 0.01,
                                             -0.05 * 0.01};
        QVERIFY(sameBits(record->strains, strains));
        QVERIFY(sameBits(record->stresses, {0.0, 41.0, 80.0, 36.0, -20.0}));
        // The strains became the history, as Import makes one.
        QVERIFY(sameBits(window.history().values, strains));
        // The history chart's line now holds the record's five strain steps.
        QCOMPARE(window.cht2->historyLine()->data()->size(), 5);

        // The record's own series: dark grey, thin, under the loops, in the legend.
        LoopCurve* curve = window.cht1->testRecordCurve();
        // A lower layer index than "main" means the record's curve is drawn beneath the loops.
        QVERIFY(curve != nullptr);
        QCOMPARE(curve->name(), QStringLiteral("Test: lab.txt"));
        QCOMPARE(curve->pen().color(), LoopLabChart::testRecordColor);
        QCOMPARE(curve->pen().widthF(), 1.0);
        QVERIFY(curve->layer()->index() < window.cht1->layer(QStringLiteral("main"))->index());
        QVERIFY(window.cht1->legend->hasItemWithPlottable(curve));
        QCOMPARE(curve->pointCount(), 5);

        // Shown, but nothing to compare yet.
        QVERIFY(!window.comparison->isHidden());
        // The panel is shown as soon as a record exists, but it has no rows until loops are
        // plotted. Having a record is enough for canCalibrate(), and the import marks the session
        // as changed.
        QVERIFY(window.comparison->rows().empty());
        QVERIFY(window.comparison->lblReason->text().startsWith("No loops are plotted"));
        QVERIFY(window.actRemoveTestRecord->isEnabled());
        QVERIFY(window.canCalibrate());
        QVERIFY(window.isSessionModified());

        // Cancelled: nothing changes.
        seam.openAnswers.push_back(path);
        // The dialog is rejected after the file is chosen. The record's strains must stay bit for
        // bit as they were.
        seam.onDialog = [](QDialog* dialog) { dialog->reject(); };
        window.actImportTestRecord->trigger();
        seam.onDialog = nullptr;
        QVERIFY(sameBits(window.testRecord()->strains, strains));
    }

    void recordStaysUnderTheLoopsAndComparesWithEach() {
        ScriptedModalSeam seam;
        TForm1 window;
        // An offset of 5 gives the record stresses that are A's plus 5 at every step.
        plotAgainstRecord(window, seam, 5.0);
        QCOMPARE(window.loopCount(), 2);
        LoopCurve* record = window.cht1->testRecordCurve();
        QVERIFY(record != nullptr);
        // Loop p stays plottable p; the record comes last (after the two start markers), in the
        // chart and in the legend.
        QCOMPARE(window.cht1->plottableCount(), 5);
        // The plottables are the loops A and B at 0 and 1, their start markers at 2 and 3, and the
        // record at 4.
        QCOMPARE(window.cht1->plottable(0)->name(), QStringLiteral("A"));
        QCOMPARE(window.cht1->plottable(1)->name(), QStringLiteral("B"));
        QCOMPARE(window.cht1->plottable(4), record);
        // The legend holds only the two loops and the record, since the start markers are not
        // listed.
        QCOMPARE(window.cht1->legend->itemCount(), 3);
        QCOMPARE(window.cht1->legend->item(2), static_cast<QCPAbstractLegendItem*>(
                                                   window.cht1->legend->itemWithPlottable(record)));

        // A's stresses are the record's less 5 at every step.
        const std::vector<ComparisonRow>& rows = window.comparison->rows();
        // A constant offset of 5 makes both the rms and the largest absolute error exactly 5.
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0].material, std::string("A"));
        QVERIFY(std::fabs(rows[0].comparison.rms - 5.0) < 1e-9);
        QVERIFY(std::fabs(rows[0].comparison.maxAbsError - 5.0) < 1e-9);
        // nrmse is checked against 5 divided by the record's peak stress at strain 0.004: 300 +
        // 0.02 × 200000 × (0.004 − 0.0015) + 5 = 300 + 10 + 5 = 315, giving about 0.01587.
        const double peak = 300.0 + 0.02 * 200000.0 * (0.004 - 300.0 / 200000.0) + 5.0;
        QVERIFY(std::fabs(rows[0].comparison.nrmse - 5.0 / peak) < 1e-6);
        // B against the same record, computed here on its own.
        std::vector<double> test = modelStresses("Steel01", trueSteel, cyclicStrains());
        // B's row must equal compareStresses run directly on B's stresses and the record's, bit
        // for bit.
        for (double& s : test) {
            s += 5.0;
        }
        const Comparison b =
            compareStresses(modelStresses("Steel01", softSteel, cyclicStrains()), test);
        QCOMPARE(rows[1].comparison.rms, b.rms);
        QCOMPARE(rows[1].comparison.stepOfMax, b.stepOfMax);
        // This checks that the softer steel really is far from the record.
        QVERIFY(b.rms > 10.0);
        QCOMPARE(window.comparison->tblComparison->rowCount(), 2);
        QCOMPARE(window.comparison->tblComparison->item(0, 0)->text(), QStringLiteral("A"));
        // Column 1 shows the rms as "5". Column 4 shows stepOfMax + 1, so the table counts steps
        // from 1 while Comparison counts from 0.
        QCOMPARE(window.comparison->tblComparison->item(0, 1)->text(), QStringLiteral("5"));
        QCOMPARE(window.comparison->tblComparison->item(1, 4)->text(),
                 QString::number(b.stepOfMax + 1));

        // Hidden from the legend, it stays hidden and in place through Plot Loops.
        record->setVisible(false);
        // Re-plotting keeps the same record object with its hidden state and its place at index 4.
        window.btn3Click();
        QCOMPARE(window.cht1->testRecordCurve(), record);
        QVERIFY(!record->visible());
        QCOMPARE(window.cht1->plottableCount(), 5);
        QCOMPARE(window.cht1->plottable(4), record);
        QCOMPARE(window.comparison->rows().size(), std::size_t(2));

        // Loops of another history compare with nothing, and nothing can be calibrated.
        importFile(window, seam, writeFile("other.txt", "0\n0.001\n0.002\n"));
        // A three-step history replaces the record's strains. The record is still shown, but no
        // loop shares its strains, so there are no rows and calibration is switched off with a
        // reason in the tooltip.
        window.btn3Click();
        QCOMPARE(window.cht1->testRecordCurve(), record);
        QVERIFY(window.comparison->rows().empty());
        QVERIFY(window.comparison->lblReason->text().contains("another deformation history"));
        QVERIFY(window.comparison->lblReason->text().contains("(3 steps)"));
        QVERIFY(!window.canCalibrate());
        QVERIFY(!window.actCalibrate->isEnabled());
        QVERIFY(window.actCalibrate->toolTip().contains("not the test record's strains"));
    }

    void aNewRecordReplacesTheOldAndRemoveTakesItAway() {
        ScriptedModalSeam seam;
        TForm1 window;
        // With an offset of 0, A matches this first record exactly.
        plotAgainstRecord(window, seam, 0.0);
        const std::vector<double> history = window.history().values;
        // The second record, its strains not used: the history and loops stay.
        importRecord(window, seam, steelRecord("second.txt", 1.0),
                     [](TestRecordDialog* dialog) { dialog->chkUseAsHistory->setChecked(false); });
        // The second record has an offset of 1 and is not used as the history. It replaces the
        // first record's curve, so the counts stay at 5 plottables and 3 legend items.
        QVERIFY(sameBits(window.history().values, history));
        QCOMPARE(window.cht1->plottableCount(), 5);
        QCOMPARE(window.cht1->testRecordCurve()->name(), QStringLiteral("Test: second.txt"));
        QCOMPARE(window.cht1->legend->itemCount(), 3);
        // Same strains as the loops': they compare with it.
        QVERIFY(std::fabs(window.comparison->rows()[0].comparison.rms - 1.0) < 1e-9);

        // Removal drops the curve, the legend item and the panel. The history the first record
        // created stays, and so do the two loops.
        window.actRemoveTestRecord->trigger();
        QVERIFY(window.testRecord() == nullptr);
        QVERIFY(window.cht1->testRecordCurve() == nullptr);
        QCOMPARE(window.cht1->plottableCount(), 4);
        QCOMPARE(window.cht1->legend->itemCount(), 2);
        QVERIFY(window.comparison->isHidden());
        QVERIFY(sameBits(window.history().values, history));
        QCOMPARE(window.loopCount(), 2);
        QVERIFY(!window.actRemoveTestRecord->isEnabled());
        QVERIFY(!window.actCalibrate->isEnabled());
        // Plot Loops brings nothing back.
        window.btn3Click();
        // Plot Loops does not bring the removed record back.
        QCOMPARE(window.cht1->plottableCount(), 4);
        QCOMPARE(window.cht1->legend->itemCount(), 2);
    }

    void sessionsKeepTheRecord() {
        ScriptedModalSeam seam;
        TForm1 window;
        plotAgainstRecord(window, seam, 2.5);
        // The save answer has no extension; the file is written as "with-record.looplab". The
        // saved file is checked for a "testRecord" key.
        seam.saveAnswers.push_back(dir.filePath("with-record"));
        QVERIFY(window.sessionActions()->saveSessionAs());
        const QString path = dir.filePath("with-record.looplab");
        QVERIFY(readAll(path).contains("\"testRecord\""));

        // A second window opens the file and gets the same source and bit-identical strains and
        // stresses. The open leaves it unchanged, and after plotting its B row has the same rms as
        // the first window's.
        TForm1 other;
        seam.openAnswers.push_back(path);
        QVERIFY(other.sessionActions()->openSession());
        const SessionTestRecord* record = other.testRecord();
        QVERIFY(record != nullptr);
        QCOMPARE(record->source, window.testRecord()->source);
        QVERIFY(sameBits(record->strains, window.testRecord()->strains));
        QVERIFY(sameBits(record->stresses, window.testRecord()->stresses));
        QCOMPARE(other.cht1->testRecordCurve()->name(), QStringLiteral("Test: coupon.txt"));
        QVERIFY(other.canCalibrate());
        QVERIFY(!other.isSessionModified());
        other.btn3Click();
        QCOMPARE(other.comparison->rows().size(), std::size_t(2));
        QCOMPARE(other.comparison->rows()[1].comparison.rms,
                 window.comparison->rows()[1].comparison.rms);

        // Saved without it, the session opens without it, removing the one shown.
        window.actRemoveTestRecord->trigger();
        // This saves to the session's known file, so no file dialog is needed, and the key is
        // gone.
        QVERIFY(window.sessionActions()->saveSession());
        QVERIFY(!readAll(path).contains("\"testRecord\""));
        // The Discard choice answers the save question before the other window's session is
        // replaced. After opening, the other window has no record, no curve and no panel.
        seam.saveChoices.push_back(ModalSeam::SaveChoice::Discard);
        seam.openAnswers.push_back(path);
        QVERIFY(other.sessionActions()->openSession());
        QVERIFY(other.testRecord() == nullptr);
        QVERIFY(other.cht1->testRecordCurve() == nullptr);
        QVERIFY(other.comparison->isHidden());
    }

    void loopMetricsMeasureEveryLoopAndTheRecordAndExport() {
        ScriptedModalSeam seam;
        TForm1 window;
        // Without plotted loops the action is disabled, and calling its handler directly shows one
        // information message instead of the window.
        QVERIFY(!window.actLoopMetrics->isEnabled());
        window.LoopMetrics1Click();
        QCOMPARE(seam.texts("information").size(), 1);

        // An elastic–perfectly plastic loop (σy = 400 at εy = 0.002) between ±0.004.
        define(window, "ElasticPPMaterial", "EPP");
        // EPP uses the model's default parameters. A is plotted against an unshifted record, so
        // the metrics window has three series.
        define(window, "Steel01", "A", trueSteel);
        window.SelectAll1Click();
        importRecord(window, seam, steelRecord("coupon.txt"));
        window.btn3Click();
        QVERIFY(window.actLoopMetrics->isEnabled());

        bool shown = false;
        // The queued answer "metrics" makes the export below write metrics.csv.
        seam.saveAnswers.push_back(dir.filePath("metrics"));
        seam.onDialog = [&](QDialog* dialog) {
            auto* metrics = qobject_cast<LoopMetricsWindow*>(dialog);
            QVERIFY(metrics != nullptr);
            shown = true;
            // There is one tab per series, in the order of the loops and then the record.
            QCOMPARE(metrics->seriesCount(), 3);
            QCOMPARE(metrics->tabMetrics->tabText(0), QStringLiteral("EPP"));
            QCOMPARE(metrics->tabMetrics->tabText(2), QStringLiteral("Test: coupon.txt"));
            // 0 → +0.004 (step 21) → −0.004 (step 61) → +0.004: energies by hand.
            const LoopMetrics& epp = metrics->metricsOf(0);
            // Reversals are 0-based steps 20 and 60, which are the 1-based steps 21 and 61 in the
            // comment above. That gives 0.0002 of strain per step.
            QCOMPARE(epp.reversals, (std::vector<std::size_t>{20, 60}));
            QCOMPARE(epp.halfCycles.size(), std::size_t(3));
            // First half-cycle: the elastic triangle 0.5 × 400 × 0.002 = 0.4 plus 400 × 0.002 =
            // 0.8, making 1.2. Each reversal then adds 400 × 0.004 = 1.6, since the elastic
            // unloading contributes nothing to the signed integral.
            const double expected[] = {0.5 * 400.0 * 0.002 + 400.0 * 0.002, 400.0 * 0.004,
                                       400.0 * 0.004};
            for (std::size_t h = 0; h < 3; ++h) {
                QVERIFY2(std::fabs(epp.halfCycles[h].energy - expected[h]) < 1e-9,
                         qPrintable(QString::number(epp.halfCycles[h].energy)));
            }
            // The closed loop: 4·σy·(ε − εy).
            QVERIFY(std::fabs(epp.halfCycles[1].energy + epp.halfCycles[2].energy -
                              4.0 * 400.0 * (0.004 - 0.002)) < 1e-9);
            // The record's reversal band comes from defaultRecordReversalBand over its strains,
            // while the model loops use a band of 0.
            QCOMPARE(metrics->recordBand(), defaultRecordReversalBand(cyclicStrains()));
            QCOMPARE(metrics->loopBand(), 0.0);
            // The energy chart: both loops, then the record.
            QCOMPARE(metrics->chtEnergy->plottableCount(), 3);
            // The record's energy curve has one point per step of the history.
            QCOMPARE(metrics->chtEnergy->testRecordCurve()->pointCount(),
                     static_cast<int>(cyclicStrains().size()));

            // The exported file must equal tableText() byte for byte, with CR LF line ends.
            metrics->btnExport->click();
            const QByteArray csv = readAll(dir.filePath("metrics.csv"));
            QCOMPARE(csv, QByteArray::fromStdString(metrics->tableText()));
            const QList<QByteArray> lines = csv.split('\n');
            QCOMPARE(lines.front(), QByteArray("loop,half_cycle,first_step,last_step,strain_start,"
                                               "strain_end,peak_stress,peak_strain,energy,"
                                               "cumulative_energy\r"));
            // Each series has three rows, one per half-cycle: EPP in rows 1 to 3, A in rows 4 to
            // 6, and the record, labelled TEST, in rows 7 to 9. Steps are 1-based, so the first
            // half-cycle runs from 1 to 21.
            QVERIFY(lines[1].startsWith("EPP,1,1,21,"));
            QVERIFY(lines[4].startsWith("A,1,1,21,"));
            QVERIFY(lines[7].startsWith("TEST,1,1,21,"));
            QCOMPARE(lines.size(), 11); // header, 3 × 3 rows, nothing after the last CR LF
            // The loop stops before the empty piece left after the final "\n".
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                QVERIFY(lines[i].endsWith("\r") && !lines[i].endsWith(",\r"));
            }
            QCOMPARE(seam.texts("information").last(), QStringLiteral("Export Done!"));

            // A band wider than the whole path leaves one half-cycle; a negative one is refused.
            metrics->edtLoopBand->setText(QStringLiteral("0.01"));
            // A band of 0.01 is wider than the whole swing of 0.008 (from −0.004 to +0.004), so
            // EPP keeps one half-cycle. The record's own band is untouched, so it keeps three. A
            // band of −1 is refused and 0.01 stays.
            emit metrics->edtLoopBand->editingFinished();
            QCOMPARE(metrics->metricsOf(0).halfCycles.size(), std::size_t(1));
            QCOMPARE(metrics->metricsOf(2).halfCycles.size(), std::size_t(3));
            metrics->edtLoopBand->setText(QStringLiteral("-1"));
            emit metrics->edtLoopBand->editingFinished();
            QVERIFY(!metrics->lblBandProblem->text().isEmpty());
            QCOMPARE(metrics->loopBand(), 0.01);
            metrics->btnClose->click();
        };
        window.actLoopMetrics->trigger();
        // `shown` proves the handler actually ran, because a failed QVERIFY inside it would only
        // leave the lambda.
        seam.onDialog = nullptr;
        QVERIFY(shown);
    }
};

LOOPLAB_UI_TEST(TestRecordsTest);

#include "test_TestRecords.moc"
