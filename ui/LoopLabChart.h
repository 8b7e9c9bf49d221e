#pragma once

#include "ui/LoopCurve.h"

#include <qcustomplot.h>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace looplab {

class LoopPointIndex;
struct LoopResult;

// The one chart wrapper of both charts: gradient background, fonts and colours, the palette
// handed out in order, the legend with a check box per series (title in bold, in the series'
// colour), wheel zoom, drag pan, double-click full view, and a buffered layer for the moving
// markers. Vectors become chart data only here, in one call per series. The loop chart shows
// a loop result with a start marker per loop, and a measured test record under the loops; the
// history chart shows a history line with its own marker. Both markers follow the animation
// step.
class LoopLabChart : public QCustomPlot {
    Q_OBJECT

  public:
    explicit LoopLabChart(QWidget* parent = nullptr);
    ~LoopLabChart() override;

    void setAxisTitles(const QString& bottom, const QString& left);
    // Tick labels with thousands separators, at least one integer digit and up to `decimals`
    // decimals, trailing zeros dropped; a negative count keeps the chart's default labels.
    void setLabelDecimals(int bottomDecimals, int leftDecimals);

    // The next colour of the palette, in the order series are added.
    QColor nextColor();
    // The palette's colour for the series added index-th (from 0) after a clearSeries.
    static QColor paletteColor(std::size_t index);

    // A line series that keeps its points in the order given (a loop runs back and forth),
    // sharing the vectors it is handed. Non-finite values are drawn as gaps.
    LoopCurve* addLoopCurve(const QString& title, LoopCurve::Values x, LoopCurve::Values y,
                            const QColor& color);
    // Lists a series in the legend with its check box.
    void addToLegend(QCPAbstractPlottable* plottable);
    // A one-point series with a visible circle, not in the legend, on the marker layer.
    QCPGraph* addMarker(const QColor& color, double x, double y, double size);
    // Moves a marker's single point; the caller then calls replotMarkers().
    static void moveMarker(QCPGraph* marker, double x, double y);
    // Redraws only the marker layer.
    void replotMarkers();

    // Removes every series but the test record and restarts the palette; a legend left empty is
    // hidden.
    void clearSeries();
    // Fits the axes to every visible series.
    void fullView();
    // Inverts or restores the bottom axis (Qt::Horizontal) and the left one (Qt::Vertical),
    // then replots.
    void invertAxes(Qt::Orientations axes, bool inverted);

    // --- loops ---------------------------------------------------------------------------------
    // Replaces the series by one curve per loop of the result, sharing its vectors (no copy),
    // then one start marker per loop at its first point, in the loop's colour; fits the axes,
    // places the legend and replots. Loop p takes colors[p] when that is valid, else the next
    // colour of the palette.
    void showLoops(const std::shared_ptr<const LoopResult>& result,
                   const std::vector<QColor>& colors = {});
    // The start marker of a loop shown by showLoops, or nullptr.
    QCPGraph* startMarkerOf(const LoopCurve* loop) const;
    // Moves each start marker to its loop's point at a step (0-based) and redraws the marker
    // layer; a loop without that step keeps its marker where it is.
    void moveStartMarkers(std::size_t step);
    // Shows each start marker exactly when its loop is shown, then replots.
    void matchMarkersToLoops();

    // --- test record ---------------------------------------------------------------------------
    // A measured record drawn as a curve of its own, sharing the vectors it is handed: dark grey,
    // thin, on a layer under the loops, listed last in the legend as `title` and hideable there
    // like a loop. It stays through showLoops and clearSeries, always the last series of the
    // plottable list, so that loop p and its marker keep their places; a new record replaces
    // the old one. Nothing is replotted.
    void setTestRecord(const QString& title, LoopCurve::Values strains, LoopCurve::Values stresses);
    void clearTestRecord();
    LoopCurve* testRecordCurve() const { return recordCurve; }
    static const QColor testRecordColor;

