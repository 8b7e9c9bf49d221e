/*
 * Draws stress–strain loops, an optional test record and a step history on one QCustomPlot;
 * markers sit on a buffered layer, so moving them repaints only that layer. showLoops clears
 * series, adds a LoopCurve and a start marker per loop, puts the record last, fits the view, then
 * places the legend inside or beside the plot depending on whether a drawn series crosses it.
 * Hover read-outs are throttled by a single-shot timer, and showReadout first builds one missing
 * LoopPointIndex per event-loop turn. Indexes are kept per curve and dropped when the curve is
 * destroyed; nearestLoopPoint visits only grid cells near the cursor.
 */
#include "ui/LoopLabChart.h"

#include "core/LoopComputation.h"

#include <QFile>
#include <QImageWriter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace looplab {

// A coarse grid over a loop's data extent. Each cell lists the runs of consecutive points
// that fall into it, so that a loop sweeping the same strains cycle after cycle is stored as
// a few runs per cell rather than point by point, and a search near the cursor visits only
// the cells around it.
class LoopPointIndex {
  public:
    // Works in two passes. The first walks the points in order and merges each stretch of
    // consecutive finite points in one cell into a run [begin, end). The second sorts the runs by
    // cell into flat arrays. The grid spans the curve's finite extent with 256 cells per axis: for
    // strains 0 to 0.02 the key scale is 256 / 0.02 = 12800, so strain 0.01 lands in column 128
    // and strain 0.02 in column 256, clamped to 255.
    explicit LoopPointIndex(const LoopCurve& curve) {
        bool foundKeys = false;
        bool foundValues = false;
        const QCPRange keys = curve.getKeyRange(foundKeys);
        const QCPRange values = curve.getValueRange(foundValues);
        // A curve with no finite point reports no range; the index then stays empty and
        // forEachNear returns at once.
        if (!foundKeys || !foundValues) {
            return;
        }
        keyLow = keys.lower;
        keyHigh = keys.upper;
        valueLow = values.lower;
        valueHigh = values.upper;
        keyScale = keys.size() > 0 ? cells / keys.size() : 0.0;
        // A zero extent gives a scale of 0, which puts every point in column or row 0.
        valueScale = values.size() > 0 ? cells / values.size() : 0.0;

        struct Run {
            std::uint32_t cell, begin, end;
        };
        std::vector<Run> runs;
        const std::size_t count = curve.pointCount();
        bool inRun = false;
        for (std::size_t i = 0; i < count; ++i) {
            const double x = curve.strainAt(i);
            const double y = curve.stressAt(i);
            if (!std::isfinite(x) || !std::isfinite(y)) {
                inRun = false;
                continue;
            }
            const std::uint32_t cell = cellOf(x, y);
            // A run continues only while the previous point was finite and in the same cell; a
            // non-finite point closes it even if the loop comes back to that cell.
            if (inRun && runs.back().cell == cell) {
                runs.back().end = static_cast<std::uint32_t>(i + 1);
            } else {
                runs.push_back(
                    {cell, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1)});
                inRun = true;
            }
        }
        // Counting sort of the runs by cell.
        cellStart.assign(static_cast<std::size_t>(cells) * cells + 1, 0);
        // Each run is counted in the slot after its cell, so the prefix sums below leave
        // cellStart[c] at the first run of cell c.
        for (const Run& run : runs) {
            ++cellStart[run.cell + 1];
        }
        // Example: runs in cells 3, 1, 3 count once in slot 2 and twice in slot 4. After the sums,
        // cell 1 owns runs [0, 1) and cell 3 owns [1, 3), and the last entry equals the number of
        // runs.
        for (std::size_t c = 1; c < cellStart.size(); ++c) {
            cellStart[c] += cellStart[c - 1];
        }
        // These are per-cell write cursors, each starting at its cell's first slot. Runs are
        // placed in point order, so within a cell they stay sorted by their first point.
        std::vector<std::uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
        runBegin.resize(runs.size());
        runEnd.resize(runs.size());
        for (const Run& run : runs) {
            const std::uint32_t at = fill[run.cell]++;
            runBegin[at] = run.begin;
            runEnd[at] = run.end;
        }
    }

    // Calls visit(i) for every point of the cells that meet the data rectangle.
    template <typename Visit>
    void forEachNear(double x0, double x1, double y0, double y1, Visit visit) const {
        // Either the rectangle lies wholly beyond the data extent or the index is empty: there is
        // nothing to visit.
        if (cellStart.empty() || x1 < keyLow || x0 > keyHigh || y1 < valueLow || y0 > valueHigh) {
            return;
        }
        // Rectangle ends beyond the extent clamp to the edge cells. Whole cells are visited, so
        // points outside the rectangle come too and the caller must filter by distance. Each point
        // sits in exactly one run, so it is visited at most once per call.
        const int cx0 = column(x0), cx1 = column(x1);
        const int cy0 = row(y0), cy1 = row(y1);
        for (int cy = cy0; cy <= cy1; ++cy) {
            for (int cx = cx0; cx <= cx1; ++cx) {
                const std::size_t cell = static_cast<std::size_t>(cy) * cells + cx;
                for (std::uint32_t r = cellStart[cell]; r < cellStart[cell + 1]; ++r) {
                    for (std::uint32_t i = runBegin[r]; i < runEnd[r]; ++i) {
                        visit(i);
                    }
                }
            }
        }
    }

  private:
    // 256 × 256 = 65536 cells, so cellStart holds 65537 entries.
    static constexpr int cells = 256;

    // The cast truncates toward zero; coordinates below the extent give negative columns, which
    // clamp to 0.
    int column(double x) const {
        return std::clamp(static_cast<int>((x - keyLow) * keyScale), 0, cells - 1);
    }
    int row(double y) const {
        return std::clamp(static_cast<int>((y - valueLow) * valueScale), 0, cells - 1);
    }
    std::uint32_t cellOf(double x, double y) const {
        // Row-major order: cell = row · 256 + column.
        return static_cast<std::uint32_t>(row(y) * cells + column(x));
    }

    double keyLow = 0, keyHigh = 0, valueLow = 0, valueHigh = 0;
    double keyScale = 0, valueScale = 0;
    std::vector<std::uint32_t> cellStart; ///< first run of each cell; one more at the end
    std::vector<std::uint32_t> runBegin;  ///< first point of each run, runs sorted by cell
    std::vector<std::uint32_t> runEnd;    ///< one past the last point of each run
};

