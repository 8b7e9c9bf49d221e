#pragma once

#include "analysis/Session.h"
#include "core/DispHistory.h"
#include "core/LoopComputation.h"
#include "core/UniaxialMaterial.h"
#include "ui/AnimationForm.h"
#include "ui/AnimationHost.h"
#include "ui/MaterialRegistryHost.h"
#include "ui/StatusField.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QGroupBox;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QStatusBar;

namespace looplab {

class ComparisonPanel;
class LoopLabChart;
class SessionActions;
class TForm2;

// The settings of one of the window's file dialogs.
struct FileDialogSettings {
    QString initialFolder;
    QString filter;
    QString fileName;
};

// The main window: owns the registry of materials, the one deformation history and the last
// plot; shows the history chart above the loop chart and starts every action. It knows when the
// registry, the history or the view changed since the session was last started, opened or
// saved, and asks before such changes are lost.
class TForm1 : public QMainWindow, public MaterialRegistryHost, public AnimationHost {
    Q_OBJECT

  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override; // FormDestroy

    // MaterialRegistryHost
    bool materialNameExists(const QString& name) const override;
    void appendMaterial(std::unique_ptr<UniaxialMaterial> material, const ModelEntry* model,
                        ParameterValues values) override;
    void addCheckListEntry(const QString& name) override;
    void clearAllMaterials() override;
    int materialCount() const override { return static_cast<int>(registry.size()); }
    const RegisteredMaterial& registeredMaterial(int index) const override;
    void replaceMaterial(int index, RegisteredMaterial replacement) override;
    void removeMaterial(int index) override;
    // A material built outside the catalogue: it can be plotted and saved as loops, but neither
    // edited nor kept in a session.
    void appendMaterial(std::unique_ptr<UniaxialMaterial> material) {
        appendMaterial(std::move(material), nullptr, {});
    }

    // AnimationHost
    int animationStep() const override { return animationStepValue; }
    void setAnimationStep(int step) override { animationStepValue = step; }
    void showStep() override;
    void animationWindowDestroyed() override;

    TForm2* materialManager() const { return manager; }
    TForm17* animationWindow() const { return animation; }
    // The result the loop chart shows; the export and the animation read it.
    const LoopResult& lastPlot() const { return *plotted; }
    int loopCount() const { return loopCountValue; }
    int pointCount() const { return pointCountValue; }
    const DispHistory& history() const { return *histories.front(); }
    // The test record shown under the loops, or nullptr; its values are scaled.
    const SessionTestRecord* testRecord() const { return testRecordData.get(); }
    // The folder of the program file.
    static QString programFolder();
    SessionActions* sessionActions() const { return sessions; }

    // --- sessions --------------------------------------------------------------------------------
    // The window as a session: every material with its checked state, the history, the view.
    // Empty error when it can be kept; a material built outside the catalogue cannot.
    Session currentSession(QString* error = nullptr) const;
    // Replaces the registry, the history and the view settings with the session's, then draws
    // the history (the loop chart is emptied; nothing is plotted). Either every material builds
    // and all of it is replaced, or nothing changes and the reason is returned.
    QString applySession(const Session& session);
    // Whether the registry, the history or the view changed since the last New, Open or Save
    // Session.
    bool isSessionModified() const { return sessionModified; }
    void setSessionModified(bool modified);
    // Shows the session's file name in the caption ("" for none).
    void setSessionFileName(const QString& path);

    // Above this much text Copy Loops offers Save Loops instead of building the text.
    static constexpr std::size_t copyLimitBytes = 50u * 1024u * 1024u;
    std::size_t copyLimit = copyLimitBytes;

    // Replaces the history as an import does: the old values, the history line and its start
    // marker go; the new values are drawn, after the warning (if any) has been shown.
    // A warning's detail, when given, is shown on a line of its own below it.
    void installHistory(std::vector<double> values, const QString& warning = QString(),
                        const QString& detail = QString());
    // The read-out tooltips: the nearest point of a visible loop (material, step, strain,
    // stress) or of the history (step, strain) within LoopLabChart::readoutRadius of a pixel
    // of cht1 or cht2; "" when none is that near.
    QString loopReadoutText(const QPoint& pixel);
    QString historyReadoutText(const QPoint& pixel) const;

