// Renders every window offscreen into PNG files: the main window with a history and eight loops
// plotted (the legend right of the plot), the loop chart with a read-out tooltip, the material
// manager with a material's details, two definition dialogs and one editing a material, the
// history generator, the animation window, the About box and the program's own guide window.
// With the sample test record beside the history file: the record's import dialog, the main
// window with the record, three loops and the comparison table, the loop metrics window, and the
// calibration dialog after a fit.
// Usage: looplab-screenshots OUTPUT_FOLDER HISTORY_FILE

#include "ui/AboutForm.h"
#include "ui/AnimationForm.h"
#include "ui/AppSettings.h"
#include "ui/CalibrationDialog.h"
#include "ui/DialogTable.h"
#include "ui/HistoryGeneratorDialog.h"
#include "ui/LoopLabChart.h"
#include "ui/MaterialDialog.h"
#include "ui/MaterialManager.h"
#include "ui/ModalSeam.h"
#include "ui/TestRecordDialog.h"
#include "ui/Unit1.h"
#include "ui/UserGuide.h"

#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <utility>

using namespace looplab;

namespace {

// Answers the import's two questions, and hands each dialog to `onDialog` while it is shown.
class ScreenshotSeam : public ModalSeam {
  public:
    QString historyPath;
    std::function<void(QDialog*)> onDialog;
    QString inputBox(QWidget*, const QString&, const QString&, const QString& d) override {
        return d;
    }
    void warning(QWidget*, const QString& text) override {
        std::fprintf(stderr, "warning: %s\n", qPrintable(text));
    }
    void information(QWidget*, const QString&) override {}
    void error(QWidget*, const QString& text) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    void warningWithDetail(QWidget*, const QString& text, const QString& detail) override {
        std::fprintf(stderr, "warning: %s\n%s\n", qPrintable(text), qPrintable(detail));
    }
    bool question(QWidget*, const QString&) override { return false; }
    SaveChoice askToSave(QWidget*, const QString&) override { return SaveChoice::Cancel; }
    QString openFile(QWidget*, const QString&, const QString&) override { return historyPath; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    bool openUrl(const QUrl&) override { return true; }
    int execDialog(QDialog* dialog) override {
        if (onDialog) {
            dialog->show();
            onDialog(dialog);
            dialog->hide();
        }
        return dialog->result();
    }
};

// Nothing the windows remember while they are photographed reaches the user's settings.
class NoSettings : public SettingsStore {
  public:
    QVariant value(const QString&) const override { return {}; }
    void setValue(const QString&, const QVariant&) override {}
};

bool save(QWidget* widget, const QString& folder, const char* name) {
    widget->show();
    // A change of size travels up the layouts one posted event per level.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
    }
    const QString path = folder + '/' + QString::fromLatin1(name) + ".png";
    const bool ok = widget->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// The loop chart's group with the read-out tooltip of a loop's point. A tooltip is a window of its
// own, so it is painted onto the chart's picture where it stands on the screen.
bool saveReadout(TForm1& window, const QString& folder) {
    const QString path = folder + "/loop-readout.png";
    // A point that its own loop answers for (where loops cross, the read-out names the nearest,
    // which may be another): the first such point from a third of the way through each loop.
    QPoint pixel;
    QPoint cursor;
    QString text;
    for (int p = 0; p < window.loopCount() && text.isEmpty(); ++p) {
        auto* curve = qobject_cast<LoopCurve*>(window.cht1->plottable(p));
        if (curve == nullptr || curve->pointCount() == 0) {
            continue;
        }
        for (std::size_t step = curve->pointCount() / 3; step < curve->pointCount(); ++step) {
            pixel = QPoint(qRound(window.cht1->xAxis->coordToPixel(curve->strainAt(step))),
                           qRound(window.cht1->yAxis->coordToPixel(curve->stressAt(step))));
            cursor = pixel + QPoint(2, 2);
            const QString candidate = window.loopReadoutText(cursor);
            if (candidate.startsWith(curve->name() + '\n')) {
                text = candidate;
                break;
            }
        }
    }
    if (text.isEmpty()) {
        std::printf("FAILED %s (no loop point to read out)\n", qPrintable(path));
        return false;
    }
    QToolTip::showText(window.cht1->mapToGlobal(cursor), text, window.cht1);
    QCoreApplication::processEvents();
    QPixmap picture = window.grp2->grab();
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("QTipLabel")) {
            tip = w;
        }
    }
    bool ok = !text.isEmpty() && tip != nullptr;
    if (ok) {
        QPainter painter(&picture);
        const QPoint mark = window.cht1->mapTo(window.grp2, pixel);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(mark, 4, 4);
        painter.drawPixmap(window.grp2->mapFromGlobal(tip->mapToGlobal(QPoint(0, 0))), tip->grab());
    }
    QToolTip::hideText();
    ok = ok && picture.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

void define(TForm1& window, const char* className, const char* name,
            const std::vector<double>& values = {}) {
    const ModelEntry* model = findModel(className);
    BuildOutcome built = buildMaterial(*model, values.empty() ? defaultValues(*model) : values);
    built.material->name = name;
    window.appendMaterial(std::move(built.material), model, std::move(built.values));
    window.addCheckListEntry(QString::fromLatin1(name));
}

// The sample steel record with three steels plotted on its strains and the comparison under
// them; then the metrics window, and the calibration dialog fitting five of SteelMPF's
// parameters.
bool saveTestRecordWindows(ScreenshotSeam& seam, const QString& folder, const QString& record) {
    bool ok = true;
    TForm1 window;
    window.resize(1180, 860);
    define(window, "Steel02", "S02", {355.0, 205000.0, 0.008, 18.0, 0.9, 0.15});
    define(window, "Steel01", "S01", {330.0, 205000.0, 0.02});
    define(window, "SteelMPF", "MPF", {355.0, 355.0, 205000.0, 0.004, 0.004});
    window.materialManager()->reloadList();
    window.SelectAll1Click();
    window.show();
    seam.onDialog = [&](QDialog* dialog) {
        ok &= save(dialog, folder, "import-test-record");
        qobject_cast<TestRecordDialog*>(dialog)->buttons->button(QDialogButtonBox::Ok)->click();
    };
    window.importTestRecord(record);
    window.btn3Click();
    ok &= window.testRecord() != nullptr && window.loopCount() == 3;
    ok &= save(&window, folder, "test-record-comparison");

    seam.onDialog = [&](QDialog* dialog) { ok &= save(dialog, folder, "loop-metrics"); };
    window.LoopMetrics1Click();

    seam.onDialog = [&](QDialog* shown) {
        auto* dialog = qobject_cast<CalibrationDialog*>(shown);
        for (const char* name : {"fyp", "fyn", "bp", "bn", "R0"}) {
            dialog->setFitted(QString::fromLatin1(name), true);
        }
        dialog->spnBudget->setValue(1500);
        QEventLoop wait;
        QObject::connect(dialog, &CalibrationDialog::fitEnded, &wait, &QEventLoop::quit);
        dialog->run();
        wait.exec();
        // The fitted loop is drawn within one redraw interval of the end.
        QTimer::singleShot(2 * CalibrationDialog::redrawInterval, &wait, &QEventLoop::quit);
        wait.exec();
        dialog->tblParameters->scrollToTop();
        ok &= save(dialog, folder, "calibration");
    };
    window.lst1->setCurrentRow(2);
    window.Calibrate1Click();
    seam.onDialog = nullptr;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: looplab-screenshots OUTPUT_FOLDER HISTORY_FILE\n");
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    ScreenshotSeam seam;
    seam.historyPath = QString::fromLocal8Bit(argv[2]);
    setModalSeam(&seam);
    NoSettings settings;
    setSettingsStore(&settings);

    bool ok = true;
    TForm1 window;
    for (const auto& [className, name] :
         {std::pair{"Steel02", "S02"}, std::pair{"Steel01", "S01"}, std::pair{"Steel4", "S4"},
          std::pair{"SteelMPF", "MPF"}, std::pair{"RambergOsgoodSteel", "RO"},
          std::pair{"HystereticMaterial", "HYS"}, std::pair{"ElasticPPMaterial", "EPP"},
          std::pair{"EPPGapMaterial", "GAP"}}) {
        define(window, className, name);
    }
    window.materialManager()->reloadList();
    window.SelectAll1Click();
    window.show();
    window.btn1Click();
    window.btn3Click();
    window.btn6Click();
    window.animationWindow()->trckbr2->setValue(window.pointCount() / 3);
    ok &= save(&window, folder, "main-window");
    ok &= saveReadout(window, folder);
    ok &= save(window.animationWindow(), folder, "animation");
    TForm2* manager = window.materialManager();
    manager->cbb2->setCurrentIndex(0);
    manager->lst1->setCurrentRow(0);
    ok &= save(manager, folder, "manager");
    for (const char* className : {"Steel01", "ElasticPPMaterial"}) {
        MaterialDialog dialog(*dialogTableFor(className), &window, manager->lst1, manager);
        ok &= save(&dialog, folder,
                   className == std::string("Steel01") ? "dialog-steel01" : "dialog-elasticpp");
    }
    {
        // S02 in its dialog, opened by Edit.
        MaterialDialog dialog(*dialogTableFor("Steel02"), &window, nullptr, manager);
        dialog.setEditMode(0);
        ok &= save(&dialog, folder, "dialog-edit");
    }
    HistoryGeneratorDialog generator(window.dlgOpen1.initialFolder, &window);
    ok &= save(&generator, folder, "history-generator");
    TAboutBox about(&window);
    ok &= save(&about, folder, "about");
    QWidget* guide = showUserGuideWindow(&window);
    guide->resize(760, 560);
    ok &= save(guide, folder, "guide-window");
    const QString record =
        QFileInfo(seam.historyPath).dir().filePath(QStringLiteral("steel-coupon-record.txt"));
    if (QFileInfo::exists(record)) {
        ok &= saveTestRecordWindows(seam, folder, record);
    } else {
        std::fprintf(stderr, "FAILED: no sample record %s\n", qPrintable(record));
        ok = false;
    }
    setSettingsStore(nullptr);
    setModalSeam(nullptr);
    return ok ? 0 : 1;
}
