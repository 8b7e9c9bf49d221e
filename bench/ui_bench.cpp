// The heavy case through the real windows, offscreen: a 1,000,000-step cyclic history and one
// material of each of the fourteen models (dialog defaults). Times Import, Plot Loops, replots
// of the loop chart (zoom, pan, a legend check box, a resize, and with a test record of the same
// length under the loops), animation ticks at the fastest speed and Save Loops, each as the
// median of several runs, then prints the peak memory.

#include "BenchHistory.h"
#include "ScriptedModalSeam.h"

#include "analysis/Session.h"
#include "core/NumberText.h"
#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"
#include "ui/AnimationForm.h"
#include "ui/LoopLabChart.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSlider>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace looplab;

namespace {

// History length; the plot check below also expects exactly this many points.
constexpr std::size_t steps = 1000000;

// Takes its vector by value and sorts it; with an even count it returns the upper of the two
// middle values, so for 6 runs it is the fourth smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the action `runs` times, each after `prepare`, and returns the median in milliseconds.
double timeAction(int runs, const std::function<void()>& prepare,
                  const std::function<void()>& action) {
    // Only `action` is inside the clock; `prepare` runs before timing starts.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        action();
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// Prints the median next to its goal and whether the goal was met.
void report(const char* action, double milliseconds, double goal) {
    std::printf("%-62s %10.2f ms   goal <= %6.0f ms  %s\n", action, milliseconds, goal,
                milliseconds <= goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::ScriptedModalSeam seam;
    QTemporaryDir folder;

    // The history is written once, before any timing, with CRLF line ends.
    const QString historyPath = folder.filePath("history.txt");
    {
        std::FILE* file = std::fopen(historyPath.toLocal8Bit().constData(), "wb");
        for (const double strain : bench::cyclicHistory(steps, 0.03, 2000)) {
            std::fprintf(file, "%s\r\n", formatNumber(strain, '.').c_str());
        }
        std::fclose(file);
    }

    TForm1 window;
    window.resize(1280, 800);
    window.show();
    QCoreApplication::processEvents();
    // Materials are added straight to the window, each named after its class, instead of going
    // through the dialogs, so the setup is not timed.
    for (const ModelEntry& model : modelCatalogue()) {
        auto material = buildMaterial(model, defaultValues(model)).material;
        material->name = std::string(model.className);
        window.appendMaterial(std::move(material));
        window.addCheckListEntry(
            QString::fromLatin1(model.className.data(), static_cast<int>(model.className.size())));
    }
    window.SelectAll1Click();

    // Each import run first queues the two answers it will ask for: "1" in the input box and the
    // history path in the file dialog.
    const double import = timeAction(
        3,
        [&] {
            seam.inputAnswers.push_back("1");
            seam.openAnswers.push_back(historyPath);
        },
        [&] { window.btn1Click(); });
    report("Import of the 1,000,000-line file, history chart drawn", import, 500);

    const double plot = timeAction(
        3, [] {}, [&] { window.btn3Click(); });
    report("Plot Loops of 14 materials, loop chart drawn", plot, 3000);
    // Every later timing assumes 14 full loops of `steps` points; any other plot stops the run.
    if (window.loopCount() != 14 || window.pointCount() != static_cast<int>(steps)) {
        std::printf("unexpected plot: %d loops of %d points\n", window.loopCount(),
                    window.pointCount());
        return 1;
    }

    LoopLabChart* chart = window.cht1;
    // Sums the vertices each loop actually drew in the last replot, to compare with the 14,000,000
    // points plotted.
    auto drawnVertices = [&] {
        std::size_t drawn = 0;
        for (int p = 0; p < window.loopCount(); ++p) {
            drawn += qobject_cast<LoopCurve*>(chart->plottable(p))->drawnPointCount();
        }
        return drawn;
    };
    std::printf("%-62s %10zu of %zu\n", "Vertices drawn for the full view (all loops)",
                drawnVertices(), steps * 14);
    // Each prepare zooms by 0.8 about the current center, so the five runs keep zooming further
    // in; that is why the count below is taken after five zooms.
    const double zoom = timeAction(
        5, [&] { chart->xAxis->scaleRange(0.8, chart->xAxis->range().center()); },
        [&] { chart->replot(); });
    report("Replot after a zoom", zoom, 100);
    std::printf("%-62s %10zu\n", "Vertices drawn after five zooms", drawnVertices());
    // Each run moves the x range by 5 % of its current width.
    const double pan = timeAction(
        5, [&] { chart->xAxis->moveRange(chart->xAxis->range().size() * 0.05); },
        [&] { chart->replot(); });
    report("Replot after a pan", pan, 100);
    // Six runs toggle the first loop's visibility an even number of times, so it ends as it
    // started.
    const double legend = timeAction(
        6, [&] { chart->plottable(0)->setVisible(!chart->plottable(0)->visible()); },
        [&] { window.cht1Click(); });
    report("Replot after a legend check box", legend, 100);
    // The window widens by 16 px each run, and events are handled so the layout settles before the
    // timed replot.
    int width = 1280;
    const double resize = timeAction(
        5,
        [&] {
            width += 16;
            window.resize(width, 800);
            QCoreApplication::processEvents();
        },
        [&] { chart->replot(); });
    report("Replot after a resize", resize, 100);
    // Back to full view, so the deep zoom does not start from the earlier zooms and pans.
    chart->fullView();
    chart->replot();
    // Zoomed in so far that every point is walked (the overview no longer suffices).
    const double deepZoom = timeAction(
        5,
        [&] {
            chart->fullView();
            // Both axes shrink to 1/50 of the full range about 0, starting from a fresh full view
            // each run.
            chart->xAxis->scaleRange(1.0 / 50.0, 0.0);
            chart->yAxis->scaleRange(1.0 / 50.0, 0.0);
        },
        [&] { chart->replot(); });
    report("Replot zoomed in 50 times (every point walked)", deepZoom, 100);
    chart->fullView();
    chart->replot();

    // A measured record of the same length drawn under the fourteen loops.
    auto record = std::make_shared<SessionTestRecord>();
    // The stress rises with slope 400 / 0.002 = 200,000 MPa at zero strain and levels off at ±400
    // MPa.
    record->source = "record.txt";
    record->strains = bench::cyclicHistory(steps, 0.03, 2000);
    for (const double strain : record->strains) {
        record->stresses.push_back(400.0 * std::tanh(strain / 0.002));
    }
    window.setTestRecord(record);
    chart->replot();
    const double recordFull = timeAction(
        5, [&] { chart->fullView(); }, [&] { chart->replot(); });
    report("Replot, full view, with a 1,000,000-point test record", recordFull, 100);
    const double recordZoom = timeAction(
        5, [&] { chart->xAxis->scaleRange(0.8, chart->xAxis->range().center()); },
        [&] { chart->replot(); });
    report("Replot after a zoom, with the test record", recordZoom, 100);
    // The record is removed and the view reset, so the animation and save timings see only the 14
    // loops.
    window.setTestRecord(nullptr);
    chart->fullView();
    chart->replot();

    window.btn6Click();
    TForm17* animation = window.animationWindow();
    animation->trckbr1->setValue(10); // 1 ms
    std::vector<double> ticks;
    // Ticks are called directly, not through the timer, so each one is timed on its own without
    // any wait between them.
    for (int i = 0; i < 1000; ++i) {
        QElapsedTimer clock;
        clock.start();
        animation->tmrModetmr1Timer();
        ticks.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    report("One animation tick (median of 1,000)", median(ticks), 5);

    const QString csv = folder.filePath("Loops.csv");
    const double save = timeAction(
        3, [&] { seam.saveAnswers.push_back(csv); }, [&] { window.btn4Click(); });
    report("Save Loops of 14 loops", save, 2000);
    // Each of the three Save runs must have confirmed with one information message.
    if (seam.texts("information").size() != 3) {
        std::printf("Save Loops did not confirm every export\n");
        return 1;
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux `ru_maxrss` is given in kilobytes, so dividing by 1024 gives MB.
    const double peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::printf("%-62s %10.1f MB   goal <= %6.0f MB  %s\n", "Peak memory", peakMegabytes, 800.0,
                peakMegabytes <= 800.0 ? "met" : "MISSED");
    return 0;
}
