/*
 * Main window of a program that computes force–deformation (stress–strain) loops of uniaxial
 * materials over an imported or generated deformation history, and plots them beside that history.
 * Materials live in `registry`, and the check list `lst1` mirrors its entries row for row. Plot
 * Loops copies the checked rows into `selectedMaterials` and keeps the computed result in the
 * shared `plotted`, while `plottedIds` names, index for index, the registry id each loop came
 * from. Replacing, removing or calibrating one material uses that id to drop or recompute just its
 * loop through `redrawLoops`, keeping the view as it was. An optional test record is drawn with
 * the loops, feeds the comparison panel and Loop Metrics, and enables calibration once the history
 * equals its strains; changes call `markModified`, and `currentSession`/`applySession` turn the
 * state into a `Session` and back.
 */
#include "ui/Unit1.h"

#include "core/HistoryFile.h"
#include "core/LoopExport.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"
#include "ui/AboutForm.h"
#include "ui/AnimationForm.h"
#include "ui/AppSettings.h"
#include "ui/CalibrationDialog.h"
#include "ui/ChartImageSizeDialog.h"
#include "ui/ComparisonPanel.h"
#include "ui/HistoryGeneratorDialog.h"
#include "ui/LoopLabChart.h"
#include "ui/LoopMetricsWindow.h"
#include "ui/MaterialEditing.h"
#include "ui/MaterialManager.h"
#include "ui/MaterialText.h"
#include "ui/ModalSeam.h"
#include "ui/SessionActions.h"
#include "ui/TestRecordDialog.h"
#include "ui/UserGuide.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace looplab {

namespace {

// Shared by every button of the left column and by the Tested Materials box, so the column keeps
// one width.
constexpr int buttonWidth = 194;
// Share of the splitter's height given to the history chart: for a 600-pixel splitter,
// rzspltr1Resize gives 210 pixels to the history and 390 to the loops.
constexpr double upperPaneShare = 0.35;

// QString::fromStdString reads the bytes as UTF-8, the encoding toStdString writes, so names
// round-trip between the registry and the widgets.
QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The history line is blue; so is its start marker.
const QColor historyColor(0, 0, 255);

// Shown after a drop that is not exactly one local regular file, such as two files, a folder or a
// web link.
const char* const dropOneFileMessage =
    "Drop one history file: a text file with one strain per line.";

// Filter of the Import Test Record picker; its last entry lets a file with any extension be
// chosen.
const QString testRecordFilter =
    QStringLiteral("Test records (*.txt *.csv *.dat *.tsv *.asc);;All files (*)");

// Uses the system decimal separator, the same one passed to history reading and loop export, so
// read-outs match the numbers in the files this window reads and writes.
QString numberText(double value) {
    return QString::fromStdString(formatNumber(value, systemDecimalSeparator()));
}

// Tooltip text with the action's key in the platform's own form, e.g. "Save Loops (Ctrl+S)" on
// Windows and Linux.
QString withShortcut(const QString& text, const QAction* action) {
    return text + " (" + action->shortcut().toString(QKeySequence::NativeText) + ")";
}

// Shown alone in the title while there is no session file, otherwise after the session file's
// name.
const QString baseTitle = QStringLiteral("LoopLab — uniaxial material loops");
// Settings key written by closeEvent and read by restoreWindowGeometry; its value is the opaque
// blob from saveGeometry.
const QString geometryKey = QStringLiteral("mainWindow/geometry");

// Below this size the charts' tick labels and legends no longer have room.
const QSize minimumWindowSize(720, 520);

// "Reading stopped at line 7; 5 values were read."
QString stopDetail(int firstLine, std::size_t valuesRead) {
    const QString read = valuesRead == 0   ? QStringLiteral("no values were read")
                         : valuesRead == 1 ? QStringLiteral("1 value was read")
                                           : QStringLiteral("%1 values were read").arg(valuesRead);
    return QStringLiteral("Reading stopped at line %1; %2.")
        .arg(static_cast<long long>(firstLine) + static_cast<long long>(valuesRead))
        .arg(read);
}

// Collects the table text for the clipboard with no separator at the ends of lines, and stops
// once the text would pass the limit.
class ClipboardText {
  public:
    // The limit counts bytes of the text built, tabs and line ends included.
    explicit ClipboardText(std::size_t limit_) : limit(limit_) {}

    // A tab is held back until the next character shows whether a line end follows. A tab before
    // '\r' or '\n' is dropped, so "1\t2\t\n" becomes "1\t2\n". A pending tab carries over from one
    // piece to the next, and one still pending after the last piece is never written.
    bool append(std::string_view piece) {
        for (const char c : piece) {
            if (pendingTab) {
                pendingTab = false;
                if (c != '\r' && c != '\n') {
                    text += '\t';
                }
            }
            if (c == '\t') {
                pendingTab = true;
            } else {
                text += c;
            }
        }
        // Checked once per piece, so the text can pass the limit by up to one piece before false
        // is returned.
        tooLarge = text.size() > limit;
        return !tooLarge;
    }

    // Read by CopyLoops1Click once writing ends; that method empties it itself when the table is
    // too large.
    std::string text;
    // Also set directly by CopyLoops1Click when its size estimate rules the table out without
    // writing anything.
    bool tooLarge = false;

  private:
    std::size_t limit;
    // True while a tab from the input has not been written yet.
    bool pendingTab = false;
};

} // namespace

// The executable's folder, which does not change with the working directory the program was
// started from.
QString TForm1::programFolder() {
    return QCoreApplication::applicationDirPath();
}

// Build order matters. The charts go into group boxes made by buildControls, the menus reach lst1
// and both charts, and restoreWindowGeometry reads the status bar's height. The Material Manager
// is made after all of these, and updateRecordState then runs again so that the manager learns
// whether calibration is available.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("TForm1"));
    // One history is made here and stays first; history() and installHistory work on
    // histories.front().
    histories.push_back(std::make_unique<DispHistory>());
    // The dialogs start where the user last was for each kind of file; the first time, in the
    // sample histories' folder.
    dlgOpen1.initialFolder = startFolder(FileKind::History);
    // Loops and chart images have their own remembered folders, so saving does not move the import
    // folder.
    dlgSave1.initialFolder = startFolder(FileKind::Loops);
    dlgSave1.filter = QStringLiteral("csv (*.csv)");
    dlgSave1.fileName = QStringLiteral("Loops.csv");
    dlgSaveImage.initialFolder = startFolder(FileKind::ChartImage);
    dlgSaveImage.filter = QStringLiteral("PNG image (*.png);;PDF document (*.pdf)");

    buildControls();
    buildCharts();
    buildMenus();
    buildStatusBar();
    setAcceptDrops(true);
    updateTitle();

    setMinimumSize(minimumWindowSize);
    restoreWindowGeometry();
    // Calibration asked for from the manager runs with the manager as parent, so its messages
    // appear over it.
    manager = new TForm2(this, this);
    connect(manager, &TForm2::calibrateRequested, this,
            [this](int index) { calibrateMaterial(index, manager); });
    updateRecordState();
    updateComparison();
}