    // --- test records ----------------------------------------------------------------------------
    // Shows a record under the loops (legend entry "Test: FILENAME") and in the comparison, in
    // place of the one shown; nullptr removes it. The history is left as it is.
    void setTestRecord(std::shared_ptr<const SessionTestRecord> record);
    // Whether the history is the record's strains, so that loops plotted now compare with it
    // and a material can be calibrated to it; the reason when not.
    bool canCalibrate(QString* whyNot = nullptr) const;
    // Import Test Record for a given file, as the menu item does after its open dialog.
    void importTestRecord(const QString& givenPath);
    // Opens the calibration dialog for a registered material; with its parent above the window
    // that asked (the manager is always on top).
    void calibrateMaterial(int index, QWidget* parent = nullptr);

    // Controls, named as the user guide and the tests know them.
    QPushButton* btn1 = nullptr; ///< "Import Deformation History"
    QPushButton* btn2 = nullptr; ///< "Material Manager"
    QPushButton* btn3 = nullptr; ///< "Plot Loops"
    QPushButton* btn4 = nullptr; ///< "Save Loops"
    QPushButton* btn5 = nullptr; ///< "Close"
    QPushButton* btn6 = nullptr; ///< "Animate"
    QGroupBox* grp1 = nullptr;   ///< "Deformation History"
    QGroupBox* grp2 = nullptr;   ///< "F-D Loops"
    QGroupBox* grp3 = nullptr;   ///< "Tested Materials"
    QListWidget* lst1 = nullptr; ///< the check list of defined materials
    QSplitter* rzspltr1 = nullptr;
    LoopLabChart* cht1 = nullptr; ///< loops
    LoopLabChart* cht2 = nullptr; ///< history
    QStatusBar* rzstsbr2 = nullptr;
    StatusField* rzfldsts1 = nullptr;
    StatusField* rzfldsts2 = nullptr;
    StatusField* rzfldsts3 = nullptr;
    QMenuBar* mm1 = nullptr;
    QMenu* pm1 = nullptr;                  ///< check list popup
    QMenu* pm2 = nullptr;                  ///< loop chart popup
    QMenu* pm3 = nullptr;                  ///< history chart popup
    QMenu* mnuTools = nullptr;             ///< "Tools"
    ComparisonPanel* comparison = nullptr; ///< under the loop chart while a record is loaded
    FileDialogSettings dlgOpen1;
    FileDialogSettings dlgSave1;
    FileDialogSettings dlgSaveImage; ///< chart images: PNG or PDF

    // Menu and keyboard actions.
    QAction* actImport = nullptr;                ///< File: Import Deformation History, Ctrl+O
    QAction* actGenerate = nullptr;              ///< File: Generate Deformation History…
    QAction* actSaveLoops = nullptr;             ///< File: Save Loops, Ctrl+S
    QAction* actSaveLoopChartImage = nullptr;    ///< File and pm2: Save Chart Image…
    QAction* actSaveHistoryChartImage = nullptr; ///< pm3: Save Chart Image…
    QAction* actCopyLoops = nullptr;             ///< pm2: Copy Loops, Ctrl+C
    QAction* actSelectAll = nullptr;             ///< pm1: Select All, Ctrl+A
    QAction* actPlotLoops = nullptr;             ///< F5
    QAction* actMaterialManager = nullptr;       ///< Ctrl+M
    QAction* actEditMaterial = nullptr;          ///< pm1: Edit…
    QAction* actDuplicateMaterial = nullptr;     ///< pm1: Duplicate…
    QAction* actRemoveMaterial = nullptr;        ///< pm1: Remove, Delete
    QAction* actImportTestRecord = nullptr;      ///< File: Import Test Record…
    QAction* actRemoveTestRecord = nullptr;      ///< File: Remove Test Record
    QAction* actLoopMetrics = nullptr;           ///< Tools and pm2: Loop Metrics…
    QAction* actCalibrate = nullptr;             ///< Tools and pm1: Calibrate…