namespace {

const QColor gridColor(169, 169, 169);
const QColor axisColor(64, 64, 64);

// Fourteen well-separated colours, one per model of the catalogue, then repeated.
const QColor seriesPalette[] = {QColor(31, 119, 180), QColor(214, 39, 40),   QColor(44, 160, 44),
                                QColor(255, 127, 14), QColor(148, 103, 189), QColor(23, 190, 207),
                                QColor(140, 86, 75),  QColor(227, 119, 194), QColor(188, 189, 34),
                                QColor(0, 0, 128),    QColor(128, 0, 0),     QColor(0, 128, 128),
                                QColor(255, 0, 255),  QColor(96, 96, 96)};

// ObjectMode maps 0..1 onto whatever rectangle is filled. The same brush therefore shades both the
// widget and the axis rect from light grey at the top to white at the bottom.
QBrush verticalGradient() {
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0.0, QColor(234, 234, 234));
    gradient.setColorAt(1.0, Qt::white);
    return QBrush(gradient);
}

// Tick labels that never overlap: fewer ticks while the labels would touch, and, where the
// fixed-decimal labels would run long (very large values) or stop telling ticks apart (very
// small steps), a compact scientific form ("2.5e-9", "1.2e12").
class AxisTicker : public QCPAxisTicker {
  public:
    // decimals < 0: the chart's default labels, only thinned out.
    AxisTicker(const QCPAxis* axis_, int decimals_) : axis(axis_), decimals(decimals_) {}

    // The first tick count tried; generate thins down to 2 from here.
    static constexpr int preferredTickCount = 5;
    static constexpr double largeMagnitude = 1e7; ///< from here on labels would pass 9 characters

  protected:
    // Tries 5, 4, 3 and then 2 ticks. For each count, the label form is chosen from the step the
    // base class would use, and the base class generates ticks and labels (calling getTickLabel).
    // The loop stops at the first count whose labels keep their gaps, at 2, or when no labels are
    // requested.
    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks,
                  QVector<QString>* tickLabels) override {
        for (int count = preferredTickCount;; --count) {
            setTickCount(count);
            // Must run before the base generate, which calls getTickLabel and so reads compact,
            // tickStep and significantDigits.
            chooseLabelForm(range, getTickStep(range));
            QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks,
                                    tickLabels);
            if (count <= 2 || tickLabels == nullptr || labelsFit(range, ticks, *tickLabels)) {
                break;
            }
        }
    }

    // Uses the compact scientific form when it was chosen for this pass, and the base class's form
    // for negative decimals. Otherwise it uses fixed decimals with trailing zeros trimmed.
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override {
        if (compact) {
            return compactLabel(tick, locale);
        }
        if (decimals < 0) {
            return QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
        }
        return formatAxisNumber(tick, decimals, locale);
    }

  private:
    // Compact form is chosen only with fixed decimals, and only when values reach 1e7 or the step
    // is below half a unit of the last decimal. Example: 3 decimals, range 0 to 0.001, step 0.0002
    // < 0.0005. Then top = floor(log10 0.001) = −3 and bottom = floor(log10 0.0002) = −4, giving 3
    // significant digits.
    void chooseLabelForm(const QCPRange& range, double step) {
        const double largest = std::max(std::fabs(range.lower), std::fabs(range.upper));
        compact = decimals >= 0 && std::isfinite(step) && step > 0.0 &&
                  (largest >= largeMagnitude || step < 0.5 * std::pow(10.0, -decimals));
        if (!compact) {
            return;
        }
        tickStep = step;
        // Enough significant digits to tell neighbouring ticks apart (steps of 2.5 need one
        // more than steps of 1, 2 or 5).
        const int top = static_cast<int>(std::floor(std::log10(std::max(largest, step))));
        const int bottom = static_cast<int>(std::floor(std::log10(step)));
        significantDigits = std::clamp(top - bottom + 2, 1, 15);
    }

    QString compactLabel(double tick, const QLocale& locale) const {
        if (!std::isfinite(tick)) {
            return QString();
        }
        // A tick within a millionth of a step of zero counts as zero; arithmetic leaves values
        // there that would otherwise print as a tiny exponent.
        if (std::fabs(tick) < tickStep * 1e-6) {
            return QStringLiteral("0");
        }
        // "1.50000e+12" → mantissa without trailing zeros, exponent without '+' and leading 0s.
        QString text = QString::number(tick, 'e', significantDigits - 1);
        // Continuing the example above: 0.0006 prints as "6.00e-04", which trims to mantissa "6"
        // and exponent −4, giving "6e-4". Likewise 2.5e11 with 3 digits gives "2.5e11".
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        QString mantissa = text.left(e);
        if (mantissa.contains(QLatin1Char('.'))) {
            while (mantissa.endsWith(QLatin1Char('0'))) {
                mantissa.chop(1);
            }
            if (mantissa.endsWith(QLatin1Char('.'))) {
                mantissa.chop(1);
            }
        }
        const int exponent = text.mid(e + 1).toInt();
        mantissa.replace(QLatin1Char('.'), locale.decimalPoint());
        if (exponent == 0) {
            return mantissa;
        }
        return mantissa + QLatin1Char('e') + QString::number(exponent);
    }

    // Neighbouring labels keep a gap: side by side on a horizontal axis, one above the other
    // on a vertical one.
    bool labelsFit(const QCPRange& range, const QVector<double>& ticks,
                   const QVector<QString>& labels) const {
        // Without a laid-out axis rect, or with an empty range, nothing can be measured, so the
        // current count is accepted.
        if (axis == nullptr || axis->axisRect() == nullptr || range.size() <= 0.0) {
            return true;
        }
        const bool horizontal = axis->orientation() == Qt::Horizontal;
        const double length = horizontal ? axis->axisRect()->width() : axis->axisRect()->height();
        if (length <= 0.0) {
            return true;
        }
        const QFontMetrics metrics(axis->tickLabelFont());
        for (qsizetype i = 0; i + 1 < ticks.size() && i + 1 < labels.size(); ++i) {
            // Tick spacing in pixels. Example: a 10-unit range over 400 pixels with ticks 2 apart
            // gives 80 pixels. Labels 30 and 40 pixels wide need 35 + 8 = 43 pixels, so they fit.
            const double spacing = std::fabs(ticks[i + 1] - ticks[i]) / range.size() * length;
            const double needed = horizontal ? 0.5 * (metrics.horizontalAdvance(labels[i]) +
                                                      metrics.horizontalAdvance(labels[i + 1])) +
                                                   minimumGap
                                             : metrics.height() + 2.0;
            if (spacing < needed) {
                return false;
            }
        }
        return true;
    }

    static constexpr double minimumGap = 8.0; ///< pixels between two labels side by side

    // Not owned; used only for its orientation, tick font and axis rect.
    const QCPAxis* axis;
    int decimals;
    // Set by chooseLabelForm for the current generate pass and read by compactLabel.
    bool compact = false;
    double tickStep = 1.0;
    int significantDigits = 2;
};