void TForm1::restoreWindowGeometry() {
    const QByteArray geometry = settingsStore().value(geometryKey).toByteArray();
    if (!geometry.isEmpty() && restoreGeometry(geometry)) {
        return;
    }
    // Without a usable saved geometry, the window is sized so the area between the menu bar and
    // the fixed-height status bar is 826 by 499. It is then centred on the primary screen; with no
    // primary screen it stays where Qt placed it.
    resize(826, 499 + menuBar()->sizeHint().height() + rzstsbr2->height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

TForm1::~TForm1() {
    // Deleted only while animation still refers to a window; animationWindowDestroyed sets it to
    // null.
    if (animation) {
        delete animation.data();
    }
    // selectedMaterials holds raw pointers to materials owned by registry, so it is emptied before
    // the registry frees them.
    selectedMaterials.clear();
    registry.clear();
    histories.clear();
}

// The left column holds the buttons and the material list. The right side is a vertical splitter
// with the history box above the loop box, and buildCharts fills both boxes.
void TForm1::buildControls() {
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(6, 6, 6, 6);
    auto* column = new QVBoxLayout;
    row->addLayout(column);

    auto makeButton = [&](QPushButton*& button, const char* name, const QString& caption) {
        button = new QPushButton(caption, central);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedWidth(buttonWidth);
        column->addWidget(button);
    };
    makeButton(btn2, "btn2", QStringLiteral("Material Manager"));
    makeButton(btn1, "btn1", QStringLiteral("Import Deformation History"));

    grp3 = new QGroupBox(QStringLiteral("Tested Materials"), central);
    grp3->setObjectName(QStringLiteral("grp3"));
    grp3->setFixedWidth(buttonWidth);
    auto* listLayout = new QVBoxLayout(grp3);
    lst1 = new QListWidget(grp3);
    lst1->setObjectName(QStringLiteral("lst1"));
    // Right-click is handled in buildMenus, which first makes the entry under the mouse current.
    lst1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A long type name is cut short rather than hiding the list behind a scroll bar; the
    // tooltip names it in full.
    lst1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lst1->setTextElideMode(Qt::ElideRight);
    listLayout->addWidget(lst1);
    // Checking a material changes the session; double-clicking one edits it.
    connect(lst1, &QListWidget::itemChanged, this, [this] { markModified(); });
    // The item is made current first because EditMaterial1Click edits lst1's current row.
    connect(lst1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        lst1->setCurrentItem(item);
        EditMaterial1Click();
    });
    // Whether Edit, Duplicate, Remove and Calibrate are enabled depends on which row is current.
    connect(lst1, &QListWidget::currentRowChanged, this, [this] { updateMaterialActions(); });
    // Stretch 1 gives the list all the spare height in the column.
    column->addWidget(grp3, 1);

    makeButton(btn3, "btn3", QStringLiteral("Plot Loops"));
    makeButton(btn6, "btn6", QStringLiteral("Animate"));
    makeButton(btn4, "btn4", QStringLiteral("Save Loops"));
    makeButton(btn5, "btn5", QStringLiteral("Close"));

    rzspltr1 = new QSplitter(Qt::Vertical, central);
    rzspltr1->setObjectName(QStringLiteral("rzspltr1"));
    rzspltr1->setChildrenCollapsible(false);
    // Every resize of the splitter goes through eventFilter to rzspltr1Resize, which restores the
    // 35/65 split. A split dragged by hand therefore lasts only until the next resize.
    rzspltr1->installEventFilter(this);
    grp1 = new QGroupBox(QStringLiteral("Deformation History"), rzspltr1);
    grp1->setObjectName(QStringLiteral("grp1"));
    grp2 = new QGroupBox(QStringLiteral("F-D Loops"), rzspltr1);
    grp2->setObjectName(QStringLiteral("grp2"));
    rzspltr1->addWidget(grp1);
    rzspltr1->addWidget(grp2);
    row->addWidget(rzspltr1, 1);
    setCentralWidget(central);

    connect(btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &TForm1::btn3Click);
    connect(btn4, &QPushButton::clicked, this, &TForm1::btn4Click);
    connect(btn5, &QPushButton::clicked, this, &TForm1::btn5Click);
    connect(btn6, &QPushButton::clicked, this, &TForm1::btn6Click);
}

// Both charts get custom context menus, served by pm2 and pm3 in buildMenus. They also get
// read-out providers, which return an empty string when no point is near the mouse.
void TForm1::buildCharts() {
    auto place = [](QGroupBox* group, LoopLabChart* chart) {
        auto* layout = new QVBoxLayout(group);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(chart, 1);
    };
    cht2 = new LoopLabChart(grp1);
    cht2->setObjectName(QStringLiteral("cht2"));
    cht2->setAxisTitles(QStringLiteral("Step"), QStringLiteral("Deformation/Strain"));
    cht2->setLabelDecimals(7, 8);
    cht2->setContextMenuPolicy(Qt::CustomContextMenu);
    place(grp1, cht2);

    cht1 = new LoopLabChart(grp2);
    cht1->setObjectName(QStringLiteral("cht1"));
    cht1->setAxisTitles(QStringLiteral("Deformation / Strain"), QStringLiteral("Force /  Stress"));
    cht1->setLabelDecimals(7, -1);
    cht1->setContextMenuPolicy(Qt::CustomContextMenu);
    place(grp2, cht1);
    // Under the loops while a test record is loaded.
    comparison = new ComparisonPanel(grp2);
    // Hidden until updateComparison finds a test record.
    comparison->hide();
    grp2->layout()->addWidget(comparison);
    // A click may hide or show a loop through its legend box; see cht1Click.
    connect(cht1, &LoopLabChart::chartClicked, this, &TForm1::cht1Click);
    cht1->setReadoutProvider([this](const QPoint& pixel) { return loopReadoutText(pixel); });
    cht2->setReadoutProvider([this](const QPoint& pixel) { return historyReadoutText(pixel); });

    // The history line and its start marker exist from the start.
    cht2->addHistoryLine(QStringLiteral("Disp"), historyColor);
}

// Save Chart Image…, Loop Metrics… and Calibrate… each appear in two menus as one action, so
// enabling or disabling it changes both places. The name helper sets an object name and a
// shortcut; with no keys given, the shortcut is cleared.
void TForm1::buildMenus() {
    mm1 = menuBar();
    mm1->setObjectName(QStringLiteral("mm1"));
    auto name = [](QAction* action, const char* objectName, const QKeySequence& keys = {}) {
        action->setObjectName(QString::fromLatin1(objectName));
        action->setShortcut(keys);
        return action;
    };
    QMenu* file = mm1->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    actImport = name(
        file->addAction(QStringLiteral("Import Deformation History"), this, &TForm1::btn1Click),
        "actImport", QKeySequence(Qt::CTRL | Qt::Key_O));
    actGenerate = name(file->addAction(QStringLiteral("Generate Deformation History…"), this,
                                       &TForm1::GenerateHistory1Click),
                       "actGenerate");
    actImportTestRecord = name(file->addAction(QStringLiteral("Import Test Record…"), this,
                                               &TForm1::ImportTestRecord1Click),
                               "actImportTestRecord");
    actRemoveTestRecord = name(file->addAction(QStringLiteral("Remove Test Record"), this,
                                               &TForm1::RemoveTestRecord1Click),
                               "actRemoveTestRecord");
    actSaveLoops = name(file->addAction(QStringLiteral("Save Loops"), this, &TForm1::btn4Click),
                        "actSaveLoops", QKeySequence(Qt::CTRL | Qt::Key_S));
    actSaveLoopChartImage = name(
        file->addAction(QStringLiteral("Save Chart Image…"), this, &TForm1::SaveChartImage1Click),
        "actSaveLoopChartImage");
    // SessionActions adds its items to the File menu; closeEvent later asks it whether unsaved
    // changes may be dropped.
    sessions = new SessionActions(*this, file);
    mnuTools = mm1->addMenu(QStringLiteral("Tools"));
    mnuTools->setObjectName(QStringLiteral("Tools1"));
    mnuTools->setToolTipsVisible(true);
    actLoopMetrics =
        name(mnuTools->addAction(QStringLiteral("Loop Metrics…"), this, &TForm1::LoopMetrics1Click),
             "actLoopMetrics");
    actCalibrate =
        name(mnuTools->addAction(QStringLiteral("Calibrate…"), this, &TForm1::Calibrate1Click),
             "actCalibrate");
    QMenu* help = mm1->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addAction(QStringLiteral("About"), this, &TForm1::About2Click);
    help->addAction(QStringLiteral("How to use?"), this, &TForm1::Howtouse1Click);

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    actSelectAll =
        name(pm1->addAction(QStringLiteral("Select All"), this, &TForm1::SelectAll1Click),
             "actSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    pm1->addAction(QStringLiteral("Invert Selection"), this, &TForm1::InvertSelection1Click);
    pm1->addSeparator();
    actEditMaterial =
        name(pm1->addAction(QStringLiteral("Edit…"), this, &TForm1::EditMaterial1Click),
             "actEditMaterial");
    actDuplicateMaterial =
        name(pm1->addAction(QStringLiteral("Duplicate…"), this, &TForm1::DuplicateMaterial1Click),
             "actDuplicateMaterial");
    actRemoveMaterial =
        name(pm1->addAction(QStringLiteral("Remove"), this, &TForm1::RemoveMaterial1Click),
             "actRemoveMaterial", QKeySequence::Delete);
    // Delete works only while the list has focus, because the action is added to the list below;
    // elsewhere the key is left to the focused widget.
    actRemoveMaterial->setShortcutContext(Qt::WidgetShortcut);
    lst1->addAction(actRemoveMaterial);
    pm1->addSeparator();
    pm1->addAction(actCalibrate);
    pm1->setToolTipsVisible(true);
    // The first call that does anything: earlier calls return at its guard while actEditMaterial
    // is still null.
    updateMaterialActions();
    // The popup acts on the entry under the mouse.
    connect(lst1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right-click on empty space keeps the current entry, so the popup acts on that entry.
        if (QListWidgetItem* item = lst1->itemAt(at)) {
            lst1->setCurrentItem(item);
        }
        updateMaterialActions();
        pm1->popup(lst1->mapToGlobal(at));
    });

    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    pm2->addAction(QStringLiteral("Invert Left Axis"), this, &TForm1::MenuItem1Click);
    pm2->addAction(QStringLiteral("Invert Botttom Axis"), this, &TForm1::MenuItem2Click);
    pm2->addAction(QStringLiteral("Invert Both Axis"), this, &TForm1::InvertBothAxis1Click);
    pm2->addAction(QStringLiteral("Reset Default"), this, &TForm1::ResetDefault1Click);
    actCopyLoops =
        name(pm2->addAction(QStringLiteral("Copy Loops"), this, &TForm1::CopyLoops1Click),
             "actCopyLoops", QKeySequence(Qt::CTRL | Qt::Key_C));
    pm2->addAction(actSaveLoopChartImage);
    pm2->addSeparator();
    pm2->addAction(actLoopMetrics);
    connect(cht1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pm2->popup(cht1->mapToGlobal(at)); });

    pm3 = new QMenu(this);
    pm3->setObjectName(QStringLiteral("pm3"));
    pm3->addAction(QStringLiteral("Invert Left Axis"), this, &TForm1::MenuItem3Click);
    pm3->addAction(QStringLiteral("Reset Default"), this, &TForm1::MenuItem6Click);
    actSaveHistoryChartImage = name(
        pm3->addAction(QStringLiteral("Save Chart Image…"), this, &TForm1::SaveChartImage2Click),
        "actSaveHistoryChartImage");
    connect(cht2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pm3->popup(cht2->mapToGlobal(at)); });

    // Keys without a menu of their own, and the popup menus' keys, work anywhere in the window.
    actPlotLoops = name(new QAction(QStringLiteral("Plot Loops"), this), "actPlotLoops",
                        QKeySequence(Qt::Key_F5));
    // F5 and Ctrl+M have no menu item, so these actions are added to the window itself to be
    // reachable.
    connect(actPlotLoops, &QAction::triggered, this, &TForm1::btn3Click);
    actMaterialManager = name(new QAction(QStringLiteral("Material Manager"), this),
                              "actMaterialManager", QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(actMaterialManager, &QAction::triggered, this, &TForm1::btn2Click);
    addActions({actPlotLoops, actMaterialManager, actSelectAll, actCopyLoops});
    // Set after the shortcuts, since withShortcut reads them.
    btn1->setToolTip(withShortcut(btn1->text(), actImport));
    btn2->setToolTip(withShortcut(btn2->text(), actMaterialManager));
    btn3->setToolTip(withShortcut(btn3->text(), actPlotLoops));
    btn4->setToolTip(withShortcut(btn4->text(), actSaveLoops));
}

