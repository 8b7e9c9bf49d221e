#pragma once

#include <QDialog>

#include <string_view>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace looplab {

class MaterialRegistryHost;

// The material manager: lists the defined materials as "NAME  (Type)" with the parameters of
// the selected one beside the list, edits, duplicates and removes them one at a time or all at
// once, and lets the user pick a model by category and type and open its definition dialog.
// Modeless, fixed size, always on top; Close only hides it, so it keeps its list and choices.
class TForm2 : public QDialog {
    Q_OBJECT

  public:
    explicit TForm2(MaterialRegistryHost* host, QWidget* parent = nullptr);

    // The model opened for a (category, type) pair of the two drop-down lists, or an empty
    // view when there is none. Categories past the second count as the third.
    static std::string_view modelFor(int category, int type);

    // Fills cbb1 with the types of the category selected in cbb2 and selects the first.
    void cbb2Change();
    // Add Material: opens the definition dialog of the selected type modally.
    void btn2Click();
    // Clear All: asks, then empties the list here and every material of the main window.
    void btn1Click();
    // Close: hides the manager.
    void btn3Click();
    // Edit, Duplicate and Remove of the selected material.
    void btnEditClick();
    void btnDuplicateClick();
    void btnRemoveClick();

    // The registry changed elsewhere: entry `index` was replaced or removed, or the whole list
    // was replaced (a session opened); the list and the details follow.
    void materialReplaced(int index);
    void materialRemoved(int index);
    void reloadList();

    // Whether "Calibrate…" may be offered (a test record is loaded and the history is its
    // strains); `whyNot` is its tooltip otherwise. It applies to materials of the catalogue.
    void setCalibrationAvailable(bool available, const QString& whyNot = QString());

    QLabel* lbl1 = nullptr;      ///< "Material List"
    QListWidget* lst1 = nullptr; ///< the defined materials, "NAME  (Type)"
    QPushButton* btn1 = nullptr; ///< "Clear All"
    QLabel* lbl3 = nullptr;      ///< "Material Class"
    QComboBox* cbb2 = nullptr;   ///< the categories
    QLabel* lbl2 = nullptr;      ///< "Material Type"
    QComboBox* cbb1 = nullptr;   ///< the types of the selected category
    QPushButton* btn2 = nullptr; ///< "Add Material"
    QPushButton* btn3 = nullptr; ///< "Close"

    QGroupBox* grpDetails = nullptr;     ///< "Details" of the selected material
    QTreeWidget* treDetails = nullptr;   ///< parameter, value, meaning
    QPushButton* btnEdit = nullptr;      ///< "Edit…"
    QPushButton* btnDuplicate = nullptr; ///< "Duplicate…"
    QPushButton* btnRemove = nullptr;    ///< "Remove"
    QMenu* pmList = nullptr;             ///< popup menu of the list: Edit, Duplicate, Remove
    QAction* actEdit = nullptr;
    QAction* actDuplicate = nullptr;
    QAction* actRemove = nullptr;
    QAction* actCalibrate = nullptr; ///< "Calibrate…" the selected material

  signals:
    // "Calibrate…" was chosen for the material at this index of the list.
    void calibrateRequested(int index);

  private:
    // Shows the parameters of the selected material and enables what applies to it.
    void showDetails();

    MaterialRegistryHost* host_ = nullptr;
    bool calibrationAvailable = false;
};

} // namespace looplab
