// What an engineer uses to take loops into a report or a spreadsheet: chart images, the
// clipboard, dropping a history file, the keys, the read-out tooltips, the parameter help and
// the history generator.

#include "ScriptedModalSeam.h"
#include "UiTest.h"

#include "core/LoopExport.h"
#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"
#include "ui/ChartImageSizeDialog.h"
#include "ui/DialogTable.h"
#include "ui/HistoryGeneratorDialog.h"
#include "ui/LoopLabChart.h"
#include "ui/MaterialDialog.h"
#include "ui/MaterialManager.h"
#include "ui/Unit1.h"
#include "ui/UserGuide.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <random>

using namespace looplab;
using looplab::test::ScriptedModalSeam;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Looks up the catalogue entry for the class, builds a material from that entry's default values
// and hands it to the window. A matching check-list entry is added so that Select All and plotting
// can reach it. The class name must be in the catalogue, since the returned entry is dereferenced
// without a check.
void define(TForm1& window, const char* className, const char* name) {
    const ModelEntry* model = findModel(className);
    BuildOutcome built = buildMaterial(*model, defaultValues(*model));
    // The name has to be set before the next line moves the material into the window.
    built.material->name = name;
    window.appendMaterial(std::move(built.material), model, std::move(built.values));
    window.addCheckListEntry(QString::fromLatin1(name));
}

// Share of the pixels within `area` that differ clearly (by more than antialiasing and
// gradient dithering do) between two images of the same size.
double differingShare(const QImage& a, const QImage& b, const QRect& area) {
    // Both images are converted to RGB32 so that every scan line can be read as an array of QRgb,
    // whatever format the saved file or the grab came in.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // A size mismatch counts as every pixel differing, so a wrong image size fails any small-share
    // check.
    if (x.size() != y.size()) {
        return 1.0;
    }
    // Intersecting with the image rectangle keeps both loops inside the scan lines. For example,
    // an area of 0,0,800,600 on a 700x500 image is clipped to 700x500.
    const QRect r = area & x.rect();
    qint64 differ = 0;
    for (int row = r.top(); row <= r.bottom(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = r.left(); col <= r.right(); ++col) {
            // The distance is the largest of the three channel differences. Against (100,100,100),
            // the pixel (130,150,100) gives 50 and counts, while (120,110,100) gives 20 and does
            // not.
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])),
                                    std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col]))});
            differ += d > 40 ? 1 : 0;
        }
    }
    // The count is divided by the area's pixel count: 20 differing pixels in a 200x200 area give
    // 0.0005.
    return double(differ) / double(qint64(r.width()) * r.height());
}

// Sets the size dialog's fields and presses OK, or cancels it.
std::function<void(QDialog*)> answerSize(int width, int height, bool ok = true) {
    // The lambda captures by value, so it stays valid after this call returns. A dialog of another
    // type skips the field setting and is only accepted or rejected.
    return [=](QDialog* dialog) {
        if (auto* size = qobject_cast<ChartImageSizeDialog*>(dialog)) {
            size->spnWidth->setValue(width);
            size->spnHeight->setValue(height);
        }
        // Accepting lets the window go on and write the image; rejecting is the cancel path, which
        // must write nothing.
        ok ? dialog->accept() : dialog->reject();
    };
}

// Simulates a drag and drop at the window's centre by sending the enter and drop events
// synchronously, in the order a real drag would. Pass `entered` to learn whether the window
// accepted the drag; leave it null to ignore that.
void dropUrls(TForm1& window, const QList<QUrl>& urls, bool* entered = nullptr) {
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    // The accepted flag of the enter event tells whether the window agreed to take the drop.
    if (entered != nullptr) {
        *entered = enter.isAccepted();
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    QCoreApplication::processEvents(); // the import runs once the drop has ended
}

// Returns an empty string on success, or a message naming the missing field. Callers compare the
// result with QString(), so a renamed field fails with its name instead of a null dereference.
QString pushField(QDialog* dialog, const char* name, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    if (edit == nullptr) {
        return QStringLiteral("no field ") + name;
    }
    edit->setText(text);
    return {};
}

} // namespace

