#pragma once

#include "core/TestRecord.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace looplab {

// "Import Test Record…": shows the first lines of a laboratory's column file as a table with the
// settings the reader detected (delimiter, decimal separator, first data line, column names),
// lets the user change each of them, choose the strain and stress columns and their scale
// factors, and says what the file gives with those settings before anything is imported. OK is
// enabled only while they give rows of finite numbers.
class TestRecordDialog : public QDialog {
    Q_OBJECT

  public:
    // `bytes` is the whole file; `path` names it.
    TestRecordDialog(const QString& path, std::string bytes, QWidget* parent = nullptr);

    // The record read with the settings shown, scaled; valid while OK is enabled.
    TestRecord record() const;
    // The options that give record() from the file.
    TestRecordOptions options() const;
    bool useAsHistory() const;
    // Whether the settings shown give a record that can be imported; otherwise
    // lblStatus says why.
    bool canImport() const;

    // Reads the file again with the settings shown (the controls do this as they change).
    void reread();

    static constexpr int previewLines = 20;

    QLabel* lblFile = nullptr;
    QTableWidget* tblPreview = nullptr; ///< the first lines, split into fields
    QComboBox* cbbDelimiter = nullptr;  ///< Tab, Semicolon, Comma, Blanks
    QComboBox* cbbDecimal = nullptr;    ///< Point (.), Comma (,)
    QSpinBox* spnFirstLine = nullptr;   ///< first data line, 1-based
    QComboBox* cbbStrainColumn = nullptr;
    QComboBox* cbbStressColumn = nullptr;
    QLineEdit* edtStrainScale = nullptr;
    QLineEdit* edtStressScale = nullptr;
    QCheckBox* chkUseAsHistory = nullptr; ///< "Use its strains as the deformation history"
    QLabel* lblStatus = nullptr;          ///< rows read, or why there are none
    QDialogButtonBox* buttons = nullptr;

  private:
    // The options of the controls, without scaling.
    TestRecordOptions readOptions() const;
    void fillColumnPickers();
    void fillPreview();
    void updateStatus();
    // A scale field's value; false (with the reason) when it does not convert.
    bool scaleOf(const QLineEdit* field, double& value, QString& problem) const;

    std::string bytes_;
    TestRecord raw_; ///< read with the settings shown, scale factors 1
};

} // namespace looplab
