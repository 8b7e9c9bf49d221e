// The chart wrapper's own operations: a loop result with its start markers, a history with its
// marker, both following a step, and the axis inversion of the popup menus.

#include "UiTest.h"

#include "core/LoopComputation.h"
#include "ui/LoopCurve.h"
#include "ui/LoopLabChart.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace looplab;

namespace {

// NaN stands for "no point" in the expected marker positions, and samePoint treats two NaNs as
// equal.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Three loops: A over a four-step history, B over a one-step one, C over an empty one.
std::shared_ptr<const LoopResult> threeLoops() {
    auto result = std::make_shared<LoopResult>();
    // Strains are stored per history, and each loop's history field picks its strain vector. Loop
    // C points at the empty third vector and has no stresses.
    result->strains = {{0.001, 0.002, 0.003, -0.001}, {0.5}, {}};
    result->loops.resize(3);
    result->loops[0].name = "A";
    result->loops[0].history = 0;
    result->loops[0].stresses = {10, 20, 30, -10};
    result->loops[1].name = "B";
    result->loops[1].history = 1;
    result->loops[1].stresses = {5};
    result->loops[2].name = "C";
    result->loops[2].history = 2;
    return result;
}

// The key and value of a one-point series, NaN for none.
QPointF pointOf(const QCPGraph* graph) {
    // A missing graph, an empty graph and one with several points all give (NaN, NaN). This is how
    // an empty marker matches the expectation {NaN, NaN}.
    if (graph == nullptr || graph->data()->size() != 1) {
        return QPointF(NaN, NaN);
    }
    return QPointF(graph->data()->at(0)->key, graph->data()->at(0)->value);
}

bool samePoint(const QPointF& a, const QPointF& b) {
    // NaN never compares equal with ==, so both-NaN is tested explicitly.
    auto same = [](double x, double y) { return (std::isnan(x) && std::isnan(y)) || x == y; };
    return same(a.x(), b.x()) && same(a.y(), b.y());
}

QString text(const QPointF& p) {
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

} // namespace

class LoopLabChartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LoopLabChart> chart;

    // This returns null when plottable p is not a LoopCurve, for example when it is a start
    // marker.
    LoopCurve* curve(int p) const { return qobject_cast<LoopCurve*>(chart->plottable(p)); }

  private slots:
    void init() {
        // init runs before every slot, so no curves or markers carry over between tests.
        chart = std::make_unique<LoopLabChart>();
        chart->resize(600, 400);
    }

    void loopsShareTheResultAndStartAtTheirFirstPoint() {
        const std::shared_ptr<const LoopResult> result = threeLoops();
        chart->showLoops(result);
        // Three curves plus one start marker each.
        QCOMPARE(chart->plottableCount(), 6);
        // Each curve holds the result twice (strains, stresses) instead of copies of its data.
        QCOMPARE(result.use_count(), 1 + 2 * 3);
        const QPointF starts[] = {{0.001, 10}, {0.5, 5}, {NaN, NaN}};
        for (int p = 0; p < 3; ++p) {
            QVERIFY(curve(p) != nullptr);
            QCOMPARE(curve(p)->name(), QString::fromStdString(result->loops[p].name));
            QCPGraph* marker = chart->startMarkerOf(curve(p));
            QVERIFY(marker != nullptr);
            QCOMPARE(marker, chart->plottable(3 + p)); // markers after every curve
            QCOMPARE(marker->pen().color(), curve(p)->pen().color());
            // Loop C has no points, so its marker holds no data and reads as (NaN, NaN).
            QVERIFY2(samePoint(pointOf(marker), starts[p]), qPrintable(text(pointOf(marker))));
        }
        QVERIFY(curve(0)->pen().color() != curve(1)->pen().color());
        QVERIFY(chart->startMarkerOf(nullptr) == nullptr);

        // Showing another result replaces everything; the first one is let go.
        const QColor first = curve(0)->pen().color();
        // The copy is a separate object, so after this call the curves hold single, and result
        // keeps only the local reference.
        auto single = std::make_shared<LoopResult>(*result);
        single->loops.resize(1);
        chart->showLoops(single);
        QCOMPARE(chart->plottableCount(), 2);
        QCOMPARE(result.use_count(), 1);
        QCOMPARE(curve(0)->pen().color(), first); // the palette starts over
        QCOMPARE(chart->startMarkerOf(curve(0)), chart->plottable(1));

        // clearSeries drops every plottable, and with them every reference the chart held to
        // single.
        chart->clearSeries();
        QCOMPARE(single.use_count(), 1);
        chart->moveStartMarkers(0); // nothing left to move
        chart->matchMarkersToLoops();
        QCOMPARE(chart->plottableCount(), 0);
    }