// A legend entry drawn as a check box followed by the series' title in bold, in its colour.
class CheckBoxLegendItem : public QCPPlottableLegendItem {
  public:
    CheckBoxLegendItem(QCPLegend* legend, QCPAbstractPlottable* plottable)
        : QCPPlottableLegendItem(legend, plottable) {}

  protected:
    // The box is two pixels shorter than a line of the bold font and is centred vertically. The
    // check mark, two strokes in the series colour, appears only while the plottable is visible.
    // The title starts 5 pixels right of the box.
    void draw(QCPPainter* painter) override {
        QFont font = mParentLegend->font();
        font.setBold(true);
        painter->setFont(font);
        const QColor color = mPlottable->pen().color();
        const QFontMetrics metrics(font);
        const int box = metrics.height() - 2;
        const QRect boxRect(mRect.left(), mRect.top() + (mRect.height() - box) / 2, box, box);
        painter->setPen(QPen(axisColor, 1));
        painter->setBrush(Qt::white);
        painter->drawRect(boxRect);
        if (mPlottable->visible()) {
            painter->setPen(QPen(color, 2));
            painter->drawLine(QLineF(boxRect.left() + 2, boxRect.center().y(), boxRect.center().x(),
                                     boxRect.bottom() - 2));
            painter->drawLine(QLineF(boxRect.center().x(), boxRect.bottom() - 2,
                                     boxRect.right() - 2, boxRect.top() + 2));
        }
        painter->setPen(QPen(color));
        const QRect textRect(boxRect.right() + 5, mRect.top(), mRect.width() - box - 5,
                             mRect.height());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, mPlottable->name());
    }
    // The width is the box (font height − 2) plus the 5-pixel gap, hence font height + 3, plus the
    // title and the margins.
    QSize minimumOuterSizeHint() const override {
        QFont font = mParentLegend->font();
        font.setBold(true);
        const QFontMetrics metrics(font);
        const QSize text = metrics.size(0, mPlottable->name());
        return QSize(metrics.height() + 3 + text.width(),
                     std::max(text.height(), metrics.height())) +
               QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
    }
};

} // namespace

// Non-finite values give an empty label. Example in the C locale with 3 decimals: 1234.5 becomes
// "1,234.500" and is trimmed to "1,234.5"; 2.0 becomes "2.000" and then "2".
QString formatAxisNumber(double value, int decimals, const QLocale& locale) {
    if (!std::isfinite(value)) {
        return QString();
    }
    QLocale grouped = locale; // thousands separators even where the locale omits them (C)
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = grouped.toString(value, 'f', decimals);
    const QString decimalPoint = grouped.decimalPoint();
    // Searches for the locale's decimal point, not the group separator, so only the decimals are
    // trimmed.
    const int point = text.indexOf(decimalPoint);
    if (point >= 0) {
        int end = static_cast<int>(text.size());
        while (end > point + 1 && text[end - 1] == QLatin1Char('0')) {
            --end;
        }
        if (end == point + 1) {
            end = point;
        }
        text.truncate(end);
    }
    // A value that rounds to zero is "0", never "-0".
    bool onlyZeros = true;
    // Example: −0.0004 with 3 decimals gives "-0.000", trimmed to "-0". That text holds no
    // non-zero digit, so "0" is returned.
    for (const QChar c : text) {
        if (c.isDigit() && c != QLatin1Char('0')) {
            onlyZeros = false;
        }
    }
    return onlyZeros ? QStringLiteral("0") : text;
}

