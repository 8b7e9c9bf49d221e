/*
 * Registers dialog tables and builds the definition dialog of one material model from such a
 * table. Static DialogTableRegistration objects push table functions into a function-local list.
 * dialogTables calls them on first use and orders the tables by their model's place in the
 * catalogue. MaterialDialog lays out a name field, one or two parameter groups and two buttons
 * from the table, then shrinks the font in half-point steps until the layout fits the table's
 * fixed client size. Add or OK converts the field texts with buildMaterialFromTexts and then
 * either appends a new material to the host or replaces the one being edited.
 */
#include "ui/MaterialDialog.h"

#include "core/NumberText.h"
#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"
#include "ui/MaterialRegistryHost.h"
#include "ui/MaterialText.h"
#include "ui/ModalSeam.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>

namespace looplab {

namespace {
// A function-local static is created on first use, so a registration object constructed during
// static initialization in any translation unit finds the list ready, whatever the initialization
// order.
std::vector<const DialogTable& (*)()>& registeredTables() {
    static std::vector<const DialogTable& (*)()> tables;
    return tables;
}
} // namespace

// Only the function is stored here; the table itself is not built until dialogTables first runs.
DialogTableRegistration::DialogTableRegistration(const DialogTable& (*table)()) {
    registeredTables().push_back(table);
}

const std::vector<DialogTable>& dialogTables() {
    // This is built once, on the first call, so any registration made after that call never
    // appears in it.
    static const std::vector<DialogTable> tables = [] {
        std::vector<DialogTable> sorted;
        for (const auto table : registeredTables()) {
            sorted.push_back(table());
        }
        const auto& catalogue = modelCatalogue();
        // The table's position is its model's index in the catalogue. A class that is not
        // catalogued gets catalogue.size(), so it sorts after every catalogued one; with 3 models,
        // an unknown class gets position 3.
        const auto position = [&](const DialogTable& t) {
            const ModelEntry* model = findModel(t.className);
            return model != nullptr ? model - catalogue.data() : std::ptrdiff_t(catalogue.size());
        };
        // The sort is stable, so tables with equal positions, such as all uncatalogued ones, keep
        // their registration order.
        std::stable_sort(
            sorted.begin(), sorted.end(),
            [&](const DialogTable& a, const DialogTable& b) { return position(a) < position(b); });
        return sorted;
    }();
    return tables;
}

// This is a linear search by class name, and the first match wins. The returned pointer stays
// valid because the static vector never changes after it is built.
const DialogTable* dialogTableFor(std::string_view className) {
    for (const DialogTable& table : dialogTables()) {
        if (table.className == className) {
            return &table;
        }
    }
    return nullptr;
}

namespace {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// This gives nullptr both when the dialog has no model and when the model has no parameter of that
// name; the field then starts empty and has no tooltip.
const ParameterEntry* findParameter(const ModelEntry* model, std::string_view name) {
    const int index = model != nullptr ? model->parameterIndex(name) : -1;
    return index >= 0 ? &model->parameters[static_cast<std::size_t>(index)] : nullptr;
}

// "edt12" → "lbl12": a parameter's label carries the number of its field.
QString labelNameFor(std::string_view fieldName) {
    // A name without the "edt" prefix, such as "x", becomes "lbl_x".
    QString name = toQString(fieldName);
    if (name.startsWith(QLatin1String("edt"))) {
        name.replace(0, 3, QStringLiteral("lbl"));
    } else {
        name.prepend(QStringLiteral("lbl_"));
    }
    return name;
}

// The standard font of the windows and the smallest one tried when the labels do not fit.
constexpr qreal standardPointSize = 8.0;
constexpr qreal smallestPointSize = 6.0;

} // namespace

// model_ is nullptr when the table's class is not in the catalogue. buildControls must run before
// fitFontToClientSize, because that function measures the labels and fields that buildControls
// creates.
MaterialDialog::MaterialDialog(const DialogTable& table, MaterialRegistryHost* host,
                               QListWidget* managerList, QWidget* parent)
    : QDialog(parent), table_(table), model_(findModel(table.className)), host_(host),
      managerList_(managerList) {
    setObjectName(toQString(table_.formName));
    setWindowTitle(toQString(table_.caption));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // QDialog centres itself over its parent's window when it is first shown.
    buildControls();
    fitFontToClientSize();
}

void MaterialDialog::buildControls() {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(10, 8, 10, 8);
    top->setSpacing(6);

    lbl1 = new QLabel(QStringLiteral("Material Name"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    edt1 = new QLineEdit(toQString(table_.defaultName), this);
    edt1->setObjectName(QStringLiteral("edt1"));
    lbl1->setBuddy(edt1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(lbl1);
    nameRow->addWidget(edt1, 1);
    top->addLayout(nameRow);

    // A field with column 1 puts a second label/field pair to the right. Grid columns are 3 *
    // column and 3 * column + 1, so such a field uses grid columns 3 and 4, and grid column 2 is
    // the gap.
    const bool twoColumns = std::any_of(table_.fields.begin(), table_.fields.end(),
                                        [](const DialogField& f) { return f.column > 0; });
    // The separator is read once, so every default in the dialog is written with the same
    // separator.
    const char separator = systemDecimalSeparator();

    auto makeGroup = [&](DialogField::Group group, const QString& title,
                         const QString& name) -> QGroupBox* {
        // The group's row count is its highest row + 1. A group without fields is not created,
        // which is why grp2 can be nullptr.
        int rows = 0;
        for (const DialogField& f : table_.fields) {
            if (f.group == group) {
                rows = std::max(rows, f.row + 1);
            }
        }
        if (rows == 0) {
            return nullptr;
        }
        auto* box = new QGroupBox(title, this);
        box->setObjectName(name);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(8, 4, 8, 4);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(3);
        // Columns: label, field[, gap, label, field].
        grid->setColumnStretch(1, 1);
        if (twoColumns) {
            grid->setColumnMinimumWidth(2, 14);
            grid->setColumnStretch(4, 1);
        }
        // The box's stretch in the top layout is its row count, so the group with more rows takes
        // the larger share of any spare height.
        top->addWidget(box, rows);
        return box;
    };
    grp1 = makeGroup(DialogField::Group::Parameters, QStringLiteral("Parameters"),
                     QStringLiteral("grp1"));
    grp2 = makeGroup(DialogField::Group::OptionalParameters, QStringLiteral("Optional Parameters"),
                     QStringLiteral("grp2"));

    fields_.reserve(table_.fields.size());
    labels_.reserve(table_.fields.size());
    for (const DialogField& f : table_.fields) {
        // Every field outside Parameters goes into grp2, which exists because makeGroup found at
        // least one such field.
        QGroupBox* box = f.group == DialogField::Group::Parameters ? grp1 : grp2;
        auto* grid = static_cast<QGridLayout*>(box->layout());
        auto* label = new QLabel(toQString(f.label), box);
        label->setObjectName(labelNameFor(f.field));
        QString defaultText;
        QString help;
        if (const ParameterEntry* parameter = findParameter(model_, f.parameter)) {
            defaultText = QString::fromStdString(localizedDefaultText(*parameter, separator));
            help = QString::fromStdString(parameterHelpText(*parameter));
        }
        auto* edit = new QLineEdit(defaultText, box);
        edit->setObjectName(toQString(f.field));
        label->setBuddy(edit);
        // The parameter's meaning and unit role, as the user guide lists them.
        edit->setToolTip(help);
        label->setToolTip(help);
        // For example, a field at column 1, row 2 puts its label at grid cell (2, 3) and its field
        // at (2, 4).
        grid->addWidget(label, f.row, 3 * f.column, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(edit, f.row, 3 * f.column + 1);
        // fields_ and labels_ stay parallel to table_.fields, so index i in all three refers to
        // the same parameter.
        fields_.push_back(edit);
        labels_.push_back(label);
    }

    btn1 = new QPushButton(QStringLiteral("Add"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    // Making Add the default lets Enter in any field trigger it. Turning off autoDefault on Close
    // keeps Close from taking over Enter when it has focus.
    btn1->setDefault(true);
    btn2 = new QPushButton(QStringLiteral("Close"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    top->addLayout(buttons);

    connect(btn1, &QPushButton::clicked, this, &MaterialDialog::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &MaterialDialog::btn2Click);

    // Tab order follows the reading order: name, fields top to bottom (left column first), buttons.
    std::vector<std::size_t> order(table_.fields.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // The sort key is (group, column, row). Fields at (column 0, row 0), (column 1, row 0) and
    // (column 0, row 1) therefore tab in the order (0, 0), (0, 1), (1, 0): the whole left column
    // comes before the right column.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const DialogField& fa = table_.fields[a];
        const DialogField& fb = table_.fields[b];
        auto key = [](const DialogField& f) {
            return std::tuple(f.group == DialogField::Group::Parameters ? 0 : 1, f.column, f.row);
        };
        return key(fa) < key(fb);
    });
    // The chain starts at the name field and links each field to the next in sorted order, ending
    // on the two buttons.
    QWidget* previous = edt1;
    for (std::size_t i : order) {
        setTabOrder(previous, fields_[i]);
        previous = fields_[i];
    }
    setTabOrder(previous, btn1);
    setTabOrder(btn1, btn2);
}

// The label columns of both groups are as wide as the widest label of that column in either
// group, so that the fields of the two groups line up.
void MaterialDialog::alignLabelColumns() {
    const std::array<QGroupBox*, 2> groups{grp1, grp2};
    int widths[2] = {0, 0};
    // The widths array is indexed by the field's column, so columns are expected to be 0 or 1.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const int column = table_.fields[i].column;
        widths[column] = std::max(widths[column], labels_[i]->sizeHint().width());
    }
    for (QGroupBox* box : groups) {
        if (box == nullptr) {
            continue;
        }
        auto* grid = static_cast<QGridLayout*>(box->layout());
        for (int column = 0; column < 2; ++column) {
            // A column with no labels keeps the minimum width the layout already has.
            if (widths[column] > 0) {
                grid->setColumnMinimumWidth(3 * column, widths[column]);
            }
        }
    }
}

void MaterialDialog::setFieldWidths() {
    // Room for a nine-digit number ("500000000") and for every default, plus the frame.
    const QFontMetrics metrics(font());
    // The width of nine zeros in the current font sets the floor, and any longer default text
    // widens every field to match.
    int width = metrics.horizontalAdvance(QString(9, QLatin1Char('0')));
    for (const QLineEdit* edit : fields_) {
        width = std::max(width, metrics.horizontalAdvance(edit->text()));
    }
    width += 14;
    for (QLineEdit* edit : fields_) {
        edit->setMinimumWidth(width);
    }
    // The name field gets the same minimum width, so it lines up with the parameter fields.
    edt1->setMinimumWidth(width);
}

void MaterialDialog::fitFontToClientSize() {
    const QSize client(table_.clientWidth, table_.clientHeight);
    QFont f = font();
    // Tahoma is tried first, with the current family as the fallback.
    f.setFamilies({QStringLiteral("Tahoma"), font().family()});
    // Up to five sizes are tried: 8, 7.5, 7, 6.5 and 6 pt. Each try recomputes the field widths
    // and label columns for the new font and invalidates the layout, so totalMinimumSize reflects
    // that font.
    for (qreal size = standardPointSize; size >= smallestPointSize; size -= 0.5) {
        f.setPointSizeF(size);
        setFont(f);
        setFieldWidths();
        alignLabelColumns();
        layout()->invalidate();
        const QSize needed = layout()->totalMinimumSize();
        // Breaking here keeps the largest size that fits in both directions.
        if (needed.width() <= client.width() && needed.height() <= client.height()) {
            break;
        }
    }
    // The dialog takes the client size even when 6 pt still does not fit.
    setFixedSize(client);
}

// Values are matched to fields by the model's parameter index, not by field position. A field
// whose parameter is unknown, or whose index lies beyond the values, keeps its current text;
// without a model, only the name changes.
void MaterialDialog::fill(const QString& name, const ParameterValues& values) {
    edt1->setText(name);
    if (model_ == nullptr) {
        return;
    }
    const char separator = systemDecimalSeparator();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const int index = model_->parameterIndex(table_.fields[i].parameter);
        if (index < 0 || static_cast<std::size_t>(index) >= values.size()) {
            continue;
        }
        const ParameterEntry& parameter = model_->parameters[static_cast<std::size_t>(index)];
        fields_[i]->setText(
            parameterValueText(parameter, values[static_cast<std::size_t>(index)], separator));
    }
}

void MaterialDialog::setEditMode(int index) {
    // index must be a valid registered index; editMaterial checks it before calling.
    const RegisteredMaterial& edited = host_->registeredMaterial(index);
    editIndex_ = index;
    editedName_ = QString::fromStdString(edited.material->name);
    setWindowTitle(QStringLiteral("Edit %1").arg(materialListText(editedName_, model_)));
    btn1->setText(QStringLiteral("OK"));
    btn2->setText(QStringLiteral("Cancel"));
    fill(editedName_, edited.values);
}

void MaterialDialog::btn1Click() {
    // The name is trimmed, so the duplicate check and the stored name both use the trimmed text.
    const std::string name(trimText(edt1->text().toStdString()));
    const QString qname = QString::fromStdString(name);
    const bool editing = editIndex_ >= 0;
    // An edited material may keep its own name.
    if (host_->materialNameExists(qname) && !(editing && qname == editedName_)) {
        edt1->setFocus();
        modalSeam().warning(this, QStringLiteral("Duplicate Material Name!"));
        return;
    }
    // Every field converts, or the first that does not is named by its conversion error; values
    // that would divide by zero inside the model are refused before construction.
    std::vector<std::string> texts;
    texts.reserve(fields_.size());
    // Texts are collected in fields_ order, which is the order of table_.fields.
    for (const QLineEdit* field : fields_) {
        texts.push_back(field->text().toStdString());
    }
    BuildOutcome outcome =
        buildMaterialFromTexts(*model_, {texts.begin(), texts.end()}, systemDecimalSeparator());
    if (!outcome.built()) {
        const QString message = QString::fromStdString(outcome.message);
        // Conversion failures are shown as errors, and every other refusal is shown as a warning;
        // in both cases the dialog stays open with the texts unchanged.
        if (outcome.problem == BuildOutcome::Problem::Conversion) {
            modalSeam().error(this, message);
        } else {
            modalSeam().warning(this, message);
        }
        return;
    }

    std::unique_ptr<UniaxialMaterial> material = std::move(outcome.material);
    material->name = name;
    // storedName is taken before the material is moved into the host.
    const QString storedName = QString::fromStdString(material->name);
    if (editing) {
        host_->replaceMaterial(
            editIndex_, RegisteredMaterial{std::move(material), model_, std::move(outcome.values)});
        // accept() closes the dialog with Accepted, and that result is what editMaterial returns
        // as true.
        accept();
        return;
    }
    host_->appendMaterial(std::move(material), model_, std::move(outcome.values));
    host_->addCheckListEntry(storedName);
    if (managerList_ != nullptr) {
        auto* item = new QListWidgetItem(managerList_);
        // The material just appended is the last one, at materialCount() - 1. The dialog then
        // stays open for the next material.
        describeMaterialItem(item, storedName,
                             &host_->registeredMaterial(host_->materialCount() - 1));
    }
}

void MaterialDialog::btn2Click() {
    close();
}

} // namespace looplab
