// The rough edges a new user met: the legend over the data, the animation window over the
// chart, a replay of a long history, where an import stopped, file dialogs that forget their
// folder, a guide that needs a browser, crowded tick labels, a full view that counted hidden
// loops, and a clipboard asked to hold too much.

#include "ScriptedModalSeam.h"
#include "UiTest.h"
#include "WindowHelpers.h"

#include "core/LoopComputation.h"
#include "ui/AboutForm.h"
#include "ui/AnimationForm.h"
#include "ui/AnimationHost.h"
#include "ui/AppSettings.h"
#include "ui/LoopLabChart.h"
#include "ui/Unit1.h"
#include "ui/UserGuide.h"

#include <QClipboard>
#include <QDir>
#include <QFontMetrics>
#include <QScopeGuard>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <cmath>
#include <memory>

using namespace looplab;
using namespace looplab::test;

namespace {

// Loops over one history, each given by its stresses.
std::shared_ptr<const LoopResult> loopsOver(const std::vector<double>& strains,
                                            const std::vector<std::vector<double>>& stresses) {
    // Builds a result with one strain history and one loop per stress vector, named L1, L2 and so
    // on in the order given.
    auto result = std::make_shared<LoopResult>();
    result->strains = {strains};
    for (std::size_t p = 0; p < stresses.size(); ++p) {
        Loop loop;
        loop.name = "L" + std::to_string(p + 1);
        loop.stresses = stresses[p];
        result->loops.push_back(std::move(loop));
    }
    return result;
}

// Neighbouring tick labels of an axis as drawn: side by side or one above the other, with no
// overlap; every label different.
QString tickLabelProblem(QCPAxis* axis) {
    // Returns an empty string when the axis is fine, otherwise a short text saying what is wrong
    // for the failure message.
    const QVector<double> ticks = axis->tickVector();
    const QVector<QString> labels = axis->tickVectorLabels();
    // Fewer than two ticks, or a label count that differs from the tick count, is reported as "N
    // ticks".
    if (ticks.size() < 2 || ticks.size() != labels.size()) {
        return QStringLiteral("%1 ticks").arg(ticks.size());
    }
    const QFontMetrics metrics(axis->tickLabelFont());
    const bool horizontal = axis->orientation() == Qt::Horizontal;
    // Each label is compared with every later one for repeats before its spacing to the next tick
    // is tested.
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        for (qsizetype j = i + 1; j < ticks.size(); ++j) {
            if (labels[i] == labels[j]) {
                return "twice: " + labels[i];
            }
        }
        // The last tick has no right-hand neighbour, so only the repeat check applies to it.
        if (i + 1 == ticks.size()) {
            break;
        }
        const double spacing =
            std::fabs(axis->coordToPixel(ticks[i + 1]) - axis->coordToPixel(ticks[i]));
        // Horizontal labels are centred on their ticks, so two neighbours need half of each width:
        // widths 40 and 60 need more than 50 pixels. Vertical labels need one line height; equal
        // spacing counts as overlap.
        const double needed = horizontal ? 0.5 * (metrics.horizontalAdvance(labels[i]) +
                                                  metrics.horizontalAdvance(labels[i + 1]))
                                         : metrics.height();
        if (spacing <= needed) {
            return labels[i] + " / " + labels[i + 1];
        }
    }
    return {};
}

// Minimal animation host that records every step shown; showStep sends a step at or past
// pointCount back to 0, the way a replay starts over.
class StepHost : public AnimationHost {
  public:
    int step = 0;
    int pointCount = 0;
    std::vector<int> shown;
    int animationStep() const override { return step; }
    void setAnimationStep(int s) override { step = s; }
    void showStep() override {
        if (step >= pointCount) {
            step = 0;
        }
        shown.push_back(step);
    }
    void animationWindowDestroyed() override {}
};

} // namespace

class RoughEdgesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Writes into the temporary folder that lives as long as the test object, so files from
    // earlier slots stay available.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        return writeFileIn(dir, name, bytes);
    }

  private slots:
    void initTestCase() {
        // Set once before any test slot runs.
        qputenv("LC_ALL", "C");
        QVERIFY(dir.isValid());
    }

    void legendStepsOutOfTheWayOfTheData() {
        LoopLabChart chart;
        chart.resize(600, 400);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.replot();
        QVERIFY(!chart.legend->visible()); // nothing listed: no empty box

        // A loop that keeps to the lower left: the legend stays in its corner.
        const std::vector<double> strains{0.0, 0.001, 0.002, 0.003};
        // One loop whose strains and stresses stay small against the ranges set below, so the data
        // keeps to the lower left and the legend can stay in its corner.
        chart.showLoops(loopsOver(strains, {{0, 1, 2, 3}}));
        chart.xAxis->setRange(0, 0.01);
        chart.yAxis->setRange(0, 10);
        // The ranges are changed by hand after showLoops, so the legend is placed again
        // explicitly.
        chart.placeLegend();
        QVERIFY(chart.legend->visible());
        QVERIFY(!chart.legendOutside());
        QVERIFY(chart.axisRect()->rect().contains(chart.legend->outerRect()));

        // Eight loops across the whole plot: it moves right of the plot area, clear of it.
        std::vector<double> many;
        // Eight loops over 201 strains following a sine of amplitude 0.03; loop p peaks near 300 +
        // 20p with a steeper tanh for each later loop, so the curves together fill the plot area.
        std::vector<std::vector<double>> stresses(8);
        for (int i = 0; i <= 200; ++i) {
            many.push_back(0.03 * std::sin(i * 0.07));
            for (int p = 0; p < 8; ++p) {
                stresses[p].push_back((300.0 + 20 * p) * std::tanh(many.back() * (50 + 10 * p)));
            }
        }
        chart.showLoops(loopsOver(many, stresses));
        QVERIFY(chart.legendOutside());
        QCOMPARE(chart.legend->itemCount(), 8);
        QVERIFY(!chart.legend->outerRect().intersects(chart.axisRect()->rect()));
        QVERIFY(chart.rect().contains(chart.legend->outerRect()));
        QVERIFY(!chart.seriesCross(chart.legend->outerRect()));
        // Even with the legend beside it, the plot area keeps more than 300 of the chart's 600
        // pixels.
        QVERIFY(chart.axisRect()->width() > 300);

        // Emptied: no legend, and the next small plot has it back in the corner.
        chart.clearSeries();
        chart.replot();
        QVERIFY(!chart.legend->visible());
        QVERIFY(!chart.legendOutside());

        // A history line: out of the corner it rises into, back in when it falls away there.
        LoopLabChart history;
        history.resize(600, 200);
        history.addHistoryLine("Disp", Qt::blue);
        history.show();
        QVERIFY(QTest::qWaitForWindowExposed(&history));
        std::vector<double> rising;
        // Strains from 0 to 0.04 in 41 steps, so the line ends high at the right.
        for (int i = 0; i <= 40; ++i) {
            rising.push_back(0.001 * i);
        }
        history.showHistory(rising);
        QVERIFY(history.legendOutside());
        QVERIFY(!history.legend->outerRect().intersects(history.axisRect()->rect()));
        // The same values reversed start high and fall, leaving the right end low.
        history.showHistory(std::vector<double>(rising.rbegin(), rising.rend()));
        QVERIFY(!history.legendOutside());
        QVERIFY(history.axisRect()->rect().contains(history.legend->outerRect()));
    }

    void mainWindowWithEightLoopsKeepsTheLegendOffThePlot() {
        ScriptedModalSeam seam;
        TForm1 window;
        // Eight Steel02 materials A to H, with a first parameter of 250 + 20 × letter index, for
        // example 390 for H.
        for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
            define(window, "Steel02", name, {250.0 + 20 * (name[0] - 'A')});
        }
        window.SelectAll1Click();
        QByteArray history;
        // 400 strains on a sine whose amplitude grows linearly from 0 to about 0.03.
        for (int i = 0; i < 400; ++i) {
            history += QByteArray::number(0.03 * std::sin(i * 0.05) * i / 400.0, 'g', 15) + "\n";
        }
        importFile(window, seam, writeFile("eight.txt", history));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // After btn3Click the main chart holds all eight loops, enough to push the legend out.
        window.btn3Click();
        QCOMPARE(window.loopCount(), 8);
        QVERIFY(window.cht1->legendOutside());
        QVERIFY(!window.cht1->legend->outerRect().intersects(window.cht1->axisRect()->rect()));
    }

    void animationWindowOpensBesideTheMainWindow_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("keep");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1920, 1080);
        // With a 328 × 203 window and a 4-pixel gap, the right side of the owner is 100 + 800 + 4
        // = 904, top aligned at 100.
        QTest::newRow("right") << QRect(100, 100, 800, 600) << QRect(300, 300, 600, 400) << screen
                               << QPoint(904, 100);
        // At the owner's top of 950 the window would end at 1153, so it is raised to 1080 − 203 =
        // 877.
        QTest::newRow("right, raised into the screen")
            << QRect(100, 950, 800, 100) << QRect() << screen << QPoint(904, 877);
        // To the right would need x 1904 + 328 > 1920, so it goes below, at 100 + 600 + 4 = 704.
        QTest::newRow("below") << QRect(1300, 100, 600, 600) << QRect() << screen
                               << QPoint(1300, 704);
        // Right would need x 1904 and below y 1084, both past the screen, so it goes left, at 1000
        // − 4 − 328 = 668.
        QTest::newRow("left") << QRect(1000, 300, 900, 780) << QRect() << screen
                              << QPoint(668, 300);
        // Right, below and left do not fit; above gives 400 − 4 − 203 = 193.
        QTest::newRow("above") << QRect(100, 400, 1800, 600) << QRect() << screen
                               << QPoint(100, 193);
        // The owner fills the screen; the spot at the top right, x 1920 − 328 = 1592, ends at y
        // 203, above the chart that starts at 300.
        QTest::newRow("none fits: the place covering least of the chart")
            << QRect(0, 0, 1900, 1000) << QRect(200, 300, 1700, 700) << screen << QPoint(1592, 0);
        // With the chart filling the top 600 pixels, the spot at the bottom left, y 877, stays
        // clear of it.
        QTest::newRow("none fits, chart at the top")
            << QRect(0, 0, 1900, 1000) << QRect(0, 0, 1900, 600) << screen << QPoint(0, 877);
        // The screen starts at x 1920; right of the owner is 2800 + 4 = 2804, and 2804 + 328 fits
        // within 3200.
        QTest::newRow("offset screen") << QRect(2000, 50, 800, 600) << QRect()
                                       << QRect(1920, 0, 1280, 1024) << QPoint(2804, 50);
    }
    void animationWindowOpensBesideTheMainWindow() {
        QFETCH(QRect, owner);
        QFETCH(QRect, keep);
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        const QSize size(328, 203);
        const QPoint at = placeBeside(owner, keep, size, screen);
        QCOMPARE(at, expected);
        // Whatever the row, the window must lie wholly on the given screen.
        QVERIFY(screen.contains(QRect(at, size)));
    }

    void animationWindowKeepsTheLoopChartInView() {
        ScriptedModalSeam seam;
        TForm1 window;
        window.setGeometry(0, 0, 720, 520); // the offscreen screen is 800 × 600
        define(window, "Steel01", "S01");
        window.SelectAll1Click();
        importFile(window, seam, writeFile("a.txt", "0\n0.001\n0.002\n"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.btn3Click();
        window.btn6Click();
        TForm17* animation = window.animationWindow();
        QVERIFY(QTest::qWaitForWindowExposed(animation));
        const QRect screen = window.screen()->availableGeometry();
        QVERIFY(screen.contains(animation->frameGeometry()));
        // The chart's rectangle in global coordinates, to compare with the animation window's
        // frame.
        const QRect chart(window.cht1->mapToGlobal(QPoint(0, 0)), window.cht1->size());
        QVERIFY2(!animation->frameGeometry().intersects(chart),
                 qPrintable(QStringLiteral("%1,%2").arg(animation->x()).arg(animation->y())));
    }

    void stepSizeReplaysALongHistoryInAboutAMinute() {
        // The step size is 1 up to 3000 points and the count divided by 3000, rounded up, beyond
        // that: 3001 gives 2, 1000000 gives 334, 9000 gives 3.
        QCOMPARE(TForm17::defaultStepSize(0), 1);
        QCOMPARE(TForm17::defaultStepSize(3000), 1);
        QCOMPARE(TForm17::defaultStepSize(3001), 2);
        QCOMPARE(TForm17::defaultStepSize(1000000), 334);

        // A million steps come round in about 3000 ticks, the last point shown on the way.
        StepHost host;
        host.pointCount = 1000000;
        TForm17 form(&host, nullptr);
        form.setStepRange(host.pointCount);
        QCOMPARE(form.spnStepSize->value(), 334);
        int ticks = 0;
        bool sawLast = false;
        // Ticks run until the step comes back to 0, capped at 10000; 1000000 / 334 is about 2994,
        // inside the 2990 to 3010 band, and the last index must have been shown on the way.
        do {
            form.tmrModetmr1Timer();
            sawLast = sawLast || host.step == host.pointCount - 1;
            ++ticks;
        } while (host.step != 0 && ticks < 10000);
        QVERIFY(sawLast);
        QVERIFY2(ticks >= 2990 && ticks <= 3010, qPrintable(QString::number(ticks)));
        // The speed map is as it was: position 10 ticks every millisecond.
        form.trckbr1->setValue(10);
        QCOMPARE(form.tmrModetmr1->interval(), 1);

        // A step size of the user's: kept for the same plot, a new plot gets its own.
        host.pointCount = 10;
        host.step = 0;
        form.setStepRange(10);
        QCOMPARE(form.spnStepSize->value(), 1);
        form.spnStepSize->setValue(4);
        form.setStepRange(10);
        QCOMPARE(form.spnStepSize->value(), 4);
        host.shown.clear();
        for (int i = 0; i < 5; ++i) {
            form.tmrModetmr1Timer();
        }
        // Each tick shows its step, and once more as the step bar follows it.
        QCOMPARE(host.shown, (std::vector<int>{4, 4, 8, 8, 9, 9, 0, 0, 4, 4}));
        QCOMPARE(form.edt1->text(), QStringLiteral("4"));
        form.setStepRange(9000);
        // A plot of 9000 points drops the user's 4 and takes its own default of 3.
        QCOMPARE(form.spnStepSize->value(), 3);
    }

    void importThatStopsEarlySaysWhereAndHowFar_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("values");
        QTest::newRow("after two values") << QByteArray("strain\n0.001\n0.002\nx\n0.5\n") << "2"
                                          << "'x' is not a valid floating point value"
                                          << "Reading stopped at line 4; 2 values were read." << 2;
        QTest::newRow("at once") << QByteArray("strain\n0.001\n") << "1"
                                 << "'strain' is not a valid floating point value"
                                 << "Reading stopped at line 1; no values were read." << 0;
        QTest::newRow("after one") << QByteArray("a\nb\n1\n\n2\n") << "3"
                                   << "'' is not a valid floating point value"
                                   << "Reading stopped at line 4; 1 value was read." << 1;
    }
    void importThatStopsEarlySaysWhereAndHowFar() {
        QFETCH(QByteArray, text);
        QFETCH(QString, firstLine);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QFETCH(int, values);
        ScriptedModalSeam seam;
        TForm1 window;
        importFile(window, seam, writeFile("stop.txt", text), firstLine);
        QCOMPARE(seam.texts("warning"), QStringList{message});
        QCOMPARE(seam.details("warning"), QStringList{detail});
        QCOMPARE(int(window.history().values.size()), values);
        // A file that cannot be opened has no line to name.
        seam.shown.clear();
        // A missing file gives a warning with an empty detail, since there is no line to name.
        importFile(window, seam, dir.filePath("missing.txt"));
        QCOMPARE(seam.details("warning"), QStringList{QString()});
    }

    void fileDialogsRememberTheFolderOfEachKind() {
        ScriptedModalSeam seam;
        // The settings store in use is the seam's, so remembered folders go into seam.settings and
        // can be checked there.
        QCOMPARE(&settingsStore(), static_cast<SettingsStore*>(&seam.settings));
        TForm1 window;
        define(window, "Steel01", "S01");
        window.SelectAll1Click();

        // The first time: the sample histories' folder.
        seam.inputAnswers.push_back("1");
        window.btn1Click();
        QCOMPARE(seam.lastInitialFolder, sampleFolder());
        importFile(window, seam, writeFile("histories/h.txt", "0.001\n0.002\n"));
        window.btn3Click();
        seam.inputAnswers.push_back("1");
        window.btn1Click();
        QCOMPARE(seam.lastInitialFolder, dir.filePath("histories"));

        // Save Loops keeps its own folder.
        window.btn4Click();
        QCOMPARE(seam.lastInitialFolder, sampleFolder());
        QDir().mkpath(dir.filePath("tables"));
        seam.saveAnswers.push_back(dir.filePath("tables/loops.csv"));
        window.btn4Click();
        window.btn4Click();
        QCOMPARE(seam.lastInitialFolder, dir.filePath("tables"));
        // Saving a chart image keeps yet another folder, still unset and so in the sample folder.
        window.SaveChartImage1Click();
        QCOMPARE(seam.lastInitialFolder, sampleFolder());
        window.GenerateHistory1Click(); // the generator starts in the histories' folder
        QCOMPARE(window.dlgOpen1.initialFolder, dir.filePath("histories"));

        // Remembered across windows, as across runs; a folder gone is forgotten.
        TForm1 next;
        seam.inputAnswers.push_back("1");
        next.btn1Click();
        QCOMPARE(seam.lastInitialFolder, dir.filePath("histories"));
        QVERIFY(seam.settings.values.contains("folders/history"));
        QVERIFY(QDir(dir.filePath("tables")).removeRecursively());
        next.btn4Click();
        QCOMPARE(seam.lastInitialFolder, sampleFolder());
    }

    void sampleFolderIsWhereTheSamplesAre() {
        const QString program = QCoreApplication::applicationDirPath();
        const QString samples = program + "/samples";
        // Skipped when the folder already exists, so that the scope guard below never deletes a
        // real folder.
        if (QFileInfo::exists(samples)) {
            QSKIP("a samples folder exists next to the test program already");
        }
        QCOMPARE(sampleFolder(), program);
        QVERIFY(QDir().mkpath(samples));
        // Removes the folder on every way out, including a failing QCOMPARE that returns early.
        const auto cleanup = qScopeGuard([&] { QDir(samples).removeRecursively(); });
        // The folder counts only once it holds a history file; before that sampleFolder() is the
        // program's own folder.
        writeAll(samples + "/steel-cyclic.txt", "0\n0.001\n");
        QCOMPARE(sampleFolder(), samples);
        ScriptedModalSeam seam;
        TForm1 window;
        seam.inputAnswers.push_back("1");
        window.btn1Click();
        QCOMPARE(seam.lastInitialFolder, samples);
    }

    void windowGeometryIsRemembered() {
        ScriptedModalSeam seam;
        // The seam lives outside the inner scope, so the geometry saved when the first window
        // closes is still in its store for the second.
        QRect closedAt;
        {
            TForm1 window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.setGeometry(40, 30, 760, 540);
            // QTRY_COMPARE waits, since the new size can arrive after setGeometry returns.
            QTRY_COMPARE(window.size(), QSize(760, 540));
            closedAt = window.geometry();
            QVERIFY(window.close());
        }
        TForm1 again;
        QCOMPARE(again.size(), closedAt.size());
        QCOMPARE(again.pos(), closedAt.topLeft());
    }

    void guideOpensInTheProgramWhenNoBrowserStarts() {
        ScriptedModalSeam seam;
        TForm1 window;
        // With the seam's default, the browser starts, so one "url" is logged and no window is
        // made in the program.
        window.Howtouse1Click();
        QCOMPARE(seam.texts("url").size(), 1);
        QVERIFY(window.findChild<QTextBrowser*>("GuideWindow") == nullptr);

        seam.browserStarts = false;
        window.Howtouse1Click();
        auto* guide = window.findChild<QTextBrowser*>("GuideWindow");
        QVERIFY(guide != nullptr);
        QVERIFY(guide->isVisible());
        QVERIFY(guide->isWindow());
        const QString text = guide->toPlainText();
        QVERIFY(text.contains("LoopLab"));
        QVERIFY(text.contains("Steel01"));
        // Both calls also log a url and reuse the existing guide window, so there is still one
        // guide window and four urls in all.
        window.rzfldsts2Click();
        window.rzfldsts3Click();
        QCOMPARE(window.findChildren<QTextBrowser*>("GuideWindow").size(), 1);
        QCOMPARE(seam.texts("url").size(), 4);

        // The about box opens its own guide window as its child when no browser starts.
        TAboutBox about(&window);
        about.GuideLinkClick();
        QVERIFY(about.findChild<QTextBrowser*>("GuideWindow") != nullptr);
    }

    void tickLabelsNeverOverlap_data() {
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        // compact marks ranges whose labels must be in scientific notation; the other rows must
        // have none.
        QTest::addColumn<bool>("compact");
        QTest::newRow("strains") << -0.03 << 0.03 << false;
        QTest::newRow("stresses") << -450.0 << 450.0 << false;
        QTest::newRow("steps") << 0.0 << 1000000.0 << false;
        QTest::newRow("nanostrain") << 0.0 << 2e-9 << true;
        QTest::newRow("tiny around zero") << -3e-12 << 5e-12 << true;
        QTest::newRow("huge") << 0.0 << 2.5e12 << true;
        QTest::newRow("huge both ways") << -1e15 << 1e15 << true;
        QTest::newRow("narrow far from zero") << 999999.5 << 1000000.5 << false;
    }
    void tickLabelsNeverOverlap() {
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(bool, compact);
        LoopLabChart chart;
        chart.setLabelDecimals(7, 8);
        // The smallest size the main window leaves for a chart.
        chart.resize(380, 220); // the smallest chart the main window leaves
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        for (QCPAxis* axis : {chart.xAxis, chart.yAxis}) {
            axis->setRange(lower, upper);
        }
        chart.replot();
        chart.replot(); // the second layout knows the label sizes of the first
        for (QCPAxis* axis : {chart.xAxis, chart.yAxis}) {
            const QString problem = tickLabelProblem(axis);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            bool scientific = false;
            for (const QString& label : axis->tickVectorLabels()) {
                // Any label containing 'e' counts as scientific notation.
                scientific = scientific || label.contains('e');
            }
            QCOMPARE(scientific, compact);
        }
        if (compact) {
            QVERIFY(chart.xAxis->tickVectorLabels().size() >= 2);
        }
    }

    void windowHasAMinimumSizeWithReadableCharts() {
        ScriptedModalSeam seam;
        TForm1 window;
        QCOMPARE(window.minimumSize(), QSize(720, 520));
        define(window, "Steel01", "S01");
        define(window, "Concrete01", "C01");
        window.SelectAll1Click();
        QByteArray history;
        for (int i = 0; i < 3000; ++i) {
            history += QByteArray::number(0.004 * std::sin(i * 0.01), 'g', 15) + "\n";
        }
        importFile(window, seam, writeFile("min.txt", history));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The request is held at the 720 × 520 minimum; QTRY_COMPARE waits for the window to
        // settle.
        window.resize(100, 100); // held at the minimum
        QTRY_COMPARE(window.size(), QSize(720, 520));
        window.btn3Click();
        for (LoopLabChart* chart : {window.cht1, window.cht2}) {
            chart->replot();
            chart->replot();
            // At the minimum window size each chart still keeps at least 250 × 60 pixels of plot
            // area.
            QVERIFY(chart->axisRect()->width() >= 250);
            QVERIFY(chart->axisRect()->height() >= 60);
            for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) {
                const QString problem = tickLabelProblem(axis);
                QVERIFY2(problem.isEmpty(), qPrintable(chart->objectName() + ": " + problem));
            }
        }
    }

    void fullViewFitsTheVisibleLoopsOnly() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "S");
        define(window, "Concrete01", "C");
        window.SelectAll1Click();
        // Strains go down to −0.003 and back up to 0.001, so each material draws a loop in
        // compression.
        importFile(window, seam, writeFile("c.txt", "0\n-0.001\n-0.002\n-0.003\n-0.001\n0.001\n"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.btn3Click();
        // Stresses of the concrete loop, index 1, whose extremes the fitted range must cover.
        const std::vector<double>& concrete = window.lastPlot().loops[1].stresses;
        const auto [low, high] = std::minmax_element(concrete.begin(), concrete.end());

        // The steel loop's check box in the legend, then a double-click on the plot.
        window.cht1->replot();
        // The first legend entry belongs to the steel loop; clicking its centre hides the loop and
        // its start marker.
        const QRectF entry = window.cht1->legend->item(0)->outerRect();
        QTest::mouseClick(window.cht1, Qt::LeftButton, {}, entry.center().toPoint());
        QVERIFY(!window.cht1->plottable(0)->visible());
        QVERIFY(!window.cht1->plottable(2)->visible()); // its start marker follows
        const QPointF inside = window.cht1->axisRect()->rect().center();
        // The double click is built by hand and sent straight to the chart at the centre of the
        // plot area.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, inside,
                                window.cht1->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
        QCoreApplication::sendEvent(window.cht1, &doubleClick);
        const QCPRange y = window.cht1->yAxis->range();
        QVERIFY(y.contains(*low) && y.contains(*high));
        // The range must also be narrower than 1.2 times the concrete span, so the hidden steel
        // loop did not widen it.
        QVERIFY2(y.size() < 1.2 * (*high - *low),
                 qPrintable(QStringLiteral("%1 … %2").arg(y.lower).arg(y.upper)));
    }

    void copyLoopsOffersSaveLoopsAboveTheLimit() {
        ScriptedModalSeam seam;
        TForm1 window;
        // 50 × 1024 × 1024 = 52428800 bytes; the window starts with this limit and the test lowers
        // it below.
        QCOMPARE(TForm1::copyLimitBytes, std::size_t(50) * 1024 * 1024);
        QCOMPARE(window.copyLimit, TForm1::copyLimitBytes);
        define(window, "Steel01", "A");
        define(window, "Steel01", "B");
        window.SelectAll1Click();
        importFile(window, seam, writeFile("copy.txt", "0.001\n0.002\n0.003\n0.004\n"));
        window.btn3Click();
        // Expected clipboard text: tab-separated, CRLF line ends, a "Disp." column and one column
        // per material.
        const QString all = QStringLiteral(
            "Disp.\tA\tB\r\n0.001\t200\t200\r\n0.002\t301\t301\r\n0.003\t303\t303\r\n"
            "0.004\t305\t305\r\n");

        // Up to the limit the text is copied; past it, Save Loops is offered instead.
        window.copyLimit = std::size_t(all.size());
        window.CopyLoops1Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), all);
        QVERIFY(seam.texts("question").isEmpty());
        // One byte under the length and a far smaller limit both ask first; declining leaves the
        // clipboard holding "kept" and opens no save dialog.
        for (const std::size_t limit : {std::size_t(all.size() - 1), std::size_t(8)}) {
            seam.shown.clear();
            QGuiApplication::clipboard()->setText("kept");
            window.copyLimit = limit;
            seam.questionAnswers.push_back(false);
            window.CopyLoops1Click();
            QCOMPARE(seam.texts("question"),
                     QStringList{QStringLiteral("The loop table is larger than %1 bytes, too "
                                                "large for the clipboard. Save Loops to a file "
                                                "instead?")
                                     .arg(limit)});
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
            QVERIFY(seam.texts("save").isEmpty());
        }
        // Accepting saves through the usual save dialog to the queued path; the file uses commas,
        // and its header row ends with one.
        seam.questionAnswers.push_back(true);
        seam.saveAnswers.push_back(dir.filePath("instead.csv"));
        window.CopyLoops1Click();
        QCOMPARE(seam.texts("information"), QStringList{"Export Done!"});
        QVERIFY(readAll(dir.filePath("instead.csv")).startsWith("Disp.,A,B,\r\n"));
        window.copyLimit = TForm1::copyLimitBytes;
        // The limit in megabytes, 52428800 / 1048576, gives 50.
        QCOMPARE(QStringLiteral("%1 MB").arg(window.copyLimit / (1024 * 1024)),
                 QStringLiteral("50 MB"));
    }
};

LOOPLAB_UI_TEST(RoughEdgesTest);
#include "test_RoughEdges.moc"
