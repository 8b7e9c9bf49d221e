#pragma once

#include "materials/ParameterCheck.h"
#include "ui/DialogTable.h"

#include <QDialog>

#include <string_view>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace looplab {

class MaterialRegistryHost;
struct ModelEntry;

// The definition dialog of one material model, built from its DialogTable: a name field, one
// labelled text field per constructor parameter (preloaded with the catalogue default in the
// user's decimal separator), and the buttons Add and Close. Add converts every field, builds the
// model with tag 0, names it and registers it; the dialog stays open for the next one.
//
// Fixed size (the table's client size), always on top, centred on its owner when shown. When
// the labels do not fit the client size at the standard 8 pt, the font is reduced until they do.
//
// In edit mode the same dialog changes one registered material: it opens filled with the
// material's values, its buttons read "OK" and "Cancel", and OK replaces the material in place
// (a new name must not be another material's) and closes the dialog.
class MaterialDialog : public QDialog {
    Q_OBJECT

  public:
    MaterialDialog(const DialogTable& table, MaterialRegistryHost* host, QListWidget* managerList,
                   QWidget* parent = nullptr);

    const DialogTable& table() const { return table_; }
    // The parameter fields in constructor order (the order of table().fields).
    const std::vector<QLineEdit*>& parameterFields() const { return fields_; }

    // Fills the name field and every parameter field with the given values, written with the
    // user's decimal separator so that they read back to the same numbers.
    void fill(const QString& name, const ParameterValues& values);
    // Turns the dialog into the editor of registered material `index`, filled with its name
    // and values.
    void setEditMode(int index);
    // The registered material being edited, or -1 when the dialog adds materials.
    int editedIndex() const { return editIndex_; }

    // Add: defines one material from the current texts. In edit mode (OK): replaces the edited
    // material and closes the dialog.
    void btn1Click();
    // Close.
    void btn2Click();

    QLabel* lbl1 = nullptr;      ///< "Material Name"
    QLineEdit* edt1 = nullptr;   ///< the material name
    QGroupBox* grp1 = nullptr;   ///< "Parameters"
    QGroupBox* grp2 = nullptr;   ///< "Optional Parameters"; nullptr when the model has none
    QPushButton* btn1 = nullptr; ///< "Add" ("OK" in edit mode)
    QPushButton* btn2 = nullptr; ///< "Close" ("Cancel" in edit mode)

  private:
    void buildControls();
    void fitFontToClientSize();
    void setFieldWidths();
    void alignLabelColumns();

    const DialogTable& table_;
    const ModelEntry* model_ = nullptr;
    MaterialRegistryHost* host_ = nullptr;
    QListWidget* managerList_ = nullptr;
    std::vector<QLineEdit*> fields_;
    std::vector<QLabel*> labels_; ///< the label of each field
    int editIndex_ = -1;
    QString editedName_; ///< the edited material's name when the dialog opened
};

} // namespace looplab
