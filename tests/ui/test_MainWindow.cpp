// The main window as a user drives it: import, plot, save, the chart click, the menus, the
// splitter, the animation and the whole road through the manager and two dialogs.

#include "ScriptedModalSeam.h"
#include "UiTest.h"

#include "core/LoopExport.h"
#include "ui/AnimationForm.h"
#include "ui/AppSettings.h"
#include "ui/LoopLabChart.h"
#include "ui/MaterialManager.h"
#include "ui/Unit1.h"

#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace looplab;
using looplab::test::ScriptedModalSeam;

namespace {

// Nothing is checked here: a file that cannot be opened gives an empty array.
QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Registers a material as a definition dialog would.
void define(TForm1& window, const char* className, const char* name,
            const std::vector<double>& values = {}) {
    // The class name must be one that findModel knows, because its result is dereferenced straight
    // away.
    const ModelEntry* model = findModel(className);
    BuildOutcome built = buildMaterial(*model, values);
    built.material->name = name;
    // The registry and the check list are filled separately, one entry each and in the same order.
    // This is what lets check() address a material by its registry index.
    window.appendMaterial(std::move(built.material), model, std::move(built.values));
    window.addCheckListEntry(QString::fromLatin1(name));
}

void check(TForm1& window, int entry) {
    // Checking an item is what selects a material for the next plot.
    window.lst1->item(entry)->setCheckState(Qt::Checked);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString writeFile(const QString& name, const QByteArray& bytes) {
        // Files go into the test case's temporary directory. A write failure is not detected here.
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Imports a file through the window: first-line answer, then the file.
    void importFile(TForm1& window, ScriptedModalSeam& seam, const QString& path,
                    const QString& firstLine = QStringLiteral("1")) {
        // The seam answers modal boxes from these queues in turn: the first-line input box takes
        // its answer first, then the open dialog. So both answers are queued before the click.
        seam.inputAnswers.push_back(firstLine);
        seam.openAnswers.push_back(path);
        window.btn1Click();
    }

  private slots:
    // The histories and expectations here are written with '.' decimals.
    void initTestCase() { qputenv("LC_ALL", "C"); }

    void startsWithItsControlsAndEmptyState() {
        ScriptedModalSeam seam;
        TForm1 window;
        QCOMPARE(window.loopCount(), 0);
        QCOMPARE(window.pointCount(), 0);
        QCOMPARE(window.animationStep(), 0);
        QVERIFY(window.history().values.empty());
        QCOMPARE(window.history().name, std::string("Disp"));
        const QList<QPair<const char*, const char*>> buttons{
            {"btn2", "Material Manager"}, {"btn1", "Import Deformation History"},
            {"btn3", "Plot Loops"},       {"btn6", "Animate"},
            {"btn4", "Save Loops"},       {"btn5", "Close"}};
        int lastY = -1;
        for (const auto& [name, caption] : buttons) {
            auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY2(button != nullptr, name);
            QCOMPARE(button->text(), QString::fromUtf8(caption));
            QCOMPARE(button->width(), 194);
            // Showing the window lays it out, so button positions are real by the time y() is
            // read.
            window.show();
            QVERIFY(button->y() > lastY); // stacked in this order
            lastY = button->y();
        }
        QVERIFY(window.findChild<QListWidget*>("lst1") != nullptr);
        // The history chart already holds its line and marker, while the loop chart is empty.
        QCOMPARE(window.cht2->plottableCount(), 2);
        QCOMPARE(window.cht2->historyLine()->name(), QStringLiteral("Disp"));
        QCOMPARE(window.cht1->plottableCount(), 0);
        QCOMPARE(window.cht2->xAxis->label(), QStringLiteral("Step"));
        QCOMPARE(window.cht2->yAxis->label(), QStringLiteral("Deformation/Strain"));
        QCOMPARE(window.cht1->xAxis->label(), QStringLiteral("Deformation / Strain"));
        QCOMPARE(window.cht1->yAxis->label(), QStringLiteral("Force /  Stress"));
        QStringList menus;
        for (QAction* a : window.mm1->actions()) {
            menus << a->text();
            for (QAction* item : a->menu()->actions()) {
                menus << "  " + item->text();
            }
        }
        // An empty menu item text, shown here as "  ", is the separator between the save and
        // session items.
        QCOMPARE(
            menus,
            (QStringList{"File", "  Import Deformation History", "  Generate Deformation History…",
                         "  Import Test Record…", "  Remove Test Record", "  Save Loops",
                         "  Save Chart Image…", "  ", "  New Session", "  Open Session…",
                         "  Open Recent", "  Save Session", "  Save Session As…", "Tools",
                         "  Loop Metrics…", "  Calibrate…", "Help", "  About", "  How to use?"}));
        QStringList popup;
        for (QAction* a : window.pm2->actions()) {
            popup << a->text();
        }
        // The empty string is the popup's separator.
        QCOMPARE(popup, (QStringList{"Invert Left Axis", "Invert Botttom Axis", "Invert Both Axis",
                                     "Reset Default", "Copy Loops", "Save Chart Image…", "",
                                     "Loop Metrics…"}));
        QCOMPARE(window.rzfldsts1->text(), QStringLiteral("  Welcome to my Website :"));
        QCOMPARE(window.rzstsbr2->height(), 26);
    }

    void axisLabelFormats() {
        const QLocale c = QLocale::c();
        // The second argument is a count of decimal places, and trailing zeros are dropped. With 7
        // places, 0.00012345678 rounds to 0.0001235; with 8 places it rounds to 0.00012346. 3.0
        // becomes "3", and -0.00000001 becomes "0" with no sign. The locale supplies the group and
        // decimal separators.
        QCOMPARE(formatAxisNumber(1234567.5, 7, c), QStringLiteral("1,234,567.5"));
        QCOMPARE(formatAxisNumber(0.00012345678, 7, c), QStringLiteral("0.0001235"));
        QCOMPARE(formatAxisNumber(0.00012345678, 8, c), QStringLiteral("0.00012346"));
        QCOMPARE(formatAxisNumber(-0.5, 7, c), QStringLiteral("-0.5"));
        QCOMPARE(formatAxisNumber(3.0, 7, c), QStringLiteral("3"));
        QCOMPARE(formatAxisNumber(-0.00000001, 7, c), QStringLiteral("0"));
        QCOMPARE(formatAxisNumber(1234.25, 7, QLocale(QLocale::German)),
                 QStringLiteral("1.234,25"));
    }

    void importsFromTheFirstLineGiven() {
        ScriptedModalSeam seam;
        TForm1 window;
        const QString path = writeFile("h.txt", "header\n0.001\n-0.002\n0.003\n");
        importFile(window, seam, path, QStringLiteral(" 2 "));
        // Recorded inputs read as title, label and default value, separated by '|'; the default
        // offered is 1.
        QCOMPARE(seam.texts("input"), QStringList{"First Line of Data|First Line: |1"});
        // The first time, the import starts in the sample histories' folder.
        QCOMPARE(seam.lastInitialFolder, sampleFolder());
        QCOMPARE(window.history().values, (std::vector<double>{0.001, -0.002, 0.003}));
        QCOMPARE(window.cht2->historyLine()->data()->size(), 3);
        // Step keys are 1-based, so the third value has key 3.
        QCOMPARE(window.cht2->historyLine()->data()->at(2)->key, 3.0);
        QCOMPARE(window.cht2->historyLine()->data()->at(2)->value, 0.003);
        QCOMPARE(window.cht2->historyMarker()->data()->size(), 1);
        QCOMPARE(window.cht2->historyMarker()->data()->at(0)->key, 1.0);
        QCOMPARE(window.cht2->historyMarker()->data()->at(0)->value, 0.001);
        QVERIFY(seam.texts("warning").isEmpty());

        // Cancelling the first-line box reads from line 1: the header line stops it at once.
        seam.openAnswers.push_back(path);
        window.btn1Click();
        // A failed import leaves the history empty rather than restoring the previous one.
        QVERIFY(window.history().values.empty());
        QCOMPARE(seam.texts("warning"),
                 QStringList{"'header' is not a valid floating point value"});
    }

    void importFailures() {
        ScriptedModalSeam seam;
        TForm1 window;
        const QString good = writeFile("good.txt", "1\n2\n3\n");
        importFile(window, seam, good);
        const std::vector<double> before = window.history().values;

        struct Case {
            QString firstLine;
            bool choosesFile;
            QString warning;
        };
        // The first line must parse as an integer greater than 0. Bad text is reported with the
        // input in doubled quotes. No open answer is queued in any case, so the open dialog is
        // cancelled, and the earlier history and chart survive. The last row shows that a
        // cancelled open dialog gives no warning.
        for (const Case& c :
             {Case{"abc", false, "''abc'' is not a valid integer value"},
              Case{"1.5", false, "''1.5'' is not a valid integer value"},
              Case{"", false, "'''' is not a valid integer value"},
              Case{"0", false, "First Line must be greater than 0!"},
              Case{"-3", false, "First Line must be greater than 0!"}, Case{"1", false, ""}}) {
            // shown is cleared so that texts() reports only this round's boxes.
            seam.shown.clear();
            seam.inputAnswers.push_back(c.firstLine);
            window.btn1Click(); // no file chosen: the open dialog is cancelled
            QCOMPARE(seam.texts("warning"),
                     c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
            QCOMPARE(window.history().values, before);
            QCOMPARE(window.cht2->historyLine()->data()->size(), 3);
        }

        seam.shown.clear();
        const QString missing = dir.filePath("missing.txt");
        // Unlike a cancelled dialog, a file that cannot be opened warns and clears both the
        // history and its chart.
        importFile(window, seam, missing);
        QCOMPARE(seam.texts("warning"),
                 QStringList{"Cannot open file \"" + missing + "\". No such file or directory"});
        QVERIFY(window.history().values.empty());
        QVERIFY(window.cht2->historyLine()->data()->isEmpty());
        QVERIFY(window.cht2->historyMarker()->data()->isEmpty());

        seam.shown.clear();
        // The blank line is reported and stops reading. Values before it are kept, so 4 is lost.
        importFile(window, seam, writeFile("gap.txt", "1\n2\n\n4\n"));
        QCOMPARE(seam.texts("warning"), QStringList{"'' is not a valid floating point value"});
        QCOMPARE(window.history().values, (std::vector<double>{1, 2}));
        QCOMPARE(window.cht2->historyLine()->data()->size(), 2);

        seam.shown.clear();
        // Starting past the end of a three-line file is not an error: the history is just empty,
        // and so is the marker.
        importFile(window, seam, good, QStringLiteral("9"));
        QVERIFY(seam.texts("warning").isEmpty());
        QVERIFY(window.history().values.empty());
        QVERIFY(window.cht2->historyMarker()->data()->isEmpty());
    }

    void plotsTheCheckedMaterialsInRegistryOrder() {
        ScriptedModalSeam seam;
        TForm1 window;
        // Registry order is A, B, C; checking 0 and 2 plots A and C. The loop chart then holds the
        // two curves first and their two start markers after them.
        define(window, "Steel01", "A");
        define(window, "ElasticPPMaterial", "B");
        define(window, "Steel01", "C", {250.0});
        check(window, 0);
        check(window, 2);
        importFile(window, seam, writeFile("h.txt", "0.001\n0.003\n-0.002\n"));
        window.btn3Click();
        QCOMPARE(window.loopCount(), 2);
        QCOMPARE(window.pointCount(), 3);
        QCOMPARE(window.cht1->plottableCount(), 4);
        QCOMPARE(window.cht1->plottable(0)->name(), QStringLiteral("A"));
        QCOMPARE(window.cht1->plottable(1)->name(), QStringLiteral("C"));
        auto* loopA = qobject_cast<LoopCurve*>(window.cht1->plottable(0));
        QVERIFY(loopA != nullptr);
        QCOMPARE(loopA->pointCount(), std::size_t(3));
        QCOMPARE(loopA->strainAt(0), 0.001);
        QCOMPARE(loopA->stressAt(0), 200.0);
        QCOMPARE(loopA->strainAt(2), -0.002);
        for (int p = 0; p < 2; ++p) {
            auto* marker = qobject_cast<QCPGraph*>(window.cht1->plottable(2 + p));
            QVERIFY(marker != nullptr);
            QCOMPARE(marker->data()->size(), 1);
            QCOMPARE(marker->pen().color(), window.cht1->plottable(p)->pen().color());
            QCOMPARE(marker->data()->at(0)->key, 0.001);
        }
        QVERIFY(window.cht1->plottable(0)->pen().color() !=
                window.cht1->plottable(1)->pen().color());
        // The expected starting stresses for A and C are both 200, though C was built with
        // {250.0}.
        QCOMPARE(window.lastPlot().loops[1].stresses.front(), 200.0);

        // Nothing checked: an empty chart and zero counts.
        window.lst1->item(0)->setCheckState(Qt::Unchecked);
        window.lst1->item(2)->setCheckState(Qt::Unchecked);
        window.btn3Click();
        QCOMPARE(window.loopCount(), 0);
        QCOMPARE(window.pointCount(), 0);
        QCOMPARE(window.cht1->plottableCount(), 0);
    }

    void plotWithAnEmptyHistoryOnlyEmptiesTheChart() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "A");
        check(window, 0);
        importFile(window, seam, writeFile("h.txt", "0.001\n"));
        window.btn3Click();
        QCOMPARE(window.loopCount(), 1);
        // The empty file leaves an empty history, so the plot draws nothing and both counts drop
        // to zero.
        importFile(window, seam, writeFile("empty.txt", ""));
        window.btn3Click();
        QCOMPARE(window.cht1->plottableCount(), 0);
        QCOMPARE(window.loopCount(), 0);
        QCOMPARE(window.pointCount(), 0);
    }

    void savesWhatTheLastPlotDrew() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "S01");
        define(window, "ElasticPPMaterial", "EPP");
        window.SelectAll1Click();
        importFile(window, seam, writeFile("h.txt", "0.000001\n0.002\n0.001\n"));
        window.btn3Click();
        QCOMPARE(window.loopCount(), 2);
        // Visibility only affects drawing; the export still writes this loop's column.
        window.cht1->plottable(0)->setVisible(false); // hidden loops are still exported

