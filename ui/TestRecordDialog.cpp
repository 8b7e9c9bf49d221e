/*
 * Lets the user set how a column file is read into strains and stresses, and shows the result
 * before import. The whole file stays in bytes_, and raw_ holds the latest unscaled reading.
 * Changing the delimiter, decimal separator, first line or either column calls reread, which reads
 * bytes_ again, then rebuilds the column pickers and the preview and updates the status. Scale
 * edits only refresh the status, because scaling is applied in record(). canImport decides both
 * whether OK is enabled and whether accepting closes the dialog.
 */
#include "ui/TestRecordDialog.h"

#include "core/NumberText.h"
#include "ui/DisplayNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace looplab {

namespace {

// The delimiters the user can choose, in the order of the list.
constexpr Delimiter delimiters[] = {Delimiter::Tab, Delimiter::Semicolon, Delimiter::Comma,
                                    Delimiter::Blank};

// Header and skipped lines are shown grey and italic; data cells of the chosen strain and stress
// columns get these two backgrounds.
const QColor headerLineColor(128, 128, 128);
const QColor strainColumnColor(220, 234, 250);
const QColor stressColumnColor(252, 232, 214);

// number is 1-based. With names {"t", "eps"}, 2 gives "2: eps" and 3 gives "3", because a missing
// or empty name shows only the number.
QString columnText(int number, const std::vector<std::string>& names) {
    const auto index = static_cast<std::size_t>(number - 1);
    const QString name = index < names.size() ? QString::fromStdString(names[index]) : QString();
    return name.isEmpty() ? QString::number(number)
                          : QStringLiteral("%1: %2").arg(QString::number(number), name);
}

// The smallest and largest finite value, or NaN for both when there is none.
std::pair<double, double> rangeOf(const std::vector<double>& values) {
    // Both start as NaN, so the first comparisons fail and the first value sets both bounds. An
    // empty vector returns NaN, NaN.
    double low = std::nan(""), high = std::nan("");
    for (const double v : values) {
        if (!(v >= low)) {
            low = v;
        }
        if (!(v <= high)) {
            high = v;
        }
    }
    return {low, high};
}

// The test is made after scaling, so a finite value can still fail: 1e300 with factor 1e10
// overflows to infinity. An empty vector passes.
bool allFinite(const std::vector<double>& values, double scale) {
    return std::all_of(values.begin(), values.end(),
                       [scale](double v) { return std::isfinite(v * scale); });
}

} // namespace