// Sets up the look, the layers and the interactions once. The "markers" layer above "main" is
// buffered, so replotting it alone redraws only the markers over the cached layers below. The
// "record" layer below "main" draws the test record under the loops, whatever the plottable order.
LoopLabChart::LoopLabChart(QWidget* parent) : QCustomPlot(parent) {
    setBackground(verticalGradient());
    axisRect()->setBackground(verticalGradient());
    for (QCPAxis* axis : {xAxis, yAxis, xAxis2, yAxis2}) {
        styleAxis(axis);
    }
    xAxis2->setVisible(false);
    yAxis2->setVisible(false);
    // Installs an AxisTicker on both axes that keeps the base class's labels and only thins them.
    setLabelDecimals(-1, -1);

    // Nothing to list yet: no empty legend box.
    legend->setVisible(false);
    legend->setFont(QFont(QStringLiteral("Verdana"), 8));
    legend->setBrush(QColor(255, 255, 255, 220));
    legend->setBorderPen(QPen(gridColor));
    axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);

    addLayer(QStringLiteral("markers"), layer(QStringLiteral("main")), QCustomPlot::limAbove);
    markers = layer(QStringLiteral("markers"));
    markers->setMode(QCPLayer::lmBuffered);
    addLayer(QStringLiteral("record"), layer(QStringLiteral("main")), QCustomPlot::limBelow);
    recordLayer = layer(QStringLiteral("record"));

    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    setNoAntialiasingOnDrag(true);

    readoutTimer.setSingleShot(true);
    readoutTimer.setInterval(readoutInterval);
    // Single-shot: each timeout runs one showReadout, which may restart the timer itself.
    connect(&readoutTimer, &QTimer::timeout, this, &LoopLabChart::showReadout);

    // A click on an entry toggles its plottable's visibility and redraws. The entry's check mark
    // follows, because CheckBoxLegendItem reads visible() when it draws.
    connect(this, &QCustomPlot::legendClick, this,
            [this](QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent*) {
                if (auto* entry = qobject_cast<QCPPlottableLegendItem*>(item)) {
                    entry->plottable()->setVisible(!entry->plottable()->visible());
                    replot();
                }
            });
}

LoopLabChart::~LoopLabChart() = default;

void LoopLabChart::styleAxis(QCPAxis* axis) {
    const QFont font(QStringLiteral("Verdana"), 8);
    axis->setLabelFont(font);
    axis->setTickLabelFont(font);
    axis->setBasePen(QPen(axisColor, 1));
    axis->setTickPen(QPen(gridColor, 1));
    axis->setSubTickPen(QPen(gridColor, 1));
    axis->setTickLabelColor(axisColor);
    axis->setLabelColor(axisColor);
    axis->grid()->setPen(QPen(gridColor, 1, Qt::DotLine));
    axis->grid()->setZeroLinePen(QPen(gridColor, 1));
}

void LoopLabChart::setAxisTitles(const QString& bottom, const QString& left) {
    xAxis->setLabel(bottom);
    yAxis->setLabel(left);
}

void LoopLabChart::setLabelDecimals(int bottomDecimals, int leftDecimals) {
    xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new AxisTicker(xAxis, bottomDecimals)));
    yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new AxisTicker(yAxis, leftDecimals)));
}

// The palette repeats: the 15th colour taken (index 14) gives 14 % 14 = 0, the first colour again.
// clearSeries resets the count.
QColor LoopLabChart::nextColor() {
    return paletteColor(static_cast<std::size_t>(colorIndex++));
}

QColor LoopLabChart::paletteColor(std::size_t index) {
    return seriesPalette[index % std::size(seriesPalette)];
}

const QColor LoopLabChart::testRecordColor(64, 64, 64);

LoopCurve* LoopLabChart::addLoopCurve(const QString& title, LoopCurve::Values x,
                                      LoopCurve::Values y, const QColor& color) {
    // The curve attaches itself to the plot through its axes; the caller gets the pointer and the
    // legend gets a check-box entry.
    auto* curve = new LoopCurve(xAxis, yAxis, std::move(x), std::move(y));
    curve->setName(title);
    curve->setPen(QPen(color, 1));
    addToLegend(curve);
    return curve;
}

// Any existing entry is removed first, so a plottable appears only once, with a check-box entry,
// at the bottom of the legend.
void LoopLabChart::addToLegend(QCPAbstractPlottable* plottable) {
    if (legend->hasItemWithPlottable(plottable)) {
        legend->removeItem(legend->itemWithPlottable(plottable));
    }
    legend->addElement(legend->rowCount(), 0, new CheckBoxLegendItem(legend, plottable));
    legend->setVisible(true);
}

QCPGraph* LoopLabChart::newMarker(const QColor& color, double size) {
    // A scatter-only graph on the markers layer, kept out of the legend; callers give it a single
    // point through moveMarker.
    auto* marker = new QCPGraph(xAxis, yAxis);
    marker->removeFromLegend();
    marker->setLayer(markers);
    marker->setLineStyle(QCPGraph::lsNone);
    marker->setPen(QPen(color, 1));
    marker->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(color, 1), QBrush(color), size));
    return marker;
}

QCPGraph* LoopLabChart::addMarker(const QColor& color, double x, double y, double size) {
    QCPGraph* marker = newMarker(color, size);
    moveMarker(marker, x, y);
    return marker;
}

void LoopLabChart::moveMarker(QCPGraph* marker, double x, double y) {
    // Non-finite coordinates become NaN, which QCustomPlot does not draw, so a marker with no
    // valid position disappears.
    const double nan = std::nan("");
    const double xi = std::isfinite(x) ? x : nan;
    const double yi = std::isfinite(y) ? y : nan;
    // With exactly one point, the key and value are changed in place. A single point cannot break
    // the container's key order, and nothing is reallocated.
    if (marker->data()->size() == 1) {
        auto point = marker->data()->begin();
        point->key = xi;
        point->value = yi;
    } else {
        marker->data()->clear();
        marker->addData(xi, yi);
    }
}

void LoopLabChart::replotMarkers() {
    // Repaints only the buffered markers layer; the other layers keep their cached pixels.
    markers->replot();
}