// Two of the fields open the user guide when clicked and turn blue under the mouse; the middle
// field has no handler.
void TForm1::buildStatusBar() {
    rzstsbr2 = new QStatusBar(this);
    rzstsbr2->setObjectName(QStringLiteral("rzstsbr2"));
    // This fixed height is part of the default window height in restoreWindowGeometry.
    rzstsbr2->setFixedHeight(26);
    rzstsbr2->setSizeGripEnabled(false);
    rzstsbr2->setStyleSheet(QStringLiteral(
        "QStatusBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f4f4, "
        "stop:1 #d8d8d8); } QStatusBar::item { border: none; }"));
    setStatusBar(rzstsbr2);

    auto makeField = [&](StatusField*& field, const char* name, const QString& text, int width) {
        field = new StatusField(text, rzstsbr2);
        field->setObjectName(QString::fromLatin1(name));
        field->setMinimumWidth(width);
        field->setStyleSheet(QStringLiteral("color: black; font-weight: bold;"));
        rzstsbr2->addWidget(field);
    };
    makeField(rzfldsts3, "rzfldsts3", QStringLiteral("LoopLab"), 58);
    makeField(rzfldsts1, "rzfldsts1", QStringLiteral("  Welcome to my Website :"), 165);
    makeField(rzfldsts2, "rzfldsts2", QStringLiteral("User guide"), 114);
    rzfldsts3->setCursor(Qt::PointingHandCursor);
    rzfldsts2->setCursor(Qt::PointingHandCursor);

    connect(rzfldsts3, &StatusField::clicked, this, &TForm1::rzfldsts3Click);
    connect(rzfldsts3, &StatusField::hovered, this, [this] {
        rzfldsts3->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    });
    connect(rzfldsts3, &StatusField::left, this, [this] {
        rzfldsts3->setStyleSheet(QStringLiteral("color: black; font-weight: bold;"));
    });
    connect(rzfldsts2, &StatusField::clicked, this, &TForm1::rzfldsts2Click);
    connect(rzfldsts2, &StatusField::hovered, this, [this] {
        rzfldsts2->setStyleSheet(
            QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    });
    connect(rzfldsts2, &StatusField::left, this, [this] {
        rzfldsts2->setStyleSheet(QStringLiteral("color: black; font-weight: bold;"));
    });
}

// Only the splitter's resizes are acted on. Every event still goes on to the base class, so
// nothing is filtered out.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rzspltr1 && event->type() == QEvent::Resize) {
        rzspltr1Resize();
    }
    return QMainWindow::eventFilter(watched, event);
}

// The two sizes always add up to the height. lround rounds the upper share, e.g. 601 × 0.35 =
// 210.35 gives 210 above and 391 below.
void TForm1::rzspltr1Resize() {
    const int height = rzspltr1->height();
    const int upper = static_cast<int>(std::lround(height * upperPaneShare));
    rzspltr1->setSizes({upper, height - upper});
}

// --- registry -------------------------------------------------------------------------------

bool TForm1::materialNameExists(const QString& name) const {
    // An exact, case-sensitive comparison of the UTF-8 names, made by a linear scan of the
    // registry.
    const std::string wanted = name.toStdString();
    for (const Entry& entry : registry) {
        if (entry.material->name == wanted) {
            return true;
        }
    }
    return false;
}

// Adds to the registry only. The caller adds the list row afterwards with addCheckListEntry, which
// then finds this entry at the row's position.
void TForm1::appendMaterial(std::unique_ptr<UniaxialMaterial> material, const ModelEntry* model,
                            ParameterValues values) {
    Entry entry;
    entry.material = std::move(material);
    entry.model = model;
    entry.values = std::move(values);
    // nextMaterialId only grows in this file, so no id is handed out twice. An id therefore stays
    // a valid key in plottedIds while entries before it are removed.
    entry.id = nextMaterialId++;
    registry.push_back(std::move(entry));
    markModified();
}

void TForm1::addCheckListEntry(const QString& name) {
    // The entry mirrors the registry entry at its position when that is the material named.
    const auto index = static_cast<std::size_t>(lst1->count());
    // index is the row the new item will take. If the registry entry at that position has another
    // name, or there is none, the item is described without an entry.
    const RegisteredMaterial* material =
        index < registry.size() && registry[index].material->name == name.toStdString()
            ? &registry[index]
            : nullptr;
    // Blocked so that building the item and setting its check state do not emit itemChanged, whose
    // handler would mark the session modified.
    const QSignalBlocker quiet(lst1);
    auto* item = new QListWidgetItem(lst1);
    describeMaterialItem(item, name, material);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    updateMaterialActions();
}

// at() throws std::out_of_range for an index outside the registry.
const RegisteredMaterial& TForm1::registeredMaterial(int index) const {
    return registry.at(static_cast<std::size_t>(index));
}

void TForm1::clearAllMaterials() {
    const bool hadMaterials = !registry.empty() || lst1->count() > 0;
    // Emptied before the registry, because it holds pointers to the registry's materials.
    selectedMaterials.clear();
    registry.clear();
    lst1->clear();
    if (manager != nullptr) {
        // manager is null until the constructor creates it.
        manager->reloadList();
    }
    clearLoopChart();
    updateMaterialActions();
    // Clearing an already empty list leaves the session unmodified.
    if (hadMaterials) {
        markModified();
    }
}

// An index outside the registry or a null material leaves everything as it was. Otherwise the
// entry keeps its id and its list row, so a plotted loop of the old material is found and
// recomputed with the new one.
void TForm1::replaceMaterial(int index, RegisteredMaterial replacement) {
    if (index < 0 || static_cast<std::size_t>(index) >= registry.size() ||
        replacement.material == nullptr) {
        return;
    }
    Entry& entry = registry[static_cast<std::size_t>(index)];
    // Done before the assignment below destroys the old material, so selectedMaterials never
    // points to it.
    std::replace(selectedMaterials.begin(), selectedMaterials.end(), entry.material.get(),
                 replacement.material.get());
    entry.material = std::move(replacement.material);
    entry.model = replacement.model;
    entry.values = std::move(replacement.values);
    if (index < lst1->count()) {
        const QSignalBlocker quiet(lst1);
        describeMaterialItem(lst1->item(index), QString::fromStdString(entry.material->name),
                             &entry);
    }
    manager->materialReplaced(index);
    recomputeLoopOf(entry.id);
    markModified();
}

