// The loop curve's screen-space decimation: far fewer vertices, the same picture.

#include "UiTest.h"

#include "ui/LoopCurve.h"
#include "ui/LoopLabChart.h"

#include <QTest>

#include <cmath>
#include <memory>

using namespace looplab;

namespace {

// Distance from p to the segment ab.
double segmentDistance(const QPointF& p, const QPointF& a, const QPointF& b) {
    // The point is projected onto the line through a and b, and the parameter t is clamped to 0..1
    // so the nearest point stays on the segment. For a = (0,0), b = (2,0), p = (3,1): t = 6/4 =
    // 1.5, clamped to 1, nearest (2,0), distance 1.
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // When a equals b, length2 is zero and t stays 0, so the distance is measured to a alone;
    // single-vertex runs rely on this.
    double t = length2 > 0 ? QPointF::dotProduct(p - a, ab) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// The largest distance from a visible data point to the drawn polyline, in pixels.
double worstDeviation(const LoopCurve& curve, const LoopLabChart& chart) {
    // Each data point is mapped to pixels through the chart's current axes. The distance from each
    // point to every segment of every drawn run is measured, and the smallest of these is the
    // point's error. Run r covers the vertices from runs[r] up to the next run start, or up to the
    // end of the line.
    const QVector<QPointF>& line = curve.drawnPolyline();
    const std::vector<int>& runs = curve.drawnRunStarts();
    const QRectF visible = chart.axisRect()->rect();
    double worst = 0.0;
    for (std::size_t i = 0; i < curve.pointCount(); ++i) {
        const QPointF p(chart.xAxis->coordToPixel(curve.strainAt(i)),
                        chart.yAxis->coordToPixel(curve.stressAt(i)));
        // NaN samples are gaps in the data, and off-screen points are not promised any accuracy,
        // so neither can raise the result.
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !visible.contains(p)) {
            continue;
        }
        // If the polyline had no segments at all, best would stay at this huge value and fail the
        // half-pixel checks.
        double best = 1e300;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const int begin = runs[r];
            const int end = r + 1 < runs.size() ? runs[r + 1] : static_cast<int>(line.size());
            // A run of one vertex has no segment, so it is measured as a degenerate segment from
            // that vertex to itself.
            if (end - begin == 1) {
                best = std::min(best, segmentDistance(p, line[begin], line[begin]));
            }
            for (int k = begin; k + 1 < end; ++k) {
                best = std::min(best, segmentDistance(p, line[k], line[k + 1]));
            }
        }
        worst = std::max(worst, best);
    }
    return worst;
}

// Cycles of growing amplitude, with a bilinear-ish response and a few gaps.
void cyclicLoop(std::vector<double>& x, std::vector<double>& y, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // The amplitude grows linearly up to 0.03 over the whole series, with one sine period
        // every 400 samples; 20000 samples give 50 cycles. The tanh term flattens near 300 once
        // the strain is well past 0.0015, and the 2000 * strain term keeps the slope rising after
        // that.
        const double amplitude = 0.03 * double(i + 1) / double(n);
        const double strain = amplitude * std::sin(2 * M_PI * double(i) / 400.0);
        x.push_back(strain);
        y.push_back(300.0 * std::tanh(strain / 0.0015) + 2000.0 * strain);
    }
}

} // namespace

// Each slot works on a chart that init rebuilds, with a 20000-point loop laid out at 800 by 500
// pixels.
class LoopCurveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LoopLabChart> chart;
    LoopCurve* curve = nullptr;

  private slots:
    void init() {
        chart = std::make_unique<LoopLabChart>();
        // The fixed size fixes the pixel mapping that the half-pixel tolerance is measured
        // against.
        chart->resize(800, 500);
        auto x = std::make_shared<std::vector<double>>();
        auto y = std::make_shared<std::vector<double>>();
        cyclicLoop(*x, *y, 20000);
        (*y)[5000] = std::nan(""); // a gap
        curve = chart->addLoopCurve("loop", x, y, Qt::red);
        // The drawn polyline is read after replot, so the view has to be set and replotted before
        // any test inspects it.
        chart->fullView();
        chart->replot();
    }

    void fullViewDrawsFewVerticesWithinHalfAPixel() {
        QCOMPARE(curve->pointCount(), std::size_t(20000));
        // At most a fifth of the 20000 input points may survive decimation.
        QVERIFY2(curve->drawnPointCount() < 4000,
                 qPrintable(QString::number(curve->drawnPointCount())));
        QVERIFY(curve->drawnRunStarts().size() >= 2); // the gap breaks the line
        const double worst = worstDeviation(*curve, *chart);
        QVERIFY2(worst <= 0.5, qPrintable(QString::number(worst)));
    }

    void zoomedViewsStayWithinHalfAPixel() {
        for (const double factor : {0.3, 0.05, 0.002}) {
            // The view is reset each time, so each factor is applied to the full view rather than
            // on top of the previous zoom.
            chart->fullView();
            // scaleRange shrinks each axis about a fixed centre (strain 0.001, stress 250); factor
            // 0.002 is a 500-fold zoom, in which most points fall outside and are skipped.
            chart->xAxis->scaleRange(factor, 0.001);
            chart->yAxis->scaleRange(factor, 250.0);
            chart->replot();
            const double worst = worstDeviation(*curve, *chart);
            QVERIFY2(worst <= 0.5, qPrintable(QString("zoom %1: %2").arg(factor).arg(worst)));
        }
    }

    void reversalsAlongAStraightLineAreKept() {
        // Back and forth along one line: the turning points must be drawn.
        auto x =
            std::make_shared<std::vector<double>>(std::vector<double>{0, 1, 2, 3, 1, 0.5, 2.5});
        auto y =
            std::make_shared<std::vector<double>>(std::vector<double>{0, 1, 2, 3, 1, 0.5, 2.5});
        LoopCurve* line = chart->addLoopCurve("line", x, y, Qt::blue);
        curve->setVisible(false);
        chart->fullView();
        chart->replot();
        // All points lie on y = x, so only the ends and turning points are needed. 1 and 2 lie
        // inside the rise from 0 to 3. The later 1 lies inside the fall from 3 to 0.5. Because 0.5
        // and the final 2.5 turn or end the line, they stay.
        QCOMPARE(line->drawnPointCount(), std::size_t(4)); // 0, 3, 0.5, 2.5
        QVERIFY(worstDeviation(*line, *chart) <= 0.5);
    }
};

LOOPLAB_UI_TEST(LoopCurveTest);
#include "test_LoopCurve.moc"