void LoopLabChart::clearSeries() {
    // Removes from the end so the indices still to visit stay valid, and keeps only the test
    // record. Start markers and any history graphs are plottables too, so they go as well.
    // Afterwards the legend is emptied and moved inside, the palette restarts, and only the
    // record's read-out index and legend entry survive.
    for (int p = plottableCount() - 1; p >= 0; --p) {
        if (plottable(p) != recordCurve) {
            removePlottable(p);
        }
    }
    legend->clearItems();
    legend->setVisible(false);
    moveLegendInside();
    colorIndex = 0;
    // The record's read-out index stays with it.
    std::erase_if(indexes, [this](const auto& entry) { return entry.first != recordCurve; });
    startMarkers.clear();
    if (recordCurve) {
        addToLegend(recordCurve);
    }
}

// --- test record ------------------------------------------------------------------------------

void LoopLabChart::setTestRecord(const QString& title, LoopCurve::Values strains,
                                 LoopCurve::Values stresses) {
    // Any previous record is removed first, so there is at most one.
    clearTestRecord();
    recordCurve = new LoopCurve(xAxis, yAxis, std::move(strains), std::move(stresses));
    recordCurve->setName(title);
    recordCurve->setPen(QPen(testRecordColor, 1));
    recordCurve->setLayer(recordLayer);
    addToLegend(recordCurve);
}

void LoopLabChart::clearTestRecord() {
    if (recordCurve) {
        removePlottable(recordCurve.data()); // its legend entry goes with it
        recordCurve = nullptr;
    }
    // Once the legend has no entries, it is hidden and returned inside the axis rect.
    if (legend->itemCount() == 0) {
        legend->setVisible(false);
        moveLegendInside();
    }
}

// Also re-adds the record's legend entry, so the record is listed last. nearestLoopPoint,
// buildOneMissingIndex and seriesCross search plottables in list order, so at equal distance a
// loop wins over the record.
void LoopLabChart::keepRecordLast() {
    if (!recordCurve) {
        return;
    }
    // mPlottables is the order plottable(p) reads; the layer, not this order, puts the record
    // under the loops.
    mPlottables.removeOne(recordCurve.data());
    mPlottables.append(recordCurve.data());
    addToLegend(recordCurve);
}

void LoopLabChart::fullView() {
    // rescaleAxes(true) fits visible plottables only. An axis with zero extent is padded by 10% of
    // its value, or by 1 at zero: all strains at 5 give 4.5 to 5.5, and all at 0 give −1 to 1.
    // Otherwise the range grows 5% about its centre, so 0 to 100 becomes −2.5 to 102.5.
    rescaleAxes(true);
    for (QCPAxis* axis : {xAxis, yAxis}) {
        QCPRange range = axis->range();
        if (range.size() == 0.0) {
            const double pad = range.lower == 0.0 ? 1.0 : std::fabs(range.lower) * 0.1;
            axis->setRange(range.lower - pad, range.upper + pad);
        } else {
            axis->scaleRange(1.05, range.center());
        }
    }
}

// Only the named axes change; the other keeps its direction.
void LoopLabChart::invertAxes(Qt::Orientations axes, bool inverted) {
    if (axes.testFlag(Qt::Horizontal)) {
        xAxis->setRangeReversed(inverted);
    }
    if (axes.testFlag(Qt::Vertical)) {
        yAxis->setRangeReversed(inverted);
    }
    replot();
}

// --- loops ------------------------------------------------------------------------------------

void LoopLabChart::showLoops(const std::shared_ptr<const LoopResult>& result,
                             const std::vector<QColor>& colors) {
    // Everything but the test record is removed before the new loops are added.
    clearSeries();
    std::vector<LoopCurve*> curves;
    for (const Loop& loop : result->loops) {
        const std::size_t p = curves.size();
        // A valid colour at the loop's position wins; otherwise the palette supplies one.
        // nextColor advances only in that case, so the palette counts only loops without a given
        // colour.
        const QColor color = p < colors.size() && colors[p].isValid() ? colors[p] : nextColor();
        // Aliasing pointers: each curve keeps the result alive and reads its vectors in place.
        curves.push_back(addLoopCurve(QString::fromStdString(loop.name),
                                      LoopCurve::Values(result, &result->strainsOf(loop)),
                                      LoopCurve::Values(result, &loop.stresses), color));
    }
    // The markers follow every curve in the plottable list.
    for (LoopCurve* curve : curves) {
        // Each marker starts on its loop's first point, step 0; an empty loop gets a NaN marker,
        // which is not drawn.
        const bool empty = curve->pointCount() == 0;
        const double x = empty ? std::nan("") : curve->strainAt(0);
        const double y = empty ? std::nan("") : curve->stressAt(0);
        startMarkers.push_back({curve, addMarker(curve->pen().color(), x, y, 5)});
    }
    // The order matters: record last, then the view fitted, then the legend placed, because
    // placeLegend tests the lines as drawn at the final view.
    keepRecordLast();
    fullView();
    placeLegend();
}

// A linear search over the start markers; a null loop, or one without a marker, gives null.
QCPGraph* LoopLabChart::startMarkerOf(const LoopCurve* loop) const {
    for (const StartMarker& start : startMarkers) {
        if (loop != nullptr && start.loop == loop) {
            return start.marker;
        }
    }
    return nullptr;
}

// A step past a loop's last point leaves that marker where it was; only the markers layer is
// repainted.
void LoopLabChart::moveStartMarkers(std::size_t step) {
    for (const StartMarker& start : startMarkers) {
        if (start.loop && start.marker && step < start.loop->pointCount()) {
            moveMarker(start.marker, start.loop->strainAt(step), start.loop->stressAt(step));
        }
    }
    replotMarkers();
}