// An index outside the registry does nothing. The removed material's plotted loop is dropped from
// a copy of the result: with plottedIds {4, 7, 9}, removing id 7 leaves ids {4, 9} and loops 0 and
// 2. Removing the last loop clears the chart.
void TForm1::removeMaterial(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= registry.size()) {
        return;
    }
    const auto at = registry.begin() + index;
    // Read before erase, which invalidates at.
    const int id = at->id;
    std::erase(selectedMaterials, at->material.get());
    registry.erase(at);
    if (index < lst1->count()) {
        // takeItem hands the item over, so it is deleted here.
        delete lst1->takeItem(index);
    }
    manager->materialRemoved(index);
    if (const int loop = plottedLoopOf(id); loop >= 0) {
        // A copy is edited because plotted points to a const result that curve values may share.
        auto next = std::make_shared<LoopResult>(*plotted);
        next->loops.erase(next->loops.begin() + loop);
        std::vector<int> ids = plottedIds;
        ids.erase(ids.begin() + loop);
        if (next->loops.empty()) {
            clearLoopChart();
        } else {
            redrawLoops(std::move(next), std::move(ids));
        }
    }
    updateMaterialActions();
    markModified();
}

// currentRow() is −1 when no row is current.
void TForm1::EditMaterial1Click() {
    editMaterial(*this, lst1->currentRow(), this);
}

void TForm1::DuplicateMaterial1Click() {
    duplicateMaterial(*this, lst1->currentRow(), manager->lst1, this);
}

void TForm1::RemoveMaterial1Click() {
    removeMaterialAsked(*this, lst1->currentRow(), this);
}

// Edit and Duplicate need an entry defined from the catalogue, that is, one with a model; Remove
// takes any registered row. Calibrate… needs canCalibrate plus at least one catalogue entry. Its
// tooltip gives the first missing condition, with the record's condition checked before the
// catalogue's.
void TForm1::updateMaterialActions() {
    // Returns until buildMenus has made the actions.
    if (actEditMaterial == nullptr) {
        return;
    }
    const int row = lst1->currentRow();
    const bool registered = row >= 0 && static_cast<std::size_t>(row) < registry.size();
    const bool fromCatalogue =
        registered && registry[static_cast<std::size_t>(row)].model != nullptr;
    actEditMaterial->setEnabled(fromCatalogue);
    actDuplicateMaterial->setEnabled(fromCatalogue);
    actRemoveMaterial->setEnabled(registered);
    // Calibrate… acts on the current material, or on the first checked one of the catalogue.
    QString whyNot;
    const bool canFit = canCalibrate(&whyNot);
    const bool anyFromCatalogue = std::any_of(registry.begin(), registry.end(),
                                              [](const Entry& e) { return e.model != nullptr; });
    if (canFit && !anyFromCatalogue) {
        whyNot = QStringLiteral("Define a material from the Material Manager first.");
    }
    actCalibrate->setEnabled(canFit && anyFromCatalogue);
    actCalibrate->setToolTip(
        actCalibrate->isEnabled()
            ? QStringLiteral("Fits parameters of a material to the test record.")
            : whyNot);
}

// The loop chart emptied: the counts and the result go with it, so nothing can reach a loop
// that is no longer drawn.
void TForm1::clearLoopChart() {
    cht1->clearSeries();
    // An empty result rather than null, so code that reads plotted->loopCount() needs no null
    // check.
    plotted = std::make_shared<const LoopResult>();
    plottedIds.clear();
    loopCountValue = 0;
    pointCountValue = 0;
    cht1->replot();
    updateComparison();
}

// plottedIds runs parallel to plotted->loops and to cht1's plottables, so the position found
// indexes all three. The result is −1 when the material has no loop drawn.
int TForm1::plottedLoopOf(int id) const {
    const auto found = std::find(plottedIds.begin(), plottedIds.end(), id);
    return found == plottedIds.end() ? -1 : static_cast<int>(found - plottedIds.begin());
}

void TForm1::recomputeLoopOf(int id) {
    // Only the loop of the material with this id is recomputed. Nothing happens when it has no
    // loop drawn or no longer has a registry entry.
    const int loop = plottedLoopOf(id);
    if (loop < 0) {
        return;
    }
    const auto entry =
        std::find_if(registry.begin(), registry.end(), [id](const Entry& e) { return e.id == id; });
    if (entry == registry.end()) {
        return;
    }
    // The same strains the other loops were computed over, whatever was imported since.
    auto next = std::make_shared<LoopResult>(*plotted);
    Loop& target = next->loops[static_cast<std::size_t>(loop)];
    DispHistory strains;
    strains.values = next->strainsOf(target);
    LoopResult one = computeLoops({entry->material.get()}, {&strains});
    // computeLoops was given a single history, so the new loop's history index refers to that
    // call; the old index into next->strains is put back.
    const std::size_t history = target.history;
    target = std::move(one.loops.front());
    target.history = history;
    // The same ids in the same order, so redrawLoops keeps each loop's colour, visibility and the
    // axis ranges.
    redrawLoops(std::move(next), plottedIds);
    // Only the recomputed loop is reported.
    warnAboutNonFiniteStresses({loop});
}

// ids must name the loops of result in order. Colours and visibility are read from the chart
// through the old plottedIds before plotted and plottedIds are replaced. A loop that was not drawn
// before gets no colour yet and is shown.
void TForm1::redrawLoops(std::shared_ptr<const LoopResult> result, std::vector<int> ids) {
    // The view as the user left it: ranges, and each remaining loop's colour and visibility.
    const QCPRange xRange = cht1->xAxis->range();
    const QCPRange yRange = cht1->yAxis->range();
    std::vector<QColor> colors;
    std::vector<bool> visible;
    for (const int id : ids) {
        const int before = plottedLoopOf(id);
        const QCPAbstractPlottable* curve = before >= 0 ? cht1->plottable(before) : nullptr;
        colors.push_back(curve != nullptr ? curve->pen().color() : QColor());
        visible.push_back(curve == nullptr || curve->visible());
    }
    // A loop new to the chart takes the first colour of the palette no other loop has.
    for (std::size_t p = 0; p < colors.size(); ++p) {
        if (colors[p].isValid()) {
            continue;
        }
        // Loops that were already drawn keep their colour; only loops without one go through this
        // search, which covers the palette's first 64 colours.
        colors[p] = LoopLabChart::paletteColor(p);
        for (std::size_t k = 0; k < 64; ++k) {
            const QColor candidate = LoopLabChart::paletteColor(k);
            if (std::find(colors.begin(), colors.end(), candidate) == colors.end()) {
                colors[p] = candidate;
                break;
            }
        }
    }
    // After the new loops are drawn, the visibility and the saved axis ranges are put back, so a
    // redraw neither shows hidden loops nor changes the zoom.
    plotted = std::move(result);
    plottedIds = std::move(ids);
    cht1->showLoops(plotted, colors);
    for (std::size_t p = 0; p < visible.size(); ++p) {
        cht1->plottable(static_cast<int>(p))->setVisible(visible[p]);
    }
    cht1->xAxis->setRange(xRange);
    cht1->yAxis->setRange(yRange);
    cht1->matchMarkersToLoops();
    loopCountValue = plotted->loopCount();
    pointCountValue = plotted->pointCount();
    // The animation's step range follows the new point count, and showStep puts the start markers
    // back on the current step.
    if (animation) {
        animation->setStepRange(pointCountValue);
    }
    showStep();
    updateComparison();
}

// Each change emits itemChanged, so the session is marked modified.
void TForm1::SelectAll1Click() {
    for (int i = 0; i < lst1->count(); ++i) {
        lst1->item(i)->setCheckState(Qt::Checked);
    }
}