// Qt Test cases for the export and input extras. The slots share one temporary directory for the
// histories they write and the files the window saves. Each slot declares its own
// ScriptedModalSeam before its TForm1 and queues the answers the window's prompts will consume
// before making the call that raises them.
class ExtrasTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Writes the bytes into the temporary directory and returns the path; reusing a name
    // overwrites the old file. The QFile is destroyed at the end of scope, which closes and
    // flushes it before the caller uses the path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Two materials plotted through a short history, the window shown and laid out.
    void plotTwo(TForm1& window, ScriptedModalSeam& seam, const QByteArray& history) {
        // Two material models are defined, so the loop chart holds two curves that differ.
        define(window, "Steel01", "A");
        define(window, "ElasticPPMaterial", "B");
        window.SelectAll1Click();
        // The answer "1" to the first-line prompt reads the history from its first line. The open
        // answer supplies the file that the import in btn1Click reads next.
        seam.inputAnswers.push_back(QStringLiteral("1"));
        seam.openAnswers.push_back(writeFile("h.txt", history));
        window.btn1Click();
        // btn3 is Plot Loops, going by its tooltip.
        window.btn3Click();
        window.show();
        // The charts have to be exposed at their real size before replotting, because coordToPixel
        // in pixelOf depends on the laid-out axis rectangles.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.cht1->replot();
        window.cht2->replot();
    }

    // Maps data coordinates to widget pixels through the chart's axes, rounding to whole pixels.
    // The result is only valid after a replot at the chart's current size.
    static QPoint pixelOf(LoopLabChart* chart, double x, double y) {
        return QPoint(qRound(chart->xAxis->coordToPixel(x)), qRound(chart->yAxis->coordToPixel(y)));
    }

  private slots:
    void initTestCase() {
        // The tests compare decimal text such as 0.001 literally, so the environment asks for the
        // C locale.
        qputenv("LC_ALL", "C");
        // Every slot writes into this directory, so it is checked once here.
        QVERIFY(dir.isValid());
    }

    void menusOfferTheNewActionsWithTheirKeys() {
        ScriptedModalSeam seam;
        TForm1 window;
        QStringList file;
        // Reads the first top-level menu of the menu bar. Each entry becomes "text|shortcut", so a
        // separator, with neither text nor key, reads as "|".
        for (QAction* a : window.mm1->actions().front()->menu()->actions()) {
            file << a->text() + "|" + a->shortcut().toString();
        }
        QCOMPARE(file,
                 (QStringList{"Import Deformation History|Ctrl+O", "Generate Deformation History…|",
                              "Import Test Record…|", "Remove Test Record|", "Save Loops|Ctrl+S",
                              "Save Chart Image…|", "|", "New Session|", "Open Session…|",
                              "Open Recent|", "Save Session|Ctrl+Shift+S", "Save Session As…|"}));
        // The window actions must also sit in the popup menus, so the same keys and commands are
        // offered in both places.
        QVERIFY(window.pm1->actions().contains(window.actSelectAll));
        QCOMPARE(window.actSelectAll->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
        QVERIFY(window.pm2->actions().contains(window.actCopyLoops));
        QCOMPARE(window.actCopyLoops->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
        QVERIFY(window.pm2->actions().contains(window.actSaveLoopChartImage));
        QVERIFY(window.pm3->actions().contains(window.actSaveHistoryChartImage));
        QCOMPARE(window.actPlotLoops->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(window.actMaterialManager->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
        // Buttons without a menu item show their key in the tooltip.
        QCOMPARE(window.btn3->toolTip(), QStringLiteral("Plot Loops (F5)"));
        QCOMPARE(window.btn2->toolTip(), QStringLiteral("Material Manager (Ctrl+M)"));
    }

    // Each key is sent to the window rather than to a menu, so the window must be active with
    // focus on the material list for its shortcuts to fire.
    void eachKeyReachesItsAction() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "A");
        define(window, "Steel01", "B");
        seam.inputAnswers.push_back(QStringLiteral("1"));
        seam.openAnswers.push_back(writeFile("keys.txt", "0.001\n0.002\n"));
        window.btn1Click();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.lst1->setFocus();

        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A checks every entry of the list, here both materials.
        QCOMPARE(window.lst1->item(0)->checkState(), Qt::Checked);
        QCOMPARE(window.lst1->item(1)->checkState(), Qt::Checked);

        QTest::keyClick(&window, Qt::Key_F5);
        // F5 plots every checked material, giving one loop each.
        QCOMPARE(window.loopCount(), 2);

        // Clearing the clipboard first proves that Ctrl+C wrote the text checked below.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith("Disp.\tA\tB\r\n"));

        // Clearing the record of shown dialogs makes texts() see only the dialogs raised by the
        // next key.
        seam.shown.clear();
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier); // save dialog, cancelled
        // No save answer is queued, so the save dialog only shows its proposed name and writes
        // nothing.
        QCOMPARE(seam.texts("save"), QStringList{"Loops.csv"});

        seam.shown.clear();
        // Ctrl+O raises the first-line prompt and then the open dialog, one of each.
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier); // first-line box, then open
        QCOMPARE(seam.texts("input").size(), 1);
        QCOMPARE(seam.texts("open").size(), 1);

        // The manager starts hidden, so becoming visible proves that Ctrl+M opened it.
        QVERIFY(!window.materialManager()->isVisible());
        QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
        QVERIFY(window.materialManager()->isVisible());
    }

    void copyLoopsPutsTheSaveLoopsTableWithTabs() {
        ScriptedModalSeam seam;
        TForm1 window;
        // The first value is a tiny non-zero strain, so the first data row is not all zeros.
        plotTwo(window, seam, "0.000001\n0.002\n0.001\n-0.0035\n");
        seam.saveAnswers.push_back(dir.filePath("copy.csv"));
        window.btn4Click();
        QByteArray csv = readAll(dir.filePath("copy.csv"));
        // The file's lines end with a comma before CRLF.
        QVERIFY(csv.startsWith("Disp.,A,B,\r\n"));
        // The same fields with tabs between them, none at the ends of lines.
        csv.replace(",\r\n", "\r\n");
        csv.replace(',', '\t');
        window.CopyLoops1Click();
        QCOMPARE(QGuiApplication::clipboard()->text().toLatin1(), csv);
        // There are five lines: the header plus one row for each of the four history steps.
        QCOMPARE(QGuiApplication::clipboard()->text().count('\n'), 5);
        QVERIFY(!QGuiApplication::clipboard()->text().contains("\t\r\n"));

        // Nothing plotted: the header alone, as Save Loops writes it.
        window.clearAllMaterials();
        // With no materials there are no loops, so only the displacement column's header is left.
        window.CopyLoops1Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Disp.\r\n"));
    }

    void chartImagesAsTheChartShowsIt() {
        ScriptedModalSeam seam;
        TForm1 window;
        plotTwo(window, seam, "0\n0.001\n0.003\n-0.002\n-0.004\n0.001\n");
        // Inverting the axes, hiding the second curve and zooming all change the view, and the
        // saved image must carry each of these changes.
        window.InvertBothAxis1Click();
        window.cht1->plottable(1)->setVisible(false);
        // The click on cht1 comes before SaveChartImage1Click, and the saved image must then show
        // the zoomed, inverted view set here.
        window.cht1Click();
        // scaleRange(0.5) halves the x range about its centre.
        window.cht1->xAxis->scaleRange(0.5); // zoomed in
        window.cht1->replot();

        // At the chart's own size the picture is what the screen shows.
        const QSize onScreen = window.cht1->size();
        seam.saveAnswers.push_back(dir.filePath("same.png"));
        // Asking for the chart's on-screen size lets the saved file be compared pixel for pixel
        // with a grab of the widget.
        seam.onDialog = answerSize(onScreen.width(), onScreen.height());
        window.SaveChartImage1Click();
        const QImage same(dir.filePath("same.png"));
        QCOMPARE(same.size(), onScreen);
        // The plot area, with its lines, markers and legend; the tick labels may land a pixel
        // apart, since the screen draws them from cached pictures.
        const QRect plotArea = window.cht1->axisRect()->rect();
        const double share = differingShare(same, window.cht1->grab().toImage(), plotArea);
        // The allowed share is small: on a 400x300 plot area, 0.0005 allows at most 59 differing
        // pixels.
        QVERIFY2(share < 0.0005, qPrintable(QString::number(share)));

        // The comparison sees the view: with the axes back, the screen no longer matches.
        window.ResetDefault1Click();
        QVERIFY(differingShare(same, window.cht1->grab().toImage(), plotArea) > 0.01);

        // The chosen size; no or another extension gives a PNG.
        seam.saveAnswers.push_back(dir.filePath("big"));
        seam.onDialog = answerSize(1600, 900);
        window.SaveChartImage1Click();
        QCOMPARE(QImage(dir.filePath("big.png")).size(), QSize(1600, 900));

        // An upper-case PNG extension keeps the chosen name. This saves the history chart (cht2)
        // through the second action.
        seam.saveAnswers.push_back(dir.filePath("history.PNG"));
        seam.onDialog = answerSize(500, 200);
        window.SaveChartImage2Click();
        QCOMPARE(QImage(dir.filePath("history.PNG")).size(), QSize(500, 200));
        // The name proposed to the save dialog for the history chart is History.png.
        QCOMPARE(seam.lastSaveFileName, QStringLiteral("History.png"));

        // PDF: a vector document.
        seam.saveAnswers.push_back(dir.filePath("loops.pdf"));
        seam.onDialog = answerSize(800, 500);
        window.SaveChartImage1Click();
        const QByteArray pdf = readAll(dir.filePath("loops.pdf"));
        // A PDF is checked only by its header and end-of-file markers.
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.contains("%%EOF"));
        // The save dialog offers exactly two filters, PNG first.
        QCOMPARE(seam.lastSaveFilter, QStringLiteral("PNG image (*.png);;PDF document (*.pdf)"));
        QVERIFY(seam.texts("error").isEmpty());

        // Cancelling the size writes nothing; a folder that does not exist is reported.
        seam.saveAnswers.push_back(dir.filePath("cancelled.png"));
        // The size dialog is rejected here, so no file may appear even though a save path was
        // given.
        seam.onDialog = answerSize(100, 100, false);
        window.SaveChartImage1Click();
        QVERIFY(!QFile::exists(dir.filePath("cancelled.png")));
        // Saving into a folder that does not exist must raise one error message that names the
        // path.
        const QString bad = dir.filePath("no/such/folder/x.png");
        seam.saveAnswers.push_back(bad);
        seam.onDialog = answerSize(100, 100);
        window.SaveChartImage1Click();
        QCOMPARE(seam.texts("error"),
                 QStringList{"Cannot create file \"" + bad + "\". No such file or directory"});
    }

    void droppingOneFileImportsIt() {
        ScriptedModalSeam seam;
        TForm1 window;
        const QString path = writeFile("dropped.txt", "strain\n0.001\n-0.002\n");
        // The answer "2" skips the header line.
        seam.inputAnswers.push_back(QStringLiteral("2"));
        bool entered = false;
        dropUrls(window, {QUrl::fromLocalFile(path)}, &entered);
        QVERIFY(entered);
        // The prompt is recorded as title|label|default, and the default first line is 1.
        QCOMPARE(seam.texts("input"), QStringList{"First Line of Data|First Line: |1"});
        QVERIFY(seam.texts("open").isEmpty()); // the dropped file, no open dialog
        QCOMPARE(window.history().values, (std::vector<double>{0.001, -0.002}));
        QCOMPARE(window.cht2->historyLine()->data()->size(), 2);
        // The history marker is placed on the first value.
        QCOMPARE(window.cht2->historyMarker()->data()->at(0)->value, 0.001);

        // Every message of the Import: a bad first line stops it, a bad line is reported.
        seam.shown.clear();
        // A first line of 0 is refused before any reading, so the earlier two-value history stays.
        seam.inputAnswers.push_back(QStringLiteral("0"));
        dropUrls(window, {QUrl::fromLocalFile(path)});
        QCOMPARE(seam.texts("warning"), QStringList{"First Line must be greater than 0!"});
        QCOMPARE(window.history().values.size(), std::size_t(2));
        seam.shown.clear();
        seam.inputAnswers.push_back(QStringLiteral("1"));
        dropUrls(window, {QUrl::fromLocalFile(path)});
        QCOMPARE(seam.texts("warning"),
                 QStringList{"'strain' is not a valid floating point value"});
        QVERIFY(window.history().values.empty());

        // Several files, a folder, a web address: one history file is expected.
        const QString message = "Drop one history file: a text file with one strain per line.";
        // Two files, a folder and a non-local address are each refused with the same warning,
        // before any first-line prompt.
        for (const QList<QUrl>& urls :
             {QList<QUrl>{QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)},
              QList<QUrl>{QUrl::fromLocalFile(dir.path())},
              QList<QUrl>{QUrl(QStringLiteral("https://example.org/h.txt"))}}) {
            seam.shown.clear();
            dropUrls(window, urls);
            QCOMPARE(seam.texts("warning"), QStringList{message});
            QVERIFY(seam.texts("input").isEmpty());
        }
    }

    void readoutNamesTheNearestPoint() {
        ScriptedModalSeam seam;
        TForm1 window;
        // A fixed window size keeps the pixel positions of the points the same from run to run.
        window.resize(1000, 700);
        plotTwo(window, seam, "0.001\n0.003\n-0.002\n");
        // Steel01 A at step 2: strain 0.003, stress 300 + 0.01·200000·(0.003 − 0.0015).
        const double stressA = window.lastPlot().loops[0].stresses[1];
        // The probe lands 3 px to the right of and 2 px above the point, and the read-out must
        // still name that point.
        const QPoint atA = pixelOf(window.cht1, 0.003, stressA) + QPoint(3, -2);
        const QString expected =
            "A\nStep: 2\nStrain: 0.003\nStress: " + QString::number(stressA, 'g', 15);
        QCOMPARE(window.loopReadoutText(atA), expected);
        // The corner pixel (2,2) is farther than the read-out radius from every point, so the text
        // is empty.
        QVERIFY(window.loopReadoutText(QPoint(2, 2)).isEmpty()); // far from every point

        // A hidden loop is not read out: B's point at the same strain answers instead, or none.
        window.cht1->plottable(0)->setVisible(false);
        const QString hidden = window.loopReadoutText(atA);
        QVERIFY2(!hidden.startsWith("A\n"), qPrintable(hidden));
        window.cht1->plottable(0)->setVisible(true);

        // The history chart: step and strain.
        const QPoint atStep3 = pixelOf(window.cht2, 3.0, -0.002);
        QCOMPARE(window.historyReadoutText(atStep3), QStringLiteral("Step: 3\nStrain: -0.002"));
        QVERIFY(window.historyReadoutText(QPoint(1, 1)).isEmpty());

        // Resting the mouse there shows it as a tooltip.
        QTest::mouseMove(window.cht1, atA);
        // QTRY_VERIFY keeps polling until the tooltip timer has fired or the timeout is reached.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), expected);
        QToolTip::hideText();
    }

    // Checks the chart's nearestLoopPoint search against the curve's own nearestPoint scan on many
    // probe pixels. Both must agree on the curve and index whenever the scan's distance is within
    // readoutRadius, and the search must find nothing otherwise.
    void readoutSearchAgreesWithTheFullScan() {
        // A long noisy loop with gaps, on a zoomed chart with an inverted axis.
        LoopLabChart chart;
        chart.resize(700, 500);
        auto strains = std::make_shared<std::vector<double>>();
        auto stresses = std::make_shared<std::vector<double>>();
        // A fixed seed makes the probes and the noise the same on every run.
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0.0, 1.0);
        for (int i = 0; i < 200000; ++i) {
            // The amplitude grows from 0.01 to 0.03 over the run. The sine period is 2π/0.0013,
            // about 4833 steps, so the loop winds about 41 times.
            const double e = 0.01 * std::sin(i * 0.0013) * (1 + i / 100000.0);
            strains->push_back(e);
            // Every index that is a multiple of 9973, including 0, gets a NaN stress, which leaves
            // gaps in the curve.
            stresses->push_back(i % 9973 == 0 ? std::nan("") : 3.0e4 * e + 5.0 * noise(random));
        }
        LoopCurve* curve = chart.addLoopCurve("L", LoopCurve::Values(strains),
                                              LoopCurve::Values(stresses), chart.nextColor());
        chart.fullView();
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        std::uniform_real_distribution<double> x(0, 700), y(0, 500);
        // The second pass reverses the y axis and zooms x by a factor of 0.1, so the search is
        // checked against a mirrored, zoomed mapping too.
        for (int view = 0; view < 2; ++view) {
            if (view == 1) {
                chart.yAxis->setRangeReversed(true);
                chart.xAxis->scaleRange(0.1);
            }
            chart.replot();
            int near = 0;
            std::uniform_int_distribution<std::size_t> point(0, strains->size() - 1);
            std::uniform_real_distribution<double> offset(-16.0, 16.0);
            for (int probe = 0; probe < 400; ++probe) {
                // Half anywhere, half close to a point of the loop.
                QPointF pixel(x(random), y(random));
                // Odd probes are placed within ±16 px of a random loop point, so many of them fall
                // inside the radius.
                if (probe % 2 == 1) {
                    const std::size_t i = point(random);
                    pixel = QPointF(chart.xAxis->coordToPixel((*strains)[i]) + offset(random),
                                    chart.yAxis->coordToPixel((*stresses)[i]) + offset(random));
                }
                double fullDistance = 0.0;
                const std::size_t full = curve->nearestPoint(pixel, &fullDistance);
                const LoopLabChart::NearestPoint found =
                    chart.nearestLoopPoint(pixel, LoopLabChart::readoutRadius);
                if (fullDistance <= LoopLabChart::readoutRadius) {
                    ++near;
                    QVERIFY(found.curve == curve);
                    QCOMPARE(found.index, full);
                } else {
                    QVERIFY(found.curve == nullptr);
                }
            }
            // More than 100 of the 400 probes must hit, so the branch that compares indices really
            // runs.
            QVERIFY2(near > 100, qPrintable(QString::number(near))); // the probes did hit it
        }
    }

    void dialogFieldsExplainTheirParameter() {
        ScriptedModalSeam seam;
        TForm1 window;
        const QString guide = userGuideHtml();
        // Every field of every dialog table needs a matching catalogue parameter with a real
        // description. The field's tooltip must equal parameterHelpText, and the user guide must
        // contain the HTML-escaped description.
        for (const DialogTable& table : dialogTables()) {
            MaterialDialog dialog(table, &window, nullptr);
            const ModelEntry* model = findModel(table.className);
            for (std::size_t i = 0; i < table.fields.size(); ++i) {
                const ParameterEntry* parameter = nullptr;
                // The loop keeps the last parameter whose name matches, and stays null if none
                // does.
                for (const ParameterEntry& p : model->parameters) {
                    parameter = p.name == table.fields[i].parameter ? &p : parameter;
                }
                QVERIFY(parameter != nullptr);
                const QString context = QString::fromUtf8(table.className.data()) + " " +
                                        QString::fromUtf8(parameter->name.data());
                QVERIFY2(parameter->description.size() > 8, qPrintable(context));
                const QString help = QString::fromStdString(parameterHelpText(*parameter));
                QCOMPARE(dialog.parameterFields()[i]->toolTip(), help);
                QVERIFY2(guide.contains(QString::fromStdString(std::string(parameter->description))
                                            .toHtmlEscaped()),
                         qPrintable(context));
            }
        }
        // The help text is the description, a line break, then the unit role. The label carries
        // the same tooltip as its edit field.
        MaterialDialog steel01(*dialogTableFor("Steel01"), &window, nullptr);
        QCOMPARE(steel01.findChild<QLineEdit*>("edt2")->toolTip(),
                 QStringLiteral("Yield stress.\nUnit role: stress"));
        QCOMPARE(steel01.findChild<QLabel*>("lbl3")->toolTip(),
                 QStringLiteral("Initial elastic modulus.\nUnit role: modulus"));
        MaterialDialog gap(*dialogTableFor("EPPGapMaterial"), &window, nullptr);
        QVERIFY(gap.findChild<QLineEdit*>("edt4")->toolTip().endsWith("Unit role: switch"));
    }

    void generatorInstallsItsHistoryAsAnImportWould() {
        ScriptedModalSeam seam;
        TForm1 window;
        seam.inputAnswers.push_back(QStringLiteral("1"));
        // The old two-value history is imported first, so the generator's replacement can be seen.
        seam.openAnswers.push_back(writeFile("old.txt", "0.5\n0.6\n"));
        window.btn1Click();

        seam.onDialog = [](QDialog* dialog) {
            QCOMPARE(pushField(dialog, "edtAmplitudes", "0.001; 0.002"), QString());
            QCOMPARE(pushField(dialog, "edtCycles", "2"), QString());
            QCOMPARE(pushField(dialog, "edtQuarterSteps", "5"), QString());
            dialog->findChild<QComboBox*>("cbbDirection")->setCurrentIndex(0);
            // The summary counts 1 + 2 amplitudes · 2 cycles · 4 quarters · 5 steps = 81 steps,
            // starting from zero.
            QVERIFY(dialog->findChild<QLabel*>("lblSummary")->text().startsWith("81 steps"));
            dialog->findChild<QPushButton*>("btnOk")->click();
        };
        window.GenerateHistory1Click();
        QCOMPARE(seam.texts("dialog"), QStringList{"HistoryGeneratorDialog"});
        const std::vector<double>& h = window.history().values;
        QCOMPARE(h.size(), std::size_t(1 + 2 * 2 * 4 * 5));
        QCOMPARE(*std::max_element(h.begin(), h.end()), 0.002);
        QCOMPARE(*std::min_element(h.begin(), h.end()), -0.002);
        // With direction 0 the first quarter rises: step 5 reaches +0.001, step 10 is back at 0
        // and step 15 reaches -0.001.
        QCOMPARE(h[5], 0.001);
        QCOMPARE(h[15], -0.001);
        QCOMPARE(window.cht2->historyLine()->data()->size(), int(h.size()));
        QCOMPARE(window.cht2->historyLine()->data()->at(5)->value, 0.001);
        // After installing, the marker is back on step 1 at strain 0, as after an import.
        QCOMPARE(window.cht2->historyMarker()->data()->size(), 1);
        QCOMPARE(window.cht2->historyMarker()->data()->at(0)->key, 1.0);
        QCOMPARE(window.cht2->historyMarker()->data()->at(0)->value, 0.0);

        // The ramp, compression.
        seam.onDialog = [](QDialog* dialog) {
            dialog->findChild<QRadioButton*>("rbRamp")->setChecked(true);
            QCOMPARE(pushField(dialog, "edtTarget", "-0.004"), QString());
            QCOMPARE(pushField(dialog, "edtRampSteps", "8"), QString());
            dialog->findChild<QPushButton*>("btnOk")->click();
        };
        window.GenerateHistory1Click();
        // A ramp of 8 steps gives 9 values in a straight line, so the midpoint, index 4, is
        // -0.002.
        QCOMPARE(window.history().values.size(), std::size_t(9));
        QCOMPARE(window.history().values.back(), -0.004);
        QCOMPARE(window.history().values[4], -0.002);
        QVERIFY(seam.texts("warning").isEmpty());
    }

    void generatorRefusesBadEntriesAndReplacesNothing() {
        ScriptedModalSeam seam;
        TForm1 window;
        seam.inputAnswers.push_back(QStringLiteral("1"));
        seam.openAnswers.push_back(writeFile("keep.txt", "0.5\n0.6\n"));
        window.btn1Click();
        const std::vector<double> before = window.history().values;

        // Each case sets one field, in ramp mode where `ramp` is set, and gives the warning that
        // is expected for it.
        struct Case {
            const char* field;
            const char* text;
            bool ramp;
            QString message;
        };
        const Case cases[] = {
            {"edtAmplitudes", "0.001 x", false, "'x' is not a valid floating point value"},
            {"edtAmplitudes", "", false, "Enter at least one amplitude."},
            {"edtAmplitudes", "-0.001", false,
             "Amplitude -0.001 is refused: an amplitude is a peak magnitude and must be greater "
             "than 0."},
            {"edtCycles", "0", false, "Cycles per amplitude must be at least 1."},
            {"edtQuarterSteps", "2.5", false, "''2.5'' is not a valid integer value"},
            {"edtQuarterSteps", "9999999", false,
             "The history would have 239999977 steps; at most 10000000 can be generated."},
            {"edtTarget", "0", true, "The target strain must not be 0."},
            {"edtRampSteps", "", true, "'''' is not a valid integer value"},
        };
        for (const Case& c : cases) {
            seam.shown.clear();
            bool stayedOpen = false;
            QString summary;
            // The lambda captures by reference, which works because it runs inside this iteration
            // while `c`, `summary` and `stayedOpen` are still alive.
            seam.onDialog = [&](QDialog* dialog) {
                if (c.ramp) {
                    dialog->findChild<QRadioButton*>("rbRamp")->setChecked(true);
                }
                QCOMPARE(pushField(dialog, c.field, QString::fromUtf8(c.text)), QString());
                summary = dialog->findChild<QLabel*>("lblSummary")->text();
                // OK on a bad entry must warn and leave the dialog open.
                dialog->findChild<QPushButton*>("btnOk")->click();
                stayedOpen = dialog->isVisible();
                // Save must give the same warning and never raise a save dialog, which makes two
                // identical warnings per case.
                dialog->findChild<QPushButton*>("btnSave")->click(); // refused as well
                dialog->findChild<QPushButton*>("btnCancel")->click();
            };
            window.GenerateHistory1Click();
            QCOMPARE(seam.texts("warning"), (QStringList{c.message, c.message}));
            QVERIFY(seam.texts("save").isEmpty());
            QVERIFY2(stayedOpen, c.text);
            QCOMPARE(summary, c.message); // also named under the preview
            // The history and the chart must both still hold the two imported values.
            QCOMPARE(window.history().values, before);
            QCOMPARE(window.cht2->historyLine()->data()->size(), 2);
        }

        // Cancel after a valid entry: nothing replaced either.
        seam.onDialog = [](QDialog* dialog) {
            dialog->findChild<QPushButton*>("btnCancel")->click();
        };
        window.GenerateHistory1Click();
        QCOMPARE(window.history().values, before);
    }

    void generatorSavesAFileThatImportsToTheSameValues() {
        ScriptedModalSeam seam;
        TForm1 window;
        std::vector<double> generated;
        const QString path = dir.filePath("generated.txt");
        seam.saveAnswers.push_back(path);
        seam.onDialog = [&](QDialog* dialog) {
            QCOMPARE(pushField(dialog, "edtAmplitudes", "0.0007 0.0013 0.01"), QString());
            QCOMPARE(pushField(dialog, "edtCycles", "3"), QString());
            QCOMPARE(pushField(dialog, "edtQuarterSteps", "7"), QString());
            // Index 1 is compression only: each cycle goes to minus the amplitude and back in two
            // quarters of 7 steps. That gives 1 + 3·3·2·7 = 127 values, none above 0.
            dialog->findChild<QComboBox*>("cbbDirection")->setCurrentIndex(1); // compression
            // Save comes before OK, and the file it writes is imported below.
            dialog->findChild<QPushButton*>("btnSave")->click();
            dialog->findChild<QPushButton*>("btnOk")->click();
            generated = static_cast<HistoryGeneratorDialog*>(dialog)->history();
        };
        window.GenerateHistory1Click();
        // The save dialog proposes History.txt.
        QCOMPARE(seam.lastSaveFileName, QStringLiteral("History.txt"));
        QCOMPARE(generated.size(), std::size_t(1 + 3 * 3 * 2 * 7));
        QCOMPARE(*std::max_element(generated.begin(), generated.end()), 0.0);
        QCOMPARE(*std::min_element(generated.begin(), generated.end()), -0.01);
        QCOMPARE(window.history().values, generated);

        seam.inputAnswers.push_back(QStringLiteral("1"));
        seam.openAnswers.push_back(path);
        window.btn1Click();
        QVERIFY(seam.texts("warning").isEmpty());
        const std::vector<double>& imported = window.history().values;
        QCOMPARE(imported.size(), generated.size());
        for (std::size_t i = 0; i < generated.size(); ++i) {
            // The bytes are compared, so the text written by Save must give back every double
            // exactly, down to the sign of zero and the last bit.
            QVERIFY2(std::memcmp(&imported[i], &generated[i], sizeof(double)) == 0,
                     qPrintable(QString::number(i)));
        }

        // A file that cannot be created is reported in the dialog's error box.
        const QString bad = dir.filePath("no/such/folder/h.txt");
        seam.shown.clear();
        seam.saveAnswers.push_back(bad);
        // A failed save is reported, and Cancel then closes the dialog without installing
        // anything.
        seam.onDialog = [](QDialog* dialog) {
            dialog->findChild<QPushButton*>("btnSave")->click();
            dialog->findChild<QPushButton*>("btnCancel")->click();
        };
        window.GenerateHistory1Click();
        QCOMPARE(seam.texts("error"),
                 QStringList{"Cannot create file \"" + bad + "\". No such file or directory"});
    }
};

LOOPLAB_UI_TEST(ExtrasTest);
#include "test_Extras.moc"