void LoopLabChart::matchMarkersToLoops() {
    // Copies each loop's visibility onto its start marker, then replots every layer.
    for (const StartMarker& start : startMarkers) {
        if (start.loop && start.marker) {
            start.marker->setVisible(start.loop->visible());
        }
    }
    replot();
}

// --- history ----------------------------------------------------------------------------------

void LoopLabChart::addHistoryLine(const QString& name, const QColor& color) {
    // Creates a line graph plus its own scatter marker in the same colour; only the line gets a
    // legend entry.
    historySeries = new QCPGraph(xAxis, yAxis);
    historySeries->setName(name);
    historySeries->setPen(QPen(color, 1));
    addToLegend(historySeries);
    historyMarkerSeries = newMarker(color, 5);
}

void LoopLabChart::showHistory(const std::vector<double>& values) {
    // Does nothing until addHistoryLine has created both graphs.
    if (!historySeries || !historyMarkerSeries) {
        return;
    }
    QVector<QCPGraphData> data(static_cast<qsizetype>(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Value k (counting from 0) is plotted at key k + 1; non-finite values become NaN gaps in
        // the line.
        const double v = std::isfinite(values[k]) ? values[k] : std::nan("");
        data[static_cast<qsizetype>(k)] = QCPGraphData(static_cast<double>(k + 1), v);
    }
    // The keys 1, 2, 3… already increase, so set() is told the data are sorted.
    historySeries->data()->set(data, true);
    if (values.empty()) {
        historyMarkerSeries->data()->clear();
    } else {
        // The marker starts at key 1 with the first value; if that value is non-finite, moveMarker
        // turns it into NaN and it is not drawn.
        moveMarker(historyMarkerSeries, 1.0, values.front());
    }
    fullView();
    placeLegend();
}

void LoopLabChart::clearHistory() {
    if (!historySeries || !historyMarkerSeries) {
        return;
    }
    historySeries->data()->clear();
    historyMarkerSeries->data()->clear();
}

void LoopLabChart::moveHistoryMarker(std::size_t step) {
    if (!historySeries || !historyMarkerSeries) {
        return;
    }
    const QSharedPointer<QCPGraphDataContainer> line = historySeries->data();
    // step counts from 0 and the key from 1: step 4 reads the fifth point and puts the marker at
    // key 5. A step past the end is ignored.
    if (step >= static_cast<std::size_t>(line->size())) {
        return;
    }
    const double value = line->at(static_cast<int>(step))->value;
    moveMarker(historyMarkerSeries, static_cast<double>(step + 1), value);
    replotMarkers();
}

void LoopLabChart::mouseDoubleClickEvent(QMouseEvent* event) {
    QCustomPlot::mouseDoubleClickEvent(event);
    // After the base class's own handling, the view is fitted to the data again.
    fullView();
    replot();
}

void LoopLabChart::mousePressEvent(QMouseEvent* event) {
    pressPosition = event->pos();
    QCustomPlot::mousePressEvent(event);
}

void LoopLabChart::mouseReleaseEvent(QMouseEvent* event) {
    QCustomPlot::mouseReleaseEvent(event);
    // A click, not the end of a drag.
    if ((event->pos() - pressPosition).manhattanLength() <= 3 &&
        event->button() == Qt::LeftButton) {
        emit chartClicked();
    }
}

void LoopLabChart::mouseMoveEvent(QMouseEvent* event) {
    QCustomPlot::mouseMoveEvent(event);
    // Without a provider, no read-out work is done.
    if (!readout) {
        return;
    }
    if (event->buttons() != Qt::NoButton) {
        // Dragging pans the chart; the read-out waits until the mouse rests again.
        readoutTimer.stop();
        QToolTip::hideText();
        return;
    }
    // Throttled: the search runs once the timer fires, for the latest position.
    readoutPixel = event->pos();
    // Starting the timer only when it is idle makes this a throttle rather than a debounce. During
    // continuous movement, showReadout still runs once per interval, for the latest position.
    if (!readoutTimer.isActive()) {
        readoutTimer.start(readoutInterval);
    }
}

void LoopLabChart::leaveEvent(QEvent* event) {
    QCustomPlot::leaveEvent(event);
    // Leaving the widget cancels a pending read-out and hides the tooltip.
    readoutTimer.stop();
    QToolTip::hideText();
}

void LoopLabChart::setReadoutProvider(ReadoutProvider provider) {
    readout = std::move(provider);
    // Mouse tracking delivers moves with no button held, which the read-out relies on.
    setMouseTracking(true);
}

void LoopLabChart::showReadout() {
    // Skips the read-out when the pointer has left the widget since the timer started.
    if (!readout || !underMouse()) {
        return;
    }
    // A curve's first search builds its index; build one per turn of the event loop, so that
    // fourteen curves of a million points never hold the window for long.
    if (buildOneMissingIndex()) {
        // With a zero interval, the next index or the read-out itself follows on a later turn of
        // the event loop.
        readoutTimer.start(0);
        return;
    }
    const QString text = readout(readoutPixel);
    // Empty text from the provider hides any tooltip shown before.
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(mapToGlobal(readoutPixel), text, this);
    }
}

const LoopPointIndex& LoopLabChart::indexOf(LoopCurve* curve) {
    // Builds the curve's index on first use and keeps it in indexes; later calls return the stored
    // one.
    auto found = indexes.find(curve);
    if (found == indexes.end()) {
        found = indexes.emplace(curve, std::make_unique<LoopPointIndex>(*curve)).first;
        // A curve removed by any means takes its index with it, so that a new curve at the
        // same address never finds a stale one.
        connect(curve, &QObject::destroyed, this, [this, curve] { indexes.erase(curve); });
    }
    return *found->second;
}