  public slots:
    void btn1Click(); ///< Import Deformation History
    void btn2Click(); ///< Material Manager
    void btn3Click(); ///< Plot Loops
    void btn4Click(); ///< Save Loops
    void btn5Click(); ///< Close
    void btn6Click(); ///< Animate
    void About2Click();
    void Howtouse1Click();
    void SelectAll1Click();
    void InvertSelection1Click();
    void MenuItem1Click();       ///< loop chart: Invert Left Axis
    void MenuItem2Click();       ///< loop chart: Invert Botttom Axis
    void InvertBothAxis1Click(); ///< loop chart: Invert Both Axis
    void ResetDefault1Click();   ///< loop chart: Reset Default
    void MenuItem3Click();       ///< history chart: Invert Left Axis
    void MenuItem6Click();       ///< history chart: Reset Default
    void cht1Click();
    void rzspltr1Resize();
    void rzfldsts2Click();
    void rzfldsts3Click();
    void GenerateHistory1Click();   ///< opens the history generator; OK installs its history
    void SaveChartImage1Click();    ///< the loop chart as PNG or PDF
    void SaveChartImage2Click();    ///< the history chart as PNG or PDF
    void CopyLoops1Click();         ///< the Save Loops table, tab-separated, on the clipboard
    void EditMaterial1Click();      ///< the check list's current material in its dialog
    void DuplicateMaterial1Click(); ///< its dialog, filled, named NAME-2
    void RemoveMaterial1Click();    ///< asks, then removes it
    void ImportTestRecord1Click();  ///< the open dialog, then the record's import dialog
    void RemoveTestRecord1Click();  ///< the record leaves the chart; the history stays
    void LoopMetrics1Click();       ///< the metrics of every plotted loop and of the record
    void Calibrate1Click();         ///< the check list's current material, fitted to the record

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // With unsaved session changes: Save, Discard or Cancel. Remembers the window geometry.
    void closeEvent(QCloseEvent* event) override;
    // Dropping one history file runs Import for it; anything else is explained.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    void buildStatusBar();
    void buildCharts();
    // Import: the first-line box, then the file chosen in the open dialog, or the given one.
    void importHistory(const QString& givenPath);
    void markModified();
    void invert(LoopLabChart* chart, Qt::Orientations axes, bool inverted);
    void updateTitle();
    void showGuide();
    void restoreWindowGeometry();
    void updateMaterialActions();
    // The loops of a new result drawn in place of the plotted ones, keeping the chart's view,
    // each remaining loop's colour and visibility; ids name each loop's material.
    void redrawLoops(std::shared_ptr<const LoopResult> result, std::vector<int> ids);
    // Computes the loop of one registered material again, over the plotted strains.
    void recomputeLoopOf(int id);
    int plottedLoopOf(int id) const;
    void saveChartImage(LoopLabChart* chart, const QString& fileName);
    void clearLoopChart();
    void rebuildSelection();
    LoopResult computeWithProgress();
    void drawLoops();
    void warnAboutNonFiniteStresses(const std::vector<int>& loops = {});
    // Computes the loop of a registered material over the plotted strains and adds it to the
    // chart after the others.
    void appendLoopOf(int id);
    // The comparison table, or why there is nothing to compare.
    void updateComparison();
    // What depends on the record and the history: the menu items and historyFromRecord.
    void updateRecordState();
    QString testRecordTitle() const;
    // Whether the plotted loops were computed on the record's strains.
    bool loopsOnRecordStrains() const;

    // A registry entry and the number that names it while it exists, so that a plotted loop
    // knows its material across edits and removals of others.
    struct Entry : RegisteredMaterial {
        int id = 0;
    };
    std::vector<Entry> registry;
    int nextMaterialId = 1;
    std::vector<int> plottedIds; ///< the material id of each plotted loop
    QString historySource;       ///< the file the history was read from
    int historyFirstLine = 1;
    std::shared_ptr<const SessionTestRecord> testRecordData; ///< shared with the chart's curve
    bool historyFromRecord = false; ///< the history equals the record's strains
    bool sessionModified = false;
    QString sessionFileName;
    SessionActions* sessions = nullptr;
    std::vector<UniaxialMaterial*> selectedMaterials;
    std::vector<std::unique_ptr<DispHistory>> histories;
    // Shared with the loop curves, which draw straight from its vectors.
    std::shared_ptr<const LoopResult> plotted = std::make_shared<const LoopResult>();
    int loopCountValue = 0;
    int pointCountValue = 0;
    int animationStepValue = 0;
    TForm2* manager = nullptr;
    QPointer<TForm17> animation;
};

} // namespace looplab