void TForm1::InvertSelection1Click() {
    for (int i = 0; i < lst1->count(); ++i) {
        QListWidgetItem* item = lst1->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// --- import ---------------------------------------------------------------------------------

void TForm1::btn1Click() {
    importHistory(QString());
}

// The first data line is asked for before the file, for dropped files too. An answer that
// parseFirstLine rejects ends the import before any file is read. In every outcome of the read,
// the history is replaced by whatever was read, which can be nothing, and the source and first
// line are recorded.
void TForm1::importHistory(const QString& givenPath) {
    const QString answer =
        modalSeam().inputBox(this, QStringLiteral("First Line of Data"),
                             QStringLiteral("First Line: "), QString::asprintf("%i", 1));
    const FirstLineResult firstLine = parseFirstLine(answer.toStdString());
    if (!firstLine.ok()) {
        modalSeam().warning(this, fromUtf8(firstLine.error));
        return;
    }
    QString path = givenPath;
    if (path.isEmpty()) {
        dlgOpen1.initialFolder = startFolder(FileKind::History);
        path = modalSeam().openFile(this, dlgOpen1.initialFolder, dlgOpen1.filter);
    }
    if (path.isEmpty()) {
        return;
    }
    // The folder is remembered even if reading then fails.
    rememberFolder(FileKind::History, path);
    dlgOpen1.initialFolder = startFolder(FileKind::History);
    HistoryReadResult read =
        readHistoryFile(path.toStdString(), firstLine.firstLine, systemDecimalSeparator());
    historySource = path;
    historyFirstLine = firstLine.firstLine;
    if (read.complete()) {
        installHistory(std::move(read.values));
    } else if (read.openFailed) {
        // The file could not be opened, so the message is shown alone, with no line to point at.
        installHistory(std::move(read.values), fromUtf8(read.error));
    } else {
        // The message of the line that stopped the reading, then where that was.
        const QString detail = stopDetail(firstLine.firstLine, read.values.size());
        installHistory(std::move(read.values), fromUtf8(read.error), detail);
    }
}

// The previous history and its chart line are cleared before the new values go in. Plotted loops
// are left as they are; updateRecordState then works out again whether the history equals the test
// record's strains.
void TForm1::installHistory(std::vector<double> values, const QString& warning,
                            const QString& detail) {
    DispHistory& history = *histories.front();
    history.values.clear();
    cht2->clearHistory();
    history.values = std::move(values);
    if (!warning.isEmpty()) {
        if (detail.isEmpty()) {
            modalSeam().warning(this, warning);
        } else {
            modalSeam().warningWithDetail(this, warning, detail);
        }
    }
    cht2->showHistory(history.values);
    markModified();
    updateRecordState();
}

void TForm1::GenerateHistory1Click() {
    dlgOpen1.initialFolder = startFolder(FileKind::History);
    HistoryGeneratorDialog dialog(dlgOpen1.initialFolder, this);
    if (modalSeam().execDialog(&dialog) == QDialog::Accepted) {
        historySource = QStringLiteral("generated");
        historyFirstLine = 1;
        installHistory(dialog.takeHistory());
    }
}

// --- drag and drop --------------------------------------------------------------------------

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag that carries URLs is accepted here; dropEvent then checks that it is one local
    // file.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls()) {
        return;
    }
    const QList<QUrl> urls = event->mimeData()->urls();
    QString path;
    // Anything other than a single local regular file leaves path empty, which leads to
    // dropOneFileMessage.
    if (urls.size() == 1 && urls.front().isLocalFile()) {
        path = urls.front().toLocalFile();
        if (!QFileInfo(path).isFile()) {
            path.clear();
        }
    }
    event->acceptProposedAction();
    // The import asks questions; the drop itself ends first, so the program the file came from
    // is not held waiting for them.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            // Runs from the event loop after dropEvent has returned; path was captured by value.
            if (path.isEmpty()) {
                modalSeam().warning(this, QString::fromUtf8(dropOneFileMessage));
            } else {
                importHistory(path);
            }
        },
        Qt::QueuedConnection);
}

// --- plot -----------------------------------------------------------------------------------

void TForm1::rebuildSelection() {
    // Stops at the shorter of the list and the registry, so a row without an entry is never read.
    // The selection follows list order.
    selectedMaterials.clear();
    const int entries = std::min(lst1->count(), static_cast<int>(registry.size()));
    for (int i = 0; i < entries; ++i) {
        if (lst1->item(i)->checkState() == Qt::Checked) {
            selectedMaterials.push_back(registry[static_cast<std::size_t>(i)].material.get());
        }
    }
}

LoopResult TForm1::computeWithProgress() {
    // Loops are computed for selectedMaterials over every history in histories.
    std::vector<const DispHistory*> all;
    for (const auto& h : histories) {
        all.push_back(h.get());
    }
    // Long runs show their progress and keep the window painted; short ones show nothing.
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProgressDialog> progress;
    LoopOptions options;
    // The dialog appears only after 500 ms, and not on a report that the work is done. Its range
    // is per mille, so 250 of 1000 done sets 250, and max(total, 1) keeps a zero total from
    // dividing by zero. processEvents skips user input, so clicks wait while painting goes on. The
    // dialog has no cancel button and is destroyed with the unique_ptr when computeLoops returns.
    options.progress = [&](std::size_t done, std::size_t total) {
        if (!progress && clock.elapsed() > 500 && done < total) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Computing the loops…"),
                                                         QString(), 0, 1000, this);
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
        }
        if (progress) {
            progress->setValue(static_cast<int>(1000.0 * done / std::max<std::size_t>(total, 1)));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    return computeLoops(selectedMaterials, all, options);
}

void TForm1::btn3Click() {
    // Cleared first, so an empty history leaves an empty loop chart.
    clearLoopChart();
    if (history().values.empty()) {
        return;
    }
    rebuildSelection();
    plotted = std::make_shared<const LoopResult>(computeWithProgress());
    plottedIds.clear();
    // Ids follow the order of selectedMaterials, matched by pointer in the registry.
    for (const UniaxialMaterial* material : selectedMaterials) {
        for (const Entry& entry : registry) {
            if (entry.material.get() == material) {
                plottedIds.push_back(entry.id);
            }
        }
    }
    // A new plot starts the animation from the first step.
    animationStepValue = 0;
    drawLoops();
    // An empty list means every loop is checked.
    warnAboutNonFiniteStresses();
}

void TForm1::drawLoops() {
    // Drawn without a colour list, unlike redrawLoops, which passes the earlier colours.
    cht1->showLoops(plotted);
    loopCountValue = plotted->loopCount();
    pointCountValue = plotted->pointCount();
    if (animation) {
        animation->setStepRange(pointCountValue);
    }
    updateComparison();
}

// A negative firstNonFiniteStep means the loop has no non-finite stress. Steps are shown counting
// from 1, so index 0 reads "from step 1". Every affected loop goes into one message.
void TForm1::warnAboutNonFiniteStresses(const std::vector<int>& loops) {
    QStringList lines;
    for (int p = 0; p < plotted->loopCount(); ++p) {
        const Loop& loop = plotted->loops[static_cast<std::size_t>(p)];
        const bool asked = loops.empty() || std::find(loops.begin(), loops.end(), p) != loops.end();
        if (!asked || loop.firstNonFiniteStep < 0) {
            continue;
        }
        QString line = QStringLiteral("%1: from step %2")
                           .arg(fromUtf8(loop.name))
                           .arg(loop.firstNonFiniteStep + 1);
        if (loop.nonFiniteStateOnly) {
            line += QStringLiteral(" (the model's state overflowed; its later stresses may read "
                                   "finite but no longer mean anything)");
        }
        lines << line;
    }
    if (!lines.isEmpty()) {
        modalSeam().warning(
            this,
            QStringLiteral("Some stresses are not finite numbers (NaN or infinite). The chart "
                           "leaves them out; Save Loops writes them as NaN, Inf or -Inf.\n\n") +
                lines.join('\n'));
    }
}

// A legend check box may have hidden or shown a loop; its start marker follows.
void TForm1::cht1Click() {
    cht1->matchMarkersToLoops();
}

// --- export ---------------------------------------------------------------------------------

void TForm1::btn4Click() {
    // The chosen path passes through csvFileName before writing; an empty error string means the
    // file was written.
    dlgSave1.initialFolder = startFolder(FileKind::Loops);
    const QString chosen =
        modalSeam().saveFile(this, dlgSave1.initialFolder, dlgSave1.fileName, dlgSave1.filter);
    if (chosen.isEmpty()) {
        return;
    }
    rememberFolder(FileKind::Loops, chosen);
    const std::string path = csvFileName(chosen.toStdString());
    const std::string error =
        writeLoopCsvFile(path, *plotted, loopColumns(*plotted), systemDecimalSeparator());
    if (!error.empty()) {
        modalSeam().error(this, fromUtf8(error));
        return;
    }
    modalSeam().information(this, QStringLiteral("Export Done!"));
}