bool LoopLabChart::buildOneMissingIndex() {
    // Builds the index of the first visible curve that lacks one and returns true, or returns
    // false once every visible curve is indexed. Hidden curves wait until they are shown again.
    for (int p = 0; p < plottableCount(); ++p) {
        auto* curve = qobject_cast<LoopCurve*>(plottable(p));
        if (curve != nullptr && curve->visible() && indexes.find(curve) == indexes.end()) {
            indexOf(curve);
            return true;
        }
    }
    return false;
}

namespace {

// pixel = offset + scale·coordinate along one linear axis.
struct AxisMap {
    double offset, scale;
    // Example: coordToPixel(0) = 50 and coordToPixel(1) = 450 give offset 50 and scale 400, so
    // coordinate 0.25 maps to pixel 150.
    explicit AxisMap(const QCPAxis* axis)
        : offset(axis->coordToPixel(0.0)), scale(axis->coordToPixel(1.0) - offset) {}
    double operator()(double coordinate) const { return offset + scale * coordinate; }
};

// The data interval an axis shows between two pixels, lower end first.
std::pair<double, double> coordinateSpan(const QCPAxis* axis, double pixelA, double pixelB) {
    const double a = axis->pixelToCoord(pixelA);
    const double b = axis->pixelToCoord(pixelB);
    // Sorted because pixel order and coordinate order differ on vertical or reversed axes.
    return {std::min(a, b), std::max(a, b)};
}

} // namespace

LoopLabChart::NearestPoint LoopLabChart::nearestLoopPoint(const QPointF& pixel, double radius) {
    // When no point of a visible loop lies within radius pixels, best is returned as
    // default-constructed. For each loop, the circle's bounding square becomes a data rectangle
    // for the grid. Each candidate is then measured in pixels through AxisMap, which reads the
    // axis mapping once per curve.
    NearestPoint best;
    const double limit = radius * radius;
    double bestSquared = limit;
    for (int p = 0; p < plottableCount(); ++p) {
        auto* curve = qobject_cast<LoopCurve*>(plottable(p));
        if (curve == nullptr || !curve->visible() || curve->pointCount() == 0) {
            continue;
        }
        const QCPAxis* keyAxis = curve->keyAxis();
        const QCPAxis* valueAxis = curve->valueAxis();
        const AxisMap toX(keyAxis);
        const AxisMap toY(valueAxis);
        const auto [x0, x1] = coordinateSpan(keyAxis, pixel.x() - radius, pixel.x() + radius);
        // Screen y grows downward, so pixel y + radius is the lower data end; coordinateSpan
        // orders the pair anyway.
        const auto [y0, y1] = coordinateSpan(valueAxis, pixel.y() + radius, pixel.y() - radius);
        // The nearest point of this curve; of equally near points, the earliest step.
        bool found = false;
        std::size_t nearest = 0;
        double nearestSquared = limit;
        // Cells are visited by grid position, not by step, so a tie in distance is settled
        // explicitly in favour of the smaller index.
        indexOf(curve).forEachNear(x0, x1, y0, y1, [&](std::size_t i) {
            const double dx = toX(curve->strainAt(i)) - pixel.x();
            const double dy = toY(curve->stressAt(i)) - pixel.y();
            const double squared = dx * dx + dy * dy;
            if (squared > limit) {
                return;
            }
            if (!found || squared < nearestSquared || (squared == nearestSquared && i < nearest)) {
                nearest = i;
                nearestSquared = squared;
                found = true;
            }
        });
        // Of equally near curves, the first.
        if (found && (best.curve == nullptr || nearestSquared < bestSquared)) {
            // Reached only for a strictly nearer point, so a later curve at the same distance
            // loses and the list order decides.
            best.curve = curve;
            best.index = nearest;
            bestSquared = nearestSquared;
            best.distance = std::sqrt(nearestSquared);
        }
    }
    return best;
}

int LoopLabChart::nearestGraphPoint(const QCPGraph* graph, const QPointF& pixel,
                                    double radius) const {
    // Returns the container index of the graph point nearest the pixel within radius, or −1. Only
    // points whose keys fall in the circle's pixel span are tried, starting from the first key ≥
    // k0 in the key-sorted data; NaN values are skipped.
    if (graph == nullptr || !graph->visible() || graph->data()->isEmpty()) {
        return -1;
    }
    const AxisMap toX(graph->keyAxis());
    const AxisMap toY(graph->valueAxis());
    const auto [k0, k1] = coordinateSpan(graph->keyAxis(), pixel.x() - radius, pixel.x() + radius);
    const auto data = graph->data();
    double bestSquared = radius * radius;
    int best = -1;
    for (auto it = data->findBegin(k0, false); it != data->constEnd() && it->key <= k1; ++it) {
        if (!std::isfinite(it->value)) {
            continue;
        }
        const double dx = toX(it->key) - pixel.x();
        const double dy = toY(it->value) - pixel.y();
        const double squared = dx * dx + dy * dy;
        // The first candidate may lie exactly on the radius. After that, only a strictly nearer
        // point replaces it, so equal distances keep the earliest.
        if (squared < bestSquared || (best < 0 && squared <= bestSquared)) {
            bestSquared = squared;
            best = static_cast<int>(it - data->constBegin());
        }
    }
    return best;
}

// --- legend -----------------------------------------------------------------------------------

void LoopLabChart::moveLegendInside() {
    // The legend is already inside: nothing to do.
    if (legendColumn == nullptr) {
        return;
    }
    // The legend is taken out first, since removing the column deletes the elements it still
    // holds.
    legendColumn->take(legend);
    plotLayout()->remove(legendColumn); // deletes the column and its spacer
    // Drops the now empty column from the grid.
    plotLayout()->simplify();
    legendColumn = nullptr;
    axisRect()->insetLayout()->addElement(legend, Qt::AlignTop | Qt::AlignRight);
    legend->setMargins(QMargins(7, 5, 7, 4));
}