TestRecordDialog::TestRecordDialog(const QString& path, std::string bytes, QWidget* parent)
    : QDialog(parent), bytes_(std::move(bytes)) {
    setObjectName(QStringLiteral("TestRecordDialog"));
    setWindowTitle(QStringLiteral("Import Test Record"));

    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    // The file name is HTML-escaped because the bold tags make the label render rich text, where a
    // "<" or "&" in the name would otherwise be read as markup.
    lblFile->setText(QStringLiteral("<b>%1</b> — the first %2 lines:")
                         .arg(QFileInfo(path).fileName().toHtmlEscaped())
                         .arg(previewLines));
    lblFile->setToolTip(path);

    tblPreview = new QTableWidget(this);
    tblPreview->setObjectName(QStringLiteral("tblPreview"));
    // The preview is display only: no editing, no selection, no focus.
    tblPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPreview->setSelectionMode(QAbstractItemView::NoSelection);
    tblPreview->setFocusPolicy(Qt::NoFocus);
    tblPreview->verticalHeader()->setDefaultSectionSize(20);
    tblPreview->setMinimumHeight(240);

    cbbDelimiter = new QComboBox(this);
    cbbDelimiter->setObjectName(QStringLiteral("cbbDelimiter"));
    // The order must match delimiters[], because readOptions maps the combo index straight into
    // that array.
    for (const char* text : {"Tab", "Semicolon", "Comma", "Blanks"}) {
        cbbDelimiter->addItem(QString::fromLatin1(text));
    }
    cbbDecimal = new QComboBox(this);
    cbbDecimal->setObjectName(QStringLiteral("cbbDecimal"));
    // readOptions uses the index (1 means comma), not the item data.
    cbbDecimal->addItem(QStringLiteral("Point (.)"), QChar('.'));
    cbbDecimal->addItem(QStringLiteral("Comma (,)"), QChar(','));
    spnFirstLine = new QSpinBox(this);
    spnFirstLine->setObjectName(QStringLiteral("spnFirstLine"));
    spnFirstLine->setRange(1, 1000000000);
    spnFirstLine->setToolTip(QStringLiteral("The line of the first row of numbers; the lines "
                                            "above it are headers, the last of them names the "
                                            "columns."));
    cbbStrainColumn = new QComboBox(this);
    cbbStrainColumn->setObjectName(QStringLiteral("cbbStrainColumn"));
    cbbStressColumn = new QComboBox(this);
    cbbStressColumn->setObjectName(QStringLiteral("cbbStressColumn"));
    edtStrainScale = new QLineEdit(QStringLiteral("1"), this);
    edtStrainScale->setObjectName(QStringLiteral("edtStrainScale"));
    edtStrainScale->setToolTip(
        QStringLiteral("Every strain is multiplied by this factor: 0.01 for strains in %."));
    edtStressScale = new QLineEdit(QStringLiteral("1"), this);
    edtStressScale->setObjectName(QStringLiteral("edtStressScale"));
    edtStressScale->setToolTip(QStringLiteral(
        "Every stress is multiplied by this factor: 1/area for forces, for instance."));
    chkUseAsHistory =
        new QCheckBox(QStringLiteral("Use its strains as the deformation history"), this);
    chkUseAsHistory->setObjectName(QStringLiteral("chkUseAsHistory"));
    // Checked by default, so importing also replaces the deformation history unless the user
    // clears it.
    chkUseAsHistory->setChecked(true);
    chkUseAsHistory->setToolTip(QStringLiteral(
        "Replaces the deformation history with the record's strains, as Import does, so that "
        "Plot Loops drives the materials along the test's own path and compares them with it."));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    // Rich text lets updateStatus colour problems and warnings.
    lblStatus->setTextFormat(Qt::RichText);
    lblStatus->setMinimumHeight(48);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK is relabelled Import; updateStatus enables it only while canImport holds.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Import"));

    auto* settings = new QFormLayout;
    settings->addRow(QStringLiteral("Delimiter:"), cbbDelimiter);
    settings->addRow(QStringLiteral("Decimal separator:"), cbbDecimal);
    settings->addRow(QStringLiteral("First data line:"), spnFirstLine);
    auto* columns = new QFormLayout;
    columns->addRow(QStringLiteral("Strain column:"), cbbStrainColumn);
    columns->addRow(QStringLiteral("Stress column:"), cbbStressColumn);
    auto* scales = new QFormLayout;
    scales->addRow(QStringLiteral("Strain scale:"), edtStrainScale);
    scales->addRow(QStringLiteral("Stress scale:"), edtStressScale);
    auto* row = new QHBoxLayout;
    row->addLayout(settings, 1);
    row->addSpacing(12);
    row->addLayout(columns, 1);
    row->addSpacing(12);
    row->addLayout(scales, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFile);
    layout->addWidget(tblPreview, 1);
    layout->addLayout(row);
    layout->addWidget(chkUseAsHistory);
    layout->addWidget(lblStatus);
    layout->addWidget(buttons);

    // What the reader detects on its own is where the controls start.
    raw_ = readTestRecordText(bytes_, TestRecordOptions{});
    {
        // The detected values are set without emitting change signals.
        const QSignalBlocker a(cbbDelimiter), b(cbbDecimal), c(spnFirstLine);
        const auto found = std::find(std::begin(delimiters), std::end(delimiters), raw_.delimiter);
        // A detected delimiter not in the list falls back to index 3, Blanks.
        cbbDelimiter->setCurrentIndex(
            found == std::end(delimiters) ? 3 : static_cast<int>(found - std::begin(delimiters)));
        cbbDecimal->setCurrentIndex(raw_.decimalSeparator == ',' ? 1 : 0);
        // A detected first line below 1 is shown as 1, the spin box minimum.
        spnFirstLine->setValue(std::max(1, raw_.firstDataLine));
    }
    // The pickers are filled before any selection, so the indices set below exist. They start
    // empty, so there are at least two entries.
    fillColumnPickers();
    {
        const QSignalBlocker a(cbbStrainColumn), b(cbbStressColumn);
        // A detected column of 0 or less becomes strain column 1 and stress column 2; each index
        // is the column number minus one.
        cbbStrainColumn->setCurrentIndex(std::max(1, raw_.strainColumn) - 1);
        cbbStressColumn->setCurrentIndex(std::max(2, raw_.stressColumn) - 1);
    }
    // A first full reading with the shown settings fills the preview and the status before any
    // signal is connected.
    reread();

    connect(cbbDelimiter, &QComboBox::currentIndexChanged, this, [this] { reread(); });
    connect(cbbDecimal, &QComboBox::currentIndexChanged, this, [this] { reread(); });
    connect(spnFirstLine, &QSpinBox::valueChanged, this, [this] { reread(); });
    connect(cbbStrainColumn, &QComboBox::currentIndexChanged, this, [this] { reread(); });
    connect(cbbStressColumn, &QComboBox::currentIndexChanged, this, [this] { reread(); });
    // Scaling needs no second reading.
    connect(edtStrainScale, &QLineEdit::textChanged, this, [this] { updateStatus(); });
    connect(edtStressScale, &QLineEdit::textChanged, this, [this] { updateStatus(); });
    // OK is accepted only while canImport still holds, so an import the status flags cannot close
    // the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (canImport()) {
            accept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(760, 560);
}