// The Save Loops table with tabs and without a separator at the ends of lines, ready to paste
// into a spreadsheet. A table too large for the clipboard is not built: Save Loops is offered.
void TForm1::CopyLoops1Click() {
    // Builds the whole table in memory before it reaches the clipboard.
    const std::vector<LoopColumn> columns = loopColumns(*plotted);
    // Every field takes at least two characters: too large already by that count?
    const std::size_t fields =
        (columns.size() + 1) * (static_cast<std::size_t>(pointCountValue) + 1);
    ClipboardText clipboard(copyLimit);
    // A cheap bound comes first: 3 columns and 999 points make 4 × 1000 fields, at least 8000
    // bytes, so a smaller limit skips writing altogether.
    if (fields * 2 <= copyLimit) {
        LoopTableWriter::write(
            *plotted, columns, systemDecimalSeparator(), '\t',
            [&clipboard](std::string_view piece) { return clipboard.append(piece); });
    } else {
        clipboard.tooLarge = true;
    }
    if (clipboard.tooLarge) {
        // The partial text is dropped before the question is asked.
        clipboard.text = std::string();
        // Shown in whole megabytes from 1 MiB up, e.g. a limit of 4194304 reads "4 MB"; below that
        // it is shown in bytes.
        const QString size = copyLimit >= 1024 * 1024
                                 ? QStringLiteral("%1 MB").arg(copyLimit / (1024 * 1024))
                                 : QStringLiteral("%1 bytes").arg(copyLimit);
        const QString question = QStringLiteral("The loop table is larger than %1, too large "
                                                "for the clipboard. Save Loops to a file instead?")
                                     .arg(size);
        if (modalSeam().question(this, question)) {
            // Yes goes through the full Save Loops flow, file picker included.
            btn4Click();
        }
        return;
    }
    // Reached only when the whole table fit.
    QGuiApplication::clipboard()->setText(QString::fromStdString(clipboard.text));
}

void TForm1::SaveChartImage1Click() {
    saveChartImage(cht1, QStringLiteral("Loops.png"));
}
void TForm1::SaveChartImage2Click() {
    saveChartImage(cht2, QStringLiteral("History.png"));
}

// The file first (its extension picks PNG or PDF; none or another one gives a PNG), then the
// size, which starts at the chart's size on screen.
void TForm1::saveChartImage(LoopLabChart* chart, const QString& fileName) {
    // The folder is remembered once a file is picked, even if the size dialog is then cancelled.
    // The suffix check ignores case, so "Loops.PDF" stays a PDF, while "Loops.jpg" becomes
    // "Loops.jpg.png".
    dlgSaveImage.initialFolder = startFolder(FileKind::ChartImage);
    QString path =
        modalSeam().saveFile(this, dlgSaveImage.initialFolder, fileName, dlgSaveImage.filter);
    if (path.isEmpty()) {
        return;
    }
    rememberFolder(FileKind::ChartImage, path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf")) {
        path += QStringLiteral(".png");
    }
    ChartImageSizeDialog size(chart->size(), this);
    if (modalSeam().execDialog(&size) != QDialog::Accepted) {
        return;
    }
    const QString error =
        chart->saveImage(path, size.imageSize().width(), size.imageSize().height());
    if (!error.isEmpty()) {
        modalSeam().error(this, error);
    }
}

// --- read-out -------------------------------------------------------------------------------

QString TForm1::loopReadoutText(const QPoint& pixel) {
    // Only a point within readoutRadius pixels counts; with none, the read-out is empty. Steps are
    // shown counting from 1.
    const LoopLabChart::NearestPoint nearest =
        cht1->nearestLoopPoint(pixel, LoopLabChart::readoutRadius);
    if (nearest.curve == nullptr) {
        return {};
    }
    // One arg() call: a material name holding "%2" stays as it is.
    return QStringLiteral("%1\nStep: %2\nStrain: %3\nStress: %4")
        .arg(nearest.curve->name(), QString::number(nearest.index + 1),
             numberText(nearest.curve->strainAt(nearest.index)),
             numberText(nearest.curve->stressAt(nearest.index)));
}

QString TForm1::historyReadoutText(const QPoint& pixel) const {
    // Works like loopReadoutText for the history line, whose value at each step is that step's
    // strain.
    const QCPGraph* line = cht2->historyLine();
    const int index = cht2->nearestGraphPoint(line, pixel, LoopLabChart::readoutRadius);
    if (index < 0) {
        return {};
    }
    const auto point = line->data()->at(index);
    return QStringLiteral("Step: %1\nStrain: %2")
        .arg(QString::number(index + 1), numberText(point->value));
}

// --- animation ------------------------------------------------------------------------------

void TForm1::btn6Click() {
    // The animation window is made once and then reused. Its step range is refreshed on every
    // showing, since the point count may have changed since.
    if (!animation) {
        animation = new TForm17(this, this);
        animation->setKeepVisible(cht1);
    }
    animation->setStepRange(pointCountValue);
    animation->show();
    animation->raise();
}

void TForm1::animationWindowDestroyed() {
    // Clears the pointer that btn6Click, drawLoops, redrawLoops and the destructor test before
    // using the window.
    animation = nullptr;
}

void TForm1::showStep() {
    // There is nothing to move without loops. A step outside 0 to pointCount − 1 goes back to 0,
    // so with 500 points, step 500 becomes 0.
    if (loopCountValue <= 0) {
        return;
    }
    if (animationStepValue >= pointCountValue || animationStepValue < 0) {
        animationStepValue = 0;
    }
    const auto step = static_cast<std::size_t>(animationStepValue);
    // The same step index places the loop start markers and the history marker.
    cht1->moveStartMarkers(step);
    cht2->moveHistoryMarker(step);
}

// --- menus and links ------------------------------------------------------------------------

void TForm1::btn2Click() {
    // The manager is the one window made in the constructor, shown again and brought forward.
    manager->show();
    manager->raise();
}

void TForm1::btn5Click() {
    // close() goes through closeEvent, which may keep the window open.
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // When maybeSave returns false the window stays open; the geometry is saved only when the
    // window actually closes.
    if (!sessions->maybeSave()) {
        event->ignore();
        return;
    }
    settingsStore().setValue(geometryKey, saveGeometry());
    event->accept();
}

void TForm1::About2Click() {
    TAboutBox about(this);
    modalSeam().execDialog(&about);
}

void TForm1::Howtouse1Click() {
    showGuide();
}
void TForm1::rzfldsts2Click() {
    showGuide();
}
void TForm1::rzfldsts3Click() {
    showGuide();
}

void TForm1::showGuide() {
    openUserGuide(this);
}

void TForm1::MenuItem1Click() {
    // Vertical is the loop chart's left (force/stress) axis, and Horizontal is its bottom
    // (deformation/strain) axis.
    invert(cht1, Qt::Vertical, true);
}
void TForm1::MenuItem2Click() {
    invert(cht1, Qt::Horizontal, true);
}
void TForm1::InvertBothAxis1Click() {
    invert(cht1, Qt::Horizontal | Qt::Vertical, true);
}
void TForm1::ResetDefault1Click() {
    // Reset sets both axes back to not reversed.
    invert(cht1, Qt::Horizontal | Qt::Vertical, false);
}
void TForm1::MenuItem3Click() {
    invert(cht2, Qt::Vertical, true);
}
void TForm1::MenuItem6Click() {
    // Reset on the history chart touches only its left axis, the only one its menu inverts.
    invert(cht2, Qt::Vertical, false);
}

// The invert items set a state; only a real change makes the session differ from its file.
void TForm1::invert(LoopLabChart* chart, Qt::Orientations axes, bool inverted) {
    // Worked out before invertAxes, after which the states always match. Inverting a left axis
    // that is already reversed changes nothing and does not mark the session.
    const bool changed =
        (axes.testFlag(Qt::Horizontal) && chart->xAxis->rangeReversed() != inverted) ||
        (axes.testFlag(Qt::Vertical) && chart->yAxis->rangeReversed() != inverted);
    chart->invertAxes(axes, inverted);
    if (changed) {
        markModified();
    }
}

// --- sessions -------------------------------------------------------------------------------

void TForm1::markModified() {
    setSessionModified(true);
}

void TForm1::setSessionModified(bool modified) {
    // setWindowModified drives the "[*]" mark in the title.
    sessionModified = modified;
    setWindowModified(modified);
}

void TForm1::setSessionFileName(const QString& path) {
    sessionFileName = path;
    updateTitle();
}

// A session file named beam gives "beam[*] — " followed by baseTitle.
void TForm1::updateTitle() {
    // "[*]" shows the unsaved-changes mark.
    setWindowTitle(sessionFileName.isEmpty() ? baseTitle + QStringLiteral("[*]")
                                             : QFileInfo(sessionFileName).fileName() +
                                                   QStringLiteral("[*] — ") + baseTitle);
    // Applied again after the title changes, so the mark matches sessionModified.
    setWindowModified(sessionModified);
}