void LoopLabChart::moveLegendOutside() {
    // The legend is already outside: nothing to do.
    if (legendColumn != nullptr) {
        return;
    }
    axisRect()->insetLayout()->take(legend);
    legendColumn = new QCPLayoutGrid;
    legendColumn->setMargins(QMargins(0, 0, 6, 0));
    plotLayout()->addElement(0, 1, legendColumn);
    // A tiny stretch lets the axis rect take all the spare width, leaving the legend column at its
    // minimum.
    plotLayout()->setColumnStretchFactor(1, 0.001);
    // The legend at the top of the plot area's height, a spacer below it.
    legendColumn->addElement(0, 0, legend);
    legendColumn->addElement(1, 0, new QCPLayoutElement(this));
    // The same on rows: the spacer takes the spare height. The top margin lines the legend up with
    // the top of the axis rect.
    legendColumn->setRowStretchFactor(0, 0.001);
    legendColumn->setMinimumMargins(QMargins(0, axisRect()->margins().top(), 0, 0));
}

void LoopLabChart::placeLegend() {
    // Always starts from the legend inside, lays out or draws, then moves the legend beside the
    // plot if any drawn series crosses its rectangle. Whichever path is taken, the last replot
    // shows the final placement.
    moveLegendInside();
    // Loops are tested by the lines they were drawn as, so they are drawn first; a history line
    // is tested from its data once the layout is known.
    bool loopsDrawn = false;
    // Stops at the first LoopCurve found.
    for (int p = 0; p < plottableCount() && !loopsDrawn; ++p) {
        loopsDrawn = qobject_cast<LoopCurve*>(plottable(p)) != nullptr;
    }
    if (loopsDrawn) {
        replot();
    } else {
        updateLayout();
    }
    if (legend->visible() && legend->itemCount() > 0 && seriesCross(legend->outerRect())) {
        moveLegendOutside();
    } else if (loopsDrawn) {
        return;
    }
    replot();
}

namespace {

bool segmentCrosses(const QRectF& rect, const QPointF& a, const QPointF& b) {
    // True when an end lies inside the rectangle or the segment meets an edge. A segment passing
    // through with both ends outside meets two edges. With a == b, only the containment test can
    // succeed.
    if (rect.contains(a) || rect.contains(b)) {
        return true;
    }
    const QLineF segment(a, b);
    const QLineF edges[] = {
        QLineF(rect.topLeft(), rect.topRight()), QLineF(rect.topRight(), rect.bottomRight()),
        QLineF(rect.bottomRight(), rect.bottomLeft()), QLineF(rect.bottomLeft(), rect.topLeft())};
    for (const QLineF& edge : edges) {
        if (segment.intersects(edge, nullptr) == QLineF::BoundedIntersection) {
            return true;
        }
    }
    return false;
}

bool finitePoint(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

bool LoopLabChart::seriesCross(const QRectF& pixels) {
    // Hidden series and anything on the markers layer are ignored; the first crossing found ends
    // the search.
    for (int p = 0; p < plottableCount(); ++p) {
        const QCPAbstractPlottable* series = plottable(p);
        if (!series->realVisibility() || series->layer() == markers) {
            continue;
        }
        if (const auto* curve = qobject_cast<const LoopCurve*>(series)) {
            // The polyline the last replot drew, breaks marked by non-finite points.
            const QVector<QPointF>& line = curve->drawnPolyline();
            for (qsizetype i = 0; i < line.size(); ++i) {
                // A point followed by a non-finite point is tested on its own.
                const bool joined = i + 1 < line.size() && finitePoint(line[i + 1]);
                if (finitePoint(line[i]) &&
                    segmentCrosses(pixels, line[i], joined ? line[i + 1] : line[i])) {
                    return true;
                }
            }
        } else if (const auto* graph = qobject_cast<const QCPGraph*>(series)) {
            // Sorted by key: only the points over the rectangle and their neighbours matter.
            const auto data = graph->data();
            if (data->isEmpty()) {
                continue;
            }
            const double k0 = graph->keyAxis()->pixelToCoord(pixels.left());
            const double k1 = graph->keyAxis()->pixelToCoord(pixels.right());
            // The expanded search adds one point beyond each end, so segments entering the
            // rectangle from outside the key span are still tested. Taking min and max covers
            // reversed axes.
            auto it = data->findBegin(std::min(k0, k1), true);
            const auto end = data->findEnd(std::max(k0, k1), true);
            QPointF previous;
            bool havePrevious = false;
            for (; it != end; ++it) {
                if (!std::isfinite(it->value)) {
                    // A NaN value breaks the line: the next point starts anew instead of joining
                    // across the gap.
                    havePrevious = false;
                    continue;
                }
                const QPointF point = graph->coordsToPixels(it->key, it->value);
                if (segmentCrosses(pixels, havePrevious ? previous : point, point)) {
                    return true;
                }
                previous = point;
                havePrevious = true;
            }
        }
    }
    return false;
}

QString LoopLabChart::saveImage(const QString& path, int width, int height) {
    // Returns an empty string on success, otherwise a message naming the path and the reason. The
    // file is opened for writing first, so a path that cannot be created is reported with the
    // system's error text. A name ending in .pdf, in any case, gives a PDF; anything else gives a
    // PNG.
    const bool pdf = path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString());
    }
    bool written = false;
    if (pdf) {
        file.close(); // the PDF writer opens the file itself
        written = savePdf(path, width, height, QCP::epAllowCosmetic, QStringLiteral("LoopLab"));
    } else {
        QImageWriter writer(&file, "png");
        written = writer.write(toPixmap(width, height).toImage());
        file.close();
    }
    // A write that fails without a file error gets a generic reason.
    if (!written || file.error() != QFileDevice::NoError) {
        const QString reason = file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : QStringLiteral("The image could not be written.");
        return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
    }
    return {};
}

} // namespace looplab