    // --- history -------------------------------------------------------------------------------
    // An empty history line, listed in the legend as `name`, and its empty marker, both in
    // `color`. A chart holds one history.
    void addHistoryLine(const QString& name, const QColor& color);
    // Draws a history: value k at step k + 1, non-finite values as gaps, the marker at step 1;
    // fits the axes and replots.
    void showHistory(const std::vector<double>& values);
    // Empties the history line and its marker, without a replot.
    void clearHistory();
    // Moves the history marker to a step (0-based) and redraws the marker layer; a step the
    // line does not have changes nothing.
    void moveHistoryMarker(std::size_t step);
    QCPGraph* historyLine() const { return historySeries; }
    QCPGraph* historyMarker() const { return historyMarkerSeries; }

    QCPLayer* markerLayer() const { return markers; }

    // --- legend --------------------------------------------------------------------------------
    // The legend stands in the plot area's top-right corner unless it would cover a point of a
    // visible series there; then it stands right of the plot area. Shown only while it lists
    // something.
    bool legendOutside() const { return legendColumn != nullptr; }
    // Decides the legend's place for the series as drawn now, and replots.
    void placeLegend();
    // Whether a visible series (a loop or a history line) passes through a pixel rectangle.
    bool seriesCross(const QRectF& pixels);

    // Saves the chart as it is shown (ranges, inverted axes, hidden series, legend) at the
    // given size: a PDF with vector lines when the path ends in ".pdf" (any case), else a PNG
    // picture. Returns "" or the message "Cannot create file "<path>". <reason>".
    QString saveImage(const QString& path, int width, int height);

    // --- read-out ------------------------------------------------------------------------------
    // The text of the tooltip at a pixel of the chart ("" for none); the chart asks for it as
    // the mouse rests, at most once per readoutInterval milliseconds.
    using ReadoutProvider = std::function<QString(const QPoint& pixel)>;
    void setReadoutProvider(ReadoutProvider provider);

    static constexpr double readoutRadius = 12.0; ///< pixels around the cursor searched
    static constexpr int readoutInterval = 40;    ///< milliseconds between two searches

    // The point of a visible loop curve nearest to a pixel, within `radius` pixels.
    struct NearestPoint {
        LoopCurve* curve = nullptr; ///< nullptr when no point is that near
        std::size_t index = 0;
        double distance = 0.0;
    };
    // Looks only at the points near the pixel, through a grid index of each curve that is
    // built the first time the curve is searched.
    NearestPoint nearestLoopPoint(const QPointF& pixel, double radius);
    // The index of the point of a key-sorted graph nearest to a pixel, within `radius` pixels,
    // or -1.
    int nearestGraphPoint(const QCPGraph* graph, const QPointF& pixel, double radius) const;

  signals:
    // Any click on the chart, the legend's check boxes included (after a check box toggled
    // its series).
    void chartClicked();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    struct StartMarker {
        QPointer<LoopCurve> loop;
        QPointer<QCPGraph> marker;
    };

    void styleAxis(QCPAxis* axis);
    void moveLegendInside();
    void moveLegendOutside();
    // An empty one-point series with a visible circle, not in the legend, on the marker layer.
    QCPGraph* newMarker(const QColor& color, double size);
    const LoopPointIndex& indexOf(LoopCurve* curve);
    // Builds the index of one visible curve that has none yet; false when all have one.
    bool buildOneMissingIndex();
    void showReadout();
    // Puts the record last in the plottable list and in the legend.
    void keepRecordLast();

    QCPLayer* markers = nullptr;
    QCPLayer* recordLayer = nullptr; ///< under the loops' layer, above the grid
    QPointer<LoopCurve> recordCurve;
    QCPLayoutGrid* legendColumn = nullptr; ///< right of the plot area while the legend is there
    int colorIndex = 0;
    std::vector<StartMarker> startMarkers;
    QPointer<QCPGraph> historySeries;
    QPointer<QCPGraph> historyMarkerSeries;
    QPoint pressPosition;

    ReadoutProvider readout;
    QTimer readoutTimer;
    QPoint readoutPixel;
    std::unordered_map<const LoopCurve*, std::unique_ptr<LoopPointIndex>> indexes;
};

// A tick label: thousands separators, at least one integer digit, up to `decimals` decimals
// with trailing zeros dropped, in the user's locale.
QString formatAxisNumber(double value, int decimals, const QLocale& locale);

} // namespace looplab