// Every material must come from the catalogue; otherwise an empty Session is returned and *error
// names the first one that does not. Check states are read from the list rows, and error is
// cleared on success.
Session TForm1::currentSession(QString* error) const {
    Session session;
    for (std::size_t i = 0; i < registry.size(); ++i) {
        const Entry& entry = registry[i];
        if (entry.model == nullptr) {
            if (error != nullptr) {
                *error = QStringLiteral("\"%1\" was not defined from the catalogue and cannot be "
                                        "kept in a session.")
                             .arg(QString::fromStdString(entry.material->name));
            }
            return {};
        }
        const bool checked = static_cast<int>(i) < lst1->count() &&
                             lst1->item(static_cast<int>(i))->checkState() == Qt::Checked;
        session.materials.push_back(
            {std::string(entry.model->className), entry.material->name, checked, entry.values});
    }
    const DispHistory& h = history();
    // A history is kept when it has values or a source, so an import that read nothing still
    // records its file and first line.
    if (!h.values.empty() || !historySource.isEmpty()) {
        session.history = SessionHistory{historySource.toStdString(), historyFirstLine, h.values};
    }
    session.loopsView = {cht1->xAxis->rangeReversed(), cht1->yAxis->rangeReversed()};
    session.historyView = {cht2->xAxis->rangeReversed(), cht2->yAxis->rangeReversed()};
    if (testRecordData) {
        session.testRecord = *testRecordData;
    }
    if (error != nullptr) {
        error->clear();
    }
    return session;
}