        seam.saveAnswers.push_back(dir.filePath("out.txt"));
        window.btn4Click();
        // The suggested file name and filter are checked. The answer "out.txt" is written as
        // "out.csv", so the extension is replaced.
        QCOMPARE(seam.lastSaveFileName, QStringLiteral("Loops.csv"));
        QCOMPARE(seam.lastSaveFilter, QStringLiteral("csv (*.csv)"));
        QCOMPARE(seam.texts("information"), QStringList{"Export Done!"});
        QVERIFY(!QFile::exists(dir.filePath("out.txt")));
        // The format is a header of "Disp." then the material names, one row per step, a comma
        // after every field and CRLF line ends. 0.000001 is written as 1E-6.
        QCOMPARE(readAll(dir.filePath("out.csv")),
                 QByteArray("Disp.,S01,EPP,\r\n1E-6,0.2,0.2,\r\n0.002,301,400,\r\n"
                            "0.001,101,200,\r\n"));

        // Cancelled: nothing written, nothing said.
        seam.shown.clear();
        // No save answer is queued, so the dialog is cancelled.
        window.btn4Click();
        QCOMPARE(seam.texts("information"), QStringList());

        // A folder that does not exist: the error box, no confirmation.
        seam.shown.clear();
        const QString bad = dir.filePath("no/such/folder/Loops.csv");
        seam.saveAnswers.push_back(bad);
        window.btn4Click();
        QCOMPARE(seam.texts("error"),
                 QStringList{"Cannot create file \"" + bad + "\". No such file or directory"});
        QCOMPARE(seam.texts("information"), QStringList());