TestRecordOptions TestRecordDialog::readOptions() const {
    TestRecordOptions options;
    // The clamp turns index -1, which an empty combo reports, into Tab. Column numbers are the
    // index plus one, so -1 gives column 0.
    options.delimiter = delimiters[std::clamp(cbbDelimiter->currentIndex(), 0, 3)];
    options.decimalSeparator = cbbDecimal->currentIndex() == 1 ? ',' : '.';
    options.firstDataLine = spnFirstLine->value();
    options.strainColumn = {cbbStrainColumn->currentIndex() + 1, {}};
    options.stressColumn = {cbbStressColumn->currentIndex() + 1, {}};
    return options;
}

TestRecordOptions TestRecordDialog::options() const {
    // The scale reasons are discarded here; canImport and the status have already judged the
    // fields.
    TestRecordOptions options = readOptions();
    QString ignored;
    scaleOf(edtStrainScale, options.strainScale, ignored);
    scaleOf(edtStressScale, options.stressScale, ignored);
    return options;
}

bool TestRecordDialog::useAsHistory() const {
    return chkUseAsHistory->isChecked();
}

void TestRecordDialog::reread() {
    // raw_ is refreshed first, because the pickers, the preview and the status all read it.
    raw_ = readTestRecordText(bytes_, readOptions());
    fillColumnPickers();
    fillPreview();
    updateStatus();
}

void TestRecordDialog::fillColumnPickers() {
    // Before the first fill, both pickers report index -1, which counts here as column 1.
    const int strain = std::max(1, cbbStrainColumn->currentIndex() + 1);
    const int stress = std::max(1, cbbStressColumn->currentIndex() + 1);
    // Every column the data has, and a chosen one beyond them, which the status names.
    const int count = std::max({raw_.columnCount, static_cast<int>(raw_.columnNames.size()),
                                cbbStrainColumn->count() > 0 ? strain : 1,
                                cbbStressColumn->count() > 0 ? stress : 2, 2});
    for (QComboBox* picker : {cbbStrainColumn, cbbStressColumn}) {
        // Without the blocker, clear() would change the index, emit currentIndexChanged and start
        // reread again from inside reread.
        const QSignalBlocker quiet(picker);
        const int chosen = picker->currentIndex();
        picker->clear();
        for (int number = 1; number <= count; ++number) {
            picker->addItem(columnText(number, raw_.columnNames), number);
        }
        // The saved index is still in range because count covers the chosen column; -1 stays -1 on
        // the first fill.
        picker->setCurrentIndex(chosen);
    }
}