// Returns an empty string on success. On failure it returns a message such as "materials[2]
// (Steel): unknown material type" and leaves the window untouched.
QString TForm1::applySession(const Session& session) {
    // Every material first: a session either opens whole or not at all.
    std::vector<Entry> built;
    // Materials are built with fresh ids, and the ids in use before the session are not kept.
    for (std::size_t i = 0; i < session.materials.size(); ++i) {
        const SessionMaterial& m = session.materials[i];
        const ModelEntry* model = findModel(m.type);
        BuildOutcome outcome =
            model != nullptr ? buildMaterial(*model, m.parameters) : BuildOutcome{};
        if (!outcome.built()) {
            return QStringLiteral("materials[%1] (%2): %3")
                .arg(i)
                .arg(QString::fromStdString(m.name), model == nullptr
                                                         ? QStringLiteral("unknown material type")
                                                         : QString::fromStdString(outcome.message));
        }
        Entry entry;
        entry.material = std::move(outcome.material);
        // The session's name replaces whatever name the build gave.
        entry.material->name = m.name;
        entry.model = model;
        entry.values = std::move(outcome.values);
        entry.id = nextMaterialId++;
        built.push_back(std::move(entry));
    }

    // The chart and the selection go before the registry is replaced, since the selection points
    // at the old materials and the loops belong to them.
    clearLoopChart();
    selectedMaterials.clear();
    registry = std::move(built);
    {
        // Items are filled with signals blocked, so restoring the check states does not mark the
        // session.
        const QSignalBlocker quiet(lst1);
        lst1->clear();
        for (std::size_t i = 0; i < registry.size(); ++i) {
            auto* item = new QListWidgetItem(lst1);
            describeMaterialItem(item, QString::fromStdString(registry[i].material->name),
                                 &registry[i]);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(session.materials[i].checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    manager->reloadList();
    updateMaterialActions();

    // The test record is set before the history, so the last updateRecordState, run by
    // installHistory, compares the restored history with the restored record.
    setTestRecord(session.testRecord
                      ? std::make_shared<const SessionTestRecord>(*session.testRecord)
                      : nullptr);
    historySource = session.history ? QString::fromStdString(session.history->source) : QString();
    historyFirstLine = session.history ? session.history->firstLine : 1;
    installHistory(session.history ? session.history->values : std::vector<double>());

    // invertAxes is called directly rather than invert(), which would mark the session modified.
    cht1->invertAxes(Qt::Horizontal, session.loopsView.x);
    cht1->invertAxes(Qt::Vertical, session.loopsView.y);
    cht2->invertAxes(Qt::Horizontal, session.historyView.x);
    cht2->invertAxes(Qt::Vertical, session.historyView.y);
    // Comes last, because installHistory marks the session modified along the way.
    setSessionModified(false);
    return {};
}

// --- test records ---------------------------------------------------------------------------

QString TForm1::testRecordTitle() const {
    // Gives "Test: " with the record's file name, or "Test" when there is no record or its source
    // has no file name.
    const QString file = testRecordData
                             ? QFileInfo(QString::fromStdString(testRecordData->source)).fileName()
                             : QString();
    return file.isEmpty() ? QStringLiteral("Test") : QStringLiteral("Test: ") + file;
}

void TForm1::ImportTestRecord1Click() {
    importTestRecord(QString());
}

// A path given by the caller is used as is, and its folder is not remembered. The file is read as
// bytes and parsed by TestRecordDialog; nothing changes unless the dialog is accepted and
// canImport() holds.
void TForm1::importTestRecord(const QString& givenPath) {
    QString path = givenPath;
    if (path.isEmpty()) {
        path = modalSeam().openFile(this, startFolder(FileKind::TestRecord), testRecordFilter);
        if (path.isEmpty()) {
            return;
        }
        rememberFolder(FileKind::TestRecord, path);
    }
    FileBytes file = readRegularFile(path.toStdString());
    if (!file.ok()) {
        modalSeam().warning(this, fromUtf8(file.error));
        return;
    }
    TestRecordDialog dialog(path, std::move(file.bytes), this);
    if (modalSeam().execDialog(&dialog) != QDialog::Accepted || !dialog.canImport()) {
        return;
    }
    const TestRecord read = dialog.record();
    auto record = std::make_shared<SessionTestRecord>();
    record->source = path.toStdString();
    record->strains = read.strains;
    record->stresses = read.stresses;
    // setTestRecord runs before the history is installed; installHistory's own updateRecordState
    // then sees both and sets historyFromRecord.
    setTestRecord(record);
    if (dialog.useAsHistory()) {
        // Exactly as Import: the history, its chart and what depends on it.
        historySource = path;
        // read.firstDataLine is recorded the same way as the first line of an imported history.
        historyFirstLine = read.firstDataLine;
        installHistory(record->strains);
    }
    markModified();
}

void TForm1::RemoveTestRecord1Click() {
    // Without a record nothing changes, and the session stays unmodified.
    if (!testRecordData) {
        return;
    }
    setTestRecord(nullptr);
    markModified();
}

void TForm1::setTestRecord(std::shared_ptr<const SessionTestRecord> record) {
    // The chart is given the record's shared pointer together with each of its vectors.
    testRecordData = std::move(record);
    if (testRecordData) {
        cht1->setTestRecord(testRecordTitle(),
                            LoopCurve::Values(testRecordData, &testRecordData->strains),
                            LoopCurve::Values(testRecordData, &testRecordData->stresses));
    } else {
        cht1->clearTestRecord();
    }
    // fullView and placeLegend run again because the set of curves changed. updateRecordState and
    // updateComparison follow, since both depend on the record.
    cht1->fullView();
    cht1->placeLegend();
    updateRecordState();
    updateComparison();
}

// A missing record is reported before a mismatched history. An empty reason means calibration may
// go ahead; whyNot may be null.
bool TForm1::canCalibrate(QString* whyNot) const {
    QString reason;
    if (!testRecordData) {
        reason = QStringLiteral("Import a test record first (File > Import Test Record…).");
    } else if (!historyFromRecord) {
        reason = QStringLiteral("The deformation history is not the test record's strains: "
                                "import the record with \"Use its strains as the deformation "
                                "history\".");
    }
    if (whyNot != nullptr) {
        *whyNot = reason;
    }
    return reason.isEmpty();
}

void TForm1::updateRecordState() {
    // An exact element-by-element comparison: any history with the same values counts, whatever
    // its source, but one value apart and it does not. An empty strain list never counts.
    historyFromRecord = testRecordData && !testRecordData->strains.empty() &&
                        history().values == testRecordData->strains;
    // The action may not exist yet while the constructor builds the window.
    if (actRemoveTestRecord != nullptr) {
        actRemoveTestRecord->setEnabled(testRecordData != nullptr);
    }
    updateMaterialActions();
    if (manager != nullptr) {
        QString whyNot;
        const bool available = canCalibrate(&whyNot);
        manager->setCalibrationAvailable(available, whyNot);
    }
}

// Each distinct history index is compared once, and every loop's strains must equal the record's
// strains exactly. No record, or no loops, gives false.
bool TForm1::loopsOnRecordStrains() const {
    if (!testRecordData || plotted->loopCount() == 0) {
        return false;
    }
    std::vector<std::size_t> checked;
    for (const Loop& loop : plotted->loops) {
        if (std::find(checked.begin(), checked.end(), loop.history) != checked.end()) {
            continue;
        }
        if (plotted->strainsOf(loop) != testRecordData->strains) {
            return false;
        }
        checked.push_back(loop.history);
    }
    return true;
}

void TForm1::updateComparison() {
    if (actLoopMetrics != nullptr) {
        // Loop Metrics needs loops or a record to measure.
        actLoopMetrics->setEnabled(plotted->loopCount() > 0 || testRecordData != nullptr);
    }
    if (comparison == nullptr) {
        return;
    }
    // The panel is shown only while there is a record, and then shows either a reason or one row
    // per loop.
    comparison->setVisible(testRecordData != nullptr);
    if (!testRecordData) {
        comparison->showReason(QString());
        return;
    }
    if (plotted->loopCount() == 0) {
        comparison->showReason(QStringLiteral("No loops are plotted: check the materials and "
                                              "press Plot Loops to compare them with the test "
                                              "record."));
        return;
    }
    if (!loopsOnRecordStrains()) {
        // The first loop's step count is shown, even though other loops may have been computed on
        // other histories.
        const std::size_t steps = plotted->strainsOf(plotted->loops.front()).size();
        comparison->showReason(
            QStringLiteral("Nothing to compare: the loops were computed on another deformation "
                           "history (%1 steps) than the test record's strains (%2 steps). Import "
                           "the record with \"Use its strains as the deformation history\" and "
                           "press Plot Loops.")
                .arg(steps)
                .arg(testRecordData->strains.size()));
        return;
    }
    std::vector<ComparisonRow> rows;
    std::vector<QColor> colors;
    for (int p = 0; p < plotted->loopCount(); ++p) {
        const Loop& loop = plotted->loops[static_cast<std::size_t>(p)];
        rows.push_back({loop.name, compareStresses(loop.stresses, testRecordData->stresses)});
        // Each row gets the colour of the loop drawn at the same index, or an invalid colour when
        // the chart has fewer plottables.
        colors.push_back(p < cht1->plottableCount() ? cht1->plottable(p)->pen().color() : QColor());
    }
    comparison->showRows(rows, colors);
}

// Appends a loop for the material with this id to a copy of the result, computed on the first
// loop's history. The only caller shown runs it after loopsOnRecordStrains, so the new loop
// compares with the others. It does nothing when the entry is gone or no loops are plotted.
void TForm1::appendLoopOf(int id) {
    const auto entry =
        std::find_if(registry.begin(), registry.end(), [id](const Entry& e) { return e.id == id; });
    if (entry == registry.end() || plotted->loopCount() == 0) {
        return;
    }
    auto next = std::make_shared<LoopResult>(*plotted);
    const std::size_t history = next->loops.front().history;
    DispHistory strains;
    // These are the strains the first loop was computed on. The single-history call counts its own
    // history as index 0, so the real index is put back below.
    strains.values = next->strains[history];
    LoopResult one = computeLoops({entry->material.get()}, {&strains});
    Loop loop = std::move(one.loops.front());
    loop.history = history;
    next->loops.push_back(std::move(loop));
    std::vector<int> ids = plottedIds;
    ids.push_back(id);
    redrawLoops(std::move(next), std::move(ids));
    // loopCount() is read after redrawLoops, so it names the new last loop.
    warnAboutNonFiniteStresses({plotted->loopCount() - 1});
}

// Builds one series per loop in its chart colour, falling back to the palette, and then the test
// record last with its flag set to true. Each curve value gets the shared result or record with
// its vector.
void TForm1::LoopMetrics1Click() {
    std::vector<MetricsSeries> series;
    for (int p = 0; p < plotted->loopCount(); ++p) {
        const Loop& loop = plotted->loops[static_cast<std::size_t>(p)];
        const QColor color = p < cht1->plottableCount() ? cht1->plottable(p)->pen().color()
                                                        : LoopLabChart::paletteColor(p);
        series.push_back({fromUtf8(loop.name), fromUtf8(loop.name), color,
                          LoopCurve::Values(plotted, &plotted->strainsOf(loop)),
                          LoopCurve::Values(plotted, &loop.stresses), false});
    }
    if (testRecordData) {
        series.push_back({QStringLiteral("TEST"), testRecordTitle(), LoopLabChart::testRecordColor,
                          LoopCurve::Values(testRecordData, &testRecordData->strains),
                          LoopCurve::Values(testRecordData, &testRecordData->stresses), true});
    }
    if (series.empty()) {
        modalSeam().information(this, QStringLiteral("There is nothing to measure: plot loops or "
                                                     "import a test record first."));
        return;
    }
    LoopMetricsWindow window(std::move(series), this);
    modalSeam().execDialog(&window);
}

void TForm1::Calibrate1Click() {
    const auto fromCatalogue = [this](int i) {
        return i >= 0 && static_cast<std::size_t>(i) < registry.size() &&
               registry[static_cast<std::size_t>(i)].model != nullptr;
    };
    // Uses the current row if it came from the catalogue; otherwise the first checked catalogue
    // row, and then any catalogue entry at all. With none, −1 lets calibrateMaterial warn. The
    // index < 0 test in each loop makes it stop at the first match.
    int index = lst1->currentRow();
    if (!fromCatalogue(index)) {
        index = -1;
        for (int i = 0; i < lst1->count() && index < 0; ++i) {
            if (lst1->item(i)->checkState() == Qt::Checked && fromCatalogue(i)) {
                index = i;
            }
        }
        for (int i = 0; i < static_cast<int>(registry.size()) && index < 0; ++i) {
            if (fromCatalogue(i)) {
                index = i;
            }
        }
    }
    calibrateMaterial(index, this);
}

void TForm1::calibrateMaterial(int index, QWidget* parent) {
    // parent is the manager when the manager asked, so the messages appear over it.
    QWidget* owner = parent != nullptr ? parent : this;
    QString whyNot;
    // Checked in this order: calibration possible, a registered index, then a catalogue model.
    if (!canCalibrate(&whyNot)) {
        modalSeam().warning(owner, whyNot);
        return;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= registry.size()) {
        modalSeam().warning(owner, QStringLiteral("Select the material to calibrate."));
        return;
    }
    const Entry& entry = registry[static_cast<std::size_t>(index)];
    const QString name = fromUtf8(entry.material->name);
    const ModelEntry* model = entry.model;
    if (model == nullptr) {
        modalSeam().warning(owner, QStringLiteral("\"%1\" was not defined from the catalogue and "
                                                  "cannot be calibrated.")
                                       .arg(name));
        return;
    }
    QString newName = name + QStringLiteral("-fit");
    // Finds the first free name: with "Steel-fit" and "Steel-fit-2" taken, the loop reaches
    // "Steel-fit-3".
    for (int n = 2; materialNameExists(newName); ++n) {
        newName = name + QStringLiteral("-fit-") + QString::number(n);
    }
    CalibrationDialog dialog(*model, name, newName, entry.values, testRecordData, owner);
    // Rejecting the dialog, or choosing nothing, leaves the materials as they are.
    if (modalSeam().execDialog(&dialog) != QDialog::Accepted ||
        dialog.choice() == CalibrationDialog::Choice::None) {
        return;
    }
    BuildOutcome built = buildMaterial(*model, dialog.fittedValues());
    if (!built.built()) {
        modalSeam().error(owner, fromUtf8(built.message));
        return;
    }
    // Replace keeps the material's name, id and list row, and replaceMaterial recomputes its
    // plotted loop.
    if (dialog.choice() == CalibrationDialog::Choice::Replace) {
        built.material->name = name.toStdString();
        replaceMaterial(
            index, RegisteredMaterial{std::move(built.material), model, std::move(built.values)});
        return;
    }
    // A new material, checked, with its loop beside the others when they compare with the
    // record.
    built.material->name = newName.toStdString();
    // appendMaterial runs before addCheckListEntry, so the new row finds its entry.
    appendMaterial(std::move(built.material), model, std::move(built.values));
    const int id = registry.back().id;
    addCheckListEntry(newName);
    manager->reloadList();
    // Checking is not signal-blocked, so itemChanged also marks the session; rebuildSelection then
    // adds the new material to selectedMaterials.
    lst1->item(lst1->count() - 1)->setCheckState(Qt::Checked);
    rebuildSelection();
    if (loopsOnRecordStrains()) {
        appendLoopOf(id);
    }
}

} // namespace looplab