        // After Clear All only the header remains.
        seam.shown.clear();
        // With no materials left, the export keeps only the "Disp." column header.
        window.clearAllMaterials();
        seam.saveAnswers.push_back(dir.filePath("empty.csv"));
        window.btn4Click();
        QCOMPARE(readAll(dir.filePath("empty.csv")), QByteArray("Disp.,\r\n"));
    }

    void startMarkersFollowTheirLoops() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "A");
        define(window, "Steel01", "B");
        window.SelectAll1Click();
        importFile(window, seam, writeFile("h.txt", "0.001\n0.002\n"));
        window.btn3Click();
        QCOMPARE(window.loopCount(), 2);
        window.cht1->plottable(0)->setVisible(false);
        // The chart click re-syncs the markers. Plottable 2 is A's marker and 3 is B's, so only
        // B's marker stays visible.
        window.cht1Click();
        QVERIFY(!window.cht1->plottable(2)->visible());
        QVERIFY(window.cht1->plottable(3)->visible());
    }

    void menusAndCheckList() {
        ScriptedModalSeam seam;
        TForm1 window;
        // Inverting the left axis twice leaves it reversed, so the item sets the reversal rather
        // than toggling it. Reset clears both axes of the loop chart.
        window.MenuItem1Click();
        window.MenuItem1Click();
        QVERIFY(window.cht1->yAxis->rangeReversed());
        QVERIFY(!window.cht1->xAxis->rangeReversed());
        window.MenuItem2Click();
        QVERIFY(window.cht1->xAxis->rangeReversed());
        window.ResetDefault1Click();
        QVERIFY(!window.cht1->xAxis->rangeReversed() && !window.cht1->yAxis->rangeReversed());
        window.InvertBothAxis1Click();
        QVERIFY(window.cht1->xAxis->rangeReversed() && window.cht1->yAxis->rangeReversed());
        // MenuItem3 and MenuItem6 act on the history chart. After MenuItem6 its left axis is not
        // reversed, while its bottom axis, reversed directly, stays reversed.
        window.MenuItem3Click();
        window.cht2->xAxis->setRangeReversed(true);
        window.MenuItem6Click();
        QVERIFY(!window.cht2->yAxis->rangeReversed());
        QVERIFY(window.cht2->xAxis->rangeReversed()); // only the left axis is reset

        for (const char* name : {"a", "b", "c"}) {
            window.addCheckListEntry(QString::fromLatin1(name));
        }
        check(window, 0);
        check(window, 2);
        // Inverting flips every row: 0 and 2 become unchecked, and 1 becomes checked.
        window.InvertSelection1Click();
        QCOMPARE(window.lst1->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(window.lst1->item(1)->checkState(), Qt::Checked);
        QCOMPARE(window.lst1->item(2)->checkState(), Qt::Unchecked);
        window.SelectAll1Click();
        QCOMPARE(window.lst1->item(0)->checkState(), Qt::Checked);

        window.Howtouse1Click();
        // Both actions open a link through the seam, which records each one as a "url" box.
        window.rzfldsts2Click();
        QCOMPARE(seam.texts("url").size(), 2);
        QVERIFY(seam.texts("url").front().endsWith("LoopLab-Guide.html"));
    }

    void splitterReturnsTo35PercentOnResize() {
        ScriptedModalSeam seam;
        TForm1 window;
        window.show();
        // The sizes are first skewed to about 11 percent for the left pane. The resize has to
        // restore the 35 percent share, within 2 percent.
        window.rzspltr1->setSizes({50, 400});
        window.resize(1000, 700);
        // This delivers the resize so the splitter has rearranged before its sizes are read.
        QCoreApplication::processEvents();
        const QList<int> sizes = window.rzspltr1->sizes();
        const double share = double(sizes[0]) / double(sizes[0] + sizes[1]);
        QVERIFY2(std::abs(share - 0.35) < 0.02, qPrintable(QString::number(share)));
    }

    void animationNeverReachesWhatIsGone() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "A");
        check(window, 0);
        importFile(window, seam, writeFile("h.txt", "0.001\n0.002\n0.003\n0.004\n"));
        window.btn3Click();
        window.btn6Click();
        TForm17* animation = window.animationWindow();
        QVERIFY(animation != nullptr);
        // The step slider runs from 0 to pointCount - 1, so four steps give a maximum of 3.
        QCOMPARE(animation->trckbr2->maximum(), 3);
        animation->trckbr2->setValue(3);
        // With one loop, plottable 1 is its start marker. Slider value 3 moves it to strain 0.004,
        // and moves the history marker to key 4.
        auto* marker = qobject_cast<QCPGraph*>(window.cht1->plottable(1));
        QCOMPARE(marker->data()->at(0)->key, 0.004);
        QCOMPARE(window.cht2->historyMarker()->data()->at(0)->key, 4.0);

        // A shorter history after the plot: the history marker stays within it.
        importFile(window, seam, writeFile("short.txt", "0.5\n"));
        // The plot still spans four steps, but the history now has one. The ticks must keep the
        // history marker on a step that exists.
        animation->tmrModetmr1Timer();
        animation->tmrModetmr1Timer();
        QCOMPARE(window.cht2->historyMarker()->data()->size(), 1);

        // Clear All while running: ticks go on and touch nothing.
        animation->btn3Click();
        // The animation is running when the materials are cleared, and later ticks must not bring
        // any curve back.
        window.clearAllMaterials();
        for (int i = 0; i < 5; ++i) {
            animation->tmrModetmr1Timer();
        }
        QCOMPARE(window.cht1->plottableCount(), 0);
        animation->close();
        // Closing queues the window's deletion; delivering DeferredDelete completes it. After that
        // the main window reports no animation window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.animationWindow() == nullptr);
        window.btn6Click();
        // Reopening builds a new window with the slider at 8 and the button reading "Animate", so
        // no state carries over from the old one.
        QCOMPARE(window.animationWindow()->btn3->text(), QStringLiteral("Animate"));
        QCOMPARE(window.animationWindow()->trckbr1->value(), 8);
    }

    void wholeRoadMatchesTheBatchTool() {
        ScriptedModalSeam seam;
        TForm1 window;
        TForm2* manager = window.materialManager();
        window.btn2Click();
        QVERIFY(manager->isVisible());

        // Steel01 through its dialog with the defaults, then ElasticPPMaterial.
        seam.onDialog = [](QDialog* dialog) {
            dialog->findChild<QPushButton*>("btn1")->click();
            dialog->findChild<QPushButton*>("btn2")->click();
        };
        // The index pairs choose Steel01 and then ElasticPPMaterial, which enter both lists under
        // the names S01 and EPP.
        manager->cbb2->setCurrentIndex(0);
        manager->cbb1->setCurrentIndex(0);
        manager->btn2Click();
        manager->cbb2->setCurrentIndex(2);
        manager->cbb1->setCurrentIndex(0);
        manager->btn2Click();
        QCOMPARE(window.lst1->count(), 2);
        QCOMPARE(manager->lst1->count(), 2);
        QCOMPARE(window.lst1->item(0)->text(), QStringLiteral("S01  (Steel01)"));
        QCOMPARE(window.lst1->item(1)->text(), QStringLiteral("EPP  (ElasticPPMaterial)"));

        const QString history = writeFile(
            "road.txt", "0\n0.001\n0.0025\n0.004\n0.001\n-0.002\n-0.0045\n0.0\n0.003\n0.006\n");
        importFile(window, seam, history);
        window.SelectAll1Click();
        window.btn3Click();
        seam.saveAnswers.push_back(dir.filePath("Loops.csv"));
        window.btn4Click();
        QCOMPARE(seam.texts("information"), QStringList{"Export Done!"});

        QProcess batch;
        // The batch tool gets the same C locale as the test, so both write numbers the same way.
        batch.setProcessEnvironment([] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("LC_ALL", "C");
            return env;
        }());
        // The batch executable's path comes from a build-time macro. It receives the same history
        // and materials and writes its CSV to standard output.
        batch.start(QStringLiteral(LOOPLAB_BATCH_PATH),
                    {"--history", history, "--material", "Steel01 S01", "--material",
                     "ElasticPPMaterial EPP"});
        QVERIFY(batch.waitForFinished(20000));
        QCOMPARE(batch.exitCode(), 0);
        // The saved file and the batch output must match byte for byte.
        QCOMPARE(readAll(dir.filePath("Loops.csv")), batch.readAllStandardOutput());
    }
};

LOOPLAB_UI_TEST(MainWindowTest);
#include "test_MainWindow.moc"