void TestRecordDialog::fillPreview() {
    // The preview splits by delimiter only; the decimal separator and first line affect just the
    // colouring below.
    const RecordPreview preview = previewTestRecord(bytes_, readOptions().delimiter, previewLines);
    // The table is as wide as the widest of the data, the column names and any preview row, so
    // longer header lines still show every field.
    int columns = std::max(raw_.columnCount, static_cast<int>(raw_.columnNames.size()));
    for (const auto& row : preview.rows) {
        columns = std::max(columns, static_cast<int>(row.size()));
    }
    tblPreview->clear();
    tblPreview->setRowCount(static_cast<int>(preview.rows.size()));
    tblPreview->setColumnCount(columns);
    QStringList headers;
    for (int c = 1; c <= columns; ++c) {
        headers << columnText(c, raw_.columnNames);
    }
    tblPreview->setHorizontalHeaderLabels(headers);
    const int firstData = spnFirstLine->value();
    // Picker indices are 0-based, like the table's columns c.
    const int strain = cbbStrainColumn->currentIndex();
    const int stress = cbbStressColumn->currentIndex();
    for (std::size_t r = 0; r < preview.rows.size(); ++r) {
        const int line = static_cast<int>(r) + 1;
        const auto& fields = preview.rows[r];
        // A skipped line (blank or comment) stands in one field as it is.
        const bool skipped =
            fields.size() <= 1 && (fields.empty() || trimText(fields.front()).empty() ||
                                   trimText(fields.front()).front() == '#');
        for (std::size_t c = 0; c < fields.size(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(fields[c]));
            // Header and skipped lines take precedence over column colouring. If strain and stress
            // are the same column, the strain colour is used.
            if (line < firstData || skipped) {
                item->setForeground(headerLineColor);
                QFont italic = item->font();
                italic.setItalic(true);
                item->setFont(italic);
            } else if (static_cast<int>(c) == strain) {
                item->setBackground(strainColumnColor);
            } else if (static_cast<int>(c) == stress) {
                item->setBackground(stressColumnColor);
            }
            tblPreview->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    tblPreview->resizeColumnsToContents();
}

bool TestRecordDialog::scaleOf(const QLineEdit* field, double& value, QString& problem) const {
    const std::string text = field->text().toStdString();
    const std::string_view trimmed = trimText(text);
    // The scale is parsed with the system's decimal separator, not the one chosen for the file, so
    // "0,01" converts only where the system uses a comma.
    if (!parseDouble(trimmed, systemDecimalSeparator(), value)) {
        problem = QString::fromStdString(floatConversionError(trimmed));
        return false;
    }
    return true;
}

bool TestRecordDialog::canImport() const {
    // The checks run in the same order as in updateStatus, so OK is disabled exactly when the
    // status shows a problem.
    double strainScale = 1.0, stressScale = 1.0;
    QString ignored;
    return raw_.ok() && scaleOf(edtStrainScale, strainScale, ignored) &&
           scaleOf(edtStressScale, stressScale, ignored) && allFinite(raw_.strains, strainScale) &&
           allFinite(raw_.stresses, stressScale);
}

void TestRecordDialog::updateStatus() {
    auto problem = [](const QString& text) {
        return QStringLiteral("<span style=\"color:#b00020\">%1</span>").arg(text.toHtmlEscaped());
    };
    QString status;
    double strainScale = 1.0, stressScale = 1.0;
    QString scaleProblem;
    // The first failing check sets the status: reading, strain scale, stress scale, then finite
    // scaled values.
    if (!raw_.ok()) {
        status =
            problem(QStringLiteral("Nothing to import: ") + QString::fromStdString(raw_.error));
    } else if (!scaleOf(edtStrainScale, strainScale, scaleProblem)) {
        status = problem(QStringLiteral("Strain scale: ") + scaleProblem);
    } else if (!scaleOf(edtStressScale, stressScale, scaleProblem)) {
        status = problem(QStringLiteral("Stress scale: ") + scaleProblem);
    } else if (!allFinite(raw_.strains, strainScale) || !allFinite(raw_.stresses, stressScale)) {
        status = problem(QStringLiteral("The scale factors make some values too large to hold "
                                        "(they would not be finite numbers)."));
    } else {
        const std::size_t rows = raw_.strains.size();
        // A negative factor turns the range round.
        const auto scaledRange = [](const std::vector<double>& values, double scale) {
            const auto [low, high] = rangeOf(values);
            return std::pair{std::min(low * scale, high * scale),
                             std::max(low * scale, high * scale)};
        };
        const auto [e0, e1] = scaledRange(raw_.strains, strainScale);
        const auto [s0, s1] = scaledRange(raw_.stresses, stressScale);
        // The whole sentence is escaped once after all arguments are filled in, and any warning is
        // escaped on its own before being appended after a line break.
        status = QStringLiteral("%1 %2 from line %3, columns %4 and %5: strain from %6 to %7, "
                                "stress from %8 to %9.")
                     .arg(QLocale().toString(static_cast<qulonglong>(rows)),
                          rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"),
                          QString::number(raw_.firstDataLine), QString::number(raw_.strainColumn),
                          QString::number(raw_.stressColumn), displayNumber(e0), displayNumber(e1),
                          displayNumber(s0), displayNumber(s1))
                     .toHtmlEscaped();
        if (!raw_.warning.empty()) {
            status += QStringLiteral("<br><span style=\"color:#a05a00\">%1</span>")
                          .arg(QString::fromStdString(raw_.warning).toHtmlEscaped());
        }
    }
    lblStatus->setText(status);
    // OK is enabled from canImport after every status change.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(canImport());
}

TestRecord TestRecordDialog::record() const {
    // raw_ stays at factor 1, so changing a scale never needs a new reading; the factors are
    // applied only to this copy.
    TestRecord record = raw_;
    const TestRecordOptions scaled = options();
    for (double& v : record.strains) {
        v *= scaled.strainScale;
    }
    for (double& v : record.stresses) {
        v *= scaled.stressScale;
    }
    return record;
}

} // namespace looplab