    void startMarkersMoveToTheStepOfTheirLoop() {
        chart->showLoops(threeLoops());
        struct Case {
            std::size_t step;
            QPointF a, b; // where A's and B's markers stand afterwards
        };
        // A loop without the step keeps its marker where it was.
        const Case cases[] = {{2, {0.003, 30}, {0.5, 5}},
                              {3, {-0.001, -10}, {0.5, 5}},
                              {4, {-0.001, -10}, {0.5, 5}},
                              {1, {0.002, 20}, {0.5, 5}},
                              {0, {0.001, 10}, {0.5, 5}}};
        // The steps go out of order so that markers are checked moving both forward and back. Step
        // 4 is past A's last index (3), so A stays at step 3's point. B has only step 0, so it
        // never moves. C, having no points, stays empty throughout.
        for (const Case& c : cases) {
            chart->moveStartMarkers(c.step);
            const QPointF a = pointOf(chart->startMarkerOf(curve(0)));
            const QPointF b = pointOf(chart->startMarkerOf(curve(1)));
            const QPointF empty = pointOf(chart->startMarkerOf(curve(2)));
            QVERIFY2(samePoint(a, c.a), qPrintable(QString::number(c.step) + text(a)));
            QVERIFY2(samePoint(b, c.b), qPrintable(QString::number(c.step) + text(b)));
            QVERIFY2(std::isnan(empty.x()) && std::isnan(empty.y()), qPrintable(text(empty)));
        }
    }

    void startMarkersShowWithTheirLoops() {
        chart->showLoops(threeLoops());
        // Marker visibility is copied from the curves only when matchMarkersToLoops is called, so
        // each visibility change is followed by that call.
        curve(1)->setVisible(false);
        chart->matchMarkersToLoops();
        QVERIFY(chart->startMarkerOf(curve(0))->visible());
        QVERIFY(!chart->startMarkerOf(curve(1))->visible());
        curve(1)->setVisible(true);
        curve(0)->setVisible(false);
        chart->matchMarkersToLoops();
        QVERIFY(!chart->startMarkerOf(curve(0))->visible());
        QVERIFY(chart->startMarkerOf(curve(1))->visible());
    }

    void historyLineDrawsEveryStepAndItsMarkerFollows() {
        // Without a history line the history operations touch nothing.
        chart->showHistory({1.0});
        chart->moveHistoryMarker(0);
        chart->clearHistory();
        QCOMPARE(chart->plottableCount(), 0);

        // The history line and its marker are added together as two plottables, but only the line
        // gets a legend entry.
        chart->addHistoryLine(QStringLiteral("Disp"), Qt::blue);
        QCPGraph* line = chart->historyLine();
        QCPGraph* marker = chart->historyMarker();
        QCOMPARE(chart->plottableCount(), 2);
        QCOMPARE(line->name(), QStringLiteral("Disp"));
        QCOMPARE(chart->legend->itemCount(), 1); // the marker is not listed
        QVERIFY(line->data()->isEmpty() && marker->data()->isEmpty());

        // Keys are 1-based step numbers, so the four values sit at keys 1 to 4.
        chart->showHistory({0.001, Inf, NaN, -0.002});
        QCOMPARE(line->data()->size(), 4);
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(line->data()->at(k)->key, double(k + 1));
        }
        QCOMPARE(line->data()->at(0)->value, 0.001);
        QVERIFY(std::isnan(line->data()->at(1)->value)); // gaps, never infinities
        QVERIFY(std::isnan(line->data()->at(2)->value));
        QCOMPARE(line->data()->at(3)->value, -0.002);
        // Showing a history puts the marker on the first step.
        QVERIFY(samePoint(pointOf(marker), {1, 0.001}));

        struct Case {
            std::size_t step;
            QPointF at;
        };
        // Step 1 holds the infinity, stored as NaN, so the marker gets key 2 with a NaN value.
        // Step 4 is past the last index (3), so the marker stays at {2, NaN}. Step 0 then moves it
        // back to the start.
        const Case cases[] = {{3, {4, -0.002}}, {1, {2, NaN}}, {4, {2, NaN}}, {0, {1, 0.001}}};
        for (const Case& c : cases) {
            chart->moveHistoryMarker(c.step);
            QVERIFY2(samePoint(pointOf(marker), c.at),
                     qPrintable(QString::number(c.step) + text(pointOf(marker))));
        }

        // An empty history empties both graphs, and moving the marker afterwards adds no point.
        chart->showHistory({});
        QVERIFY(line->data()->isEmpty() && marker->data()->isEmpty());
        chart->moveHistoryMarker(0);
        QVERIFY(marker->data()->isEmpty());
        chart->showHistory({0.5, 0.25});
        // clearHistory empties the data but keeps both graphs on the chart.
        chart->clearHistory();
        QVERIFY(line->data()->isEmpty() && marker->data()->isEmpty());
    }

    void axesInvertAsTheMenusAsk() {
        struct Case {
            Qt::Orientations axes;
            bool inverted;
            bool bottom, left; // reversed afterwards
        };
        // invertAxes sets the reversal rather than toggling it, so repeating the first row changes
        // nothing. Horizontal selects the bottom axis (xAxis) and Vertical the left axis (yAxis).
        // Axes that are not named keep their state.
        const Case cases[] = {{Qt::Vertical, true, false, true},
                              {Qt::Vertical, true, false, true},
                              {Qt::Horizontal, true, true, true},
                              {Qt::Vertical, false, true, false},
                              {Qt::Horizontal | Qt::Vertical, false, false, false},
                              {Qt::Horizontal | Qt::Vertical, true, true, true},
                              {Qt::Horizontal, false, false, true}};
        for (const Case& c : cases) {
            chart->invertAxes(c.axes, c.inverted);
            QCOMPARE(chart->xAxis->rangeReversed(), c.bottom);
            QCOMPARE(chart->yAxis->rangeReversed(), c.left);
        }
    }
};

LOOPLAB_UI_TEST(LoopLabChartTest);
#include "test_LoopLabChart.moc"
