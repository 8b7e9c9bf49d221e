/*
 * Builds the material manager. The left column holds the list of registered materials and the
 * category/type drop-downs with Add Material; the right holds a details tree and Edit, Duplicate
 * and Remove. Changing the selection runs showDetails, which fills the tree from the host's
 * registry entry at the same row and enables the buttons and matching popup actions. Edit,
 * Duplicate and Remove pass the current row to the shared editing functions, which act on the
 * host. materialReplaced, materialRemoved and reloadList keep row i of lst1 equal to registry
 * entry i, which every lookup here relies on.
 */
#include "ui/MaterialManager.h"

#include "core/NumberText.h"
#include "materials/Catalogue.h"
#include "ui/MaterialDialog.h"
#include "ui/MaterialEditing.h"
#include "ui/MaterialRegistryHost.h"
#include "ui/MaterialText.h"
#include "ui/ModalSeam.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <memory>
#include <vector>

namespace looplab {

namespace {

// The class list, in order: each category lists the catalogue's models of that manager
// category.
struct Category {
    const char* text;
    ModelFamily models;
};
// The order is significant: typesOf maps a cbb2 index straight to a position in this array, and
// the constructor fills cbb2 in this order.
constexpr std::array categories{
    Category{"Steel & Reinforcing-Steel Materials", ModelFamily::Steel},
    Category{"Concrete Materials", ModelFamily::Concrete},
    Category{"Standard Uniaxial Materials", ModelFamily::Standard},
};

// Any index beyond the first two (none selected included) is the last category.
std::vector<const ModelEntry*> typesOf(int category) {
    // Worked cases: 0 and 1 keep their own entry, while -1 (cbb2 empty or nothing selected) and 5
    // both become index 2, the Standard family, so the array is never read out of range.
    const std::size_t index = (category == 0 || category == 1) ? static_cast<std::size_t>(category)
                                                               : categories.size() - 1;
    return modelsInManagerCategory(categories[index].models);
}

// The list and the model choice keep the column they always had; the details of the selected
// material stand to the right of it.
constexpr int columnWidth = 251;
constexpr int detailsWidth = 272;
// 10 + 251 + 12 + 272 + 10 = 555, matching the row layout's left and right margins of 10 and its
// spacing of 12 between the column and the details group.
constexpr int clientWidth = 10 + columnWidth + 12 + detailsWidth + 10;
constexpr int clientHeight = 393;

// A string_view need not end in a null character, so its size is passed explicitly rather than
// letting fromUtf8 scan for a terminator.
QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TForm2::TForm2(MaterialRegistryHost* host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Material Manager"));
    // Keeps the manager above the main window while it stays modeless.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QFont f = font();
    // Tahoma is tried first and the dialog's current family is the fallback when it is not
    // installed.
    f.setFamilies({QStringLiteral("Tahoma"), font().family()});
    f.setPointSizeF(8.0);
    setFont(f);

    lbl1 = new QLabel(QStringLiteral("Material List"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lst1 = new QListWidget(this);
    lst1->setObjectName(QStringLiteral("lst1"));
    btn1 = new QPushButton(QStringLiteral("Clear All"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    lbl3 = new QLabel(QStringLiteral("Material Class"), this);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    cbb2 = new QComboBox(this);
    cbb2->setObjectName(QStringLiteral("cbb2"));
    lbl2 = new QLabel(QStringLiteral("Material Type"), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    cbb1 = new QComboBox(this);
    cbb1->setObjectName(QStringLiteral("cbb1"));
    btn2 = new QPushButton(QStringLiteral("Add Material"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn3 = new QPushButton(QStringLiteral("Close"), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    lbl1->setBuddy(lst1);
    lbl3->setBuddy(cbb2);
    lbl2->setBuddy(cbb1);

    // Return must never reach Clear All: only Add Material is the default button.
    btn1->setAutoDefault(false);
    btn3->setAutoDefault(false);
    btn2->setDefault(true);

    // The row gets the fixed-width column first; the details group is added later with stretch 1,
    // so it takes the rest of the fixed width.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 10);
    row->setSpacing(12);
    auto* column = new QWidget(this);
    column->setFixedWidth(columnWidth);
    row->addWidget(column);
    auto* top = new QVBoxLayout(column);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(4);
    top->addWidget(lbl1);
    // Stretch 1 gives the list all spare height; the other rows keep their natural size.
    top->addWidget(lst1, 1);
    auto* clearRow = new QHBoxLayout;
    clearRow->addStretch(1);
    clearRow->addWidget(btn1);
    top->addLayout(clearRow);
    top->addSpacing(6);
    top->addWidget(lbl3);
    top->addWidget(cbb2);
    top->addSpacing(2);
    top->addWidget(lbl2);
    top->addWidget(cbb1);
    top->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btn2, 1);
    buttons->addWidget(btn3, 1);
    top->addLayout(buttons);

    // Details of the selected material, and what can be done to it.
    grpDetails = new QGroupBox(QStringLiteral("Details"), this);
    grpDetails->setObjectName(QStringLiteral("grpDetails"));
    treDetails = new QTreeWidget(grpDetails);
    treDetails->setObjectName(QStringLiteral("treDetails"));
    treDetails->setColumnCount(3);
    treDetails->setHeaderLabels(
        {QStringLiteral("Parameter"), QStringLiteral("Value"), QStringLiteral("Meaning")});
    treDetails->setRootIsDecorated(false);
    treDetails->setSelectionMode(QAbstractItemView::NoSelection);
    treDetails->setFocusPolicy(Qt::NoFocus);
    treDetails->header()->setStretchLastSection(true);
    btnEdit = new QPushButton(QStringLiteral("Edit…"), grpDetails);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDuplicate = new QPushButton(QStringLiteral("Duplicate…"), grpDetails);
    btnDuplicate->setObjectName(QStringLiteral("btnDuplicate"));
    btnRemove = new QPushButton(QStringLiteral("Remove"), grpDetails);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    // Without this, a focused details button would become the default for Return and take it from
    // Add Material.
    for (QPushButton* button : {btnEdit, btnDuplicate, btnRemove}) {
        button->setAutoDefault(false);
    }
    auto* details = new QVBoxLayout(grpDetails);
    details->setContentsMargins(6, 4, 6, 6);
    details->addWidget(treDetails, 1);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(4);
    actions->addWidget(btnEdit);
    actions->addWidget(btnDuplicate);
    actions->addWidget(btnRemove);
    details->addLayout(actions);
    row->addWidget(grpDetails, 1);

    pmList = new QMenu(this);
    pmList->setObjectName(QStringLiteral("pmList"));
    actEdit = pmList->addAction(QStringLiteral("Edit…"), this, &TForm2::btnEditClick);
    actDuplicate =
        pmList->addAction(QStringLiteral("Duplicate…"), this, &TForm2::btnDuplicateClick);
    actRemove = pmList->addAction(QStringLiteral("Remove"), this, &TForm2::btnRemoveClick);
    pmList->addSeparator();
    // The row is read when the action fires; the manager does no calibration itself and leaves it
    // to whoever handles the signal.
    actCalibrate = pmList->addAction(QStringLiteral("Calibrate…"), this,
                                     [this] { emit calibrateRequested(lst1->currentRow()); });
    actCalibrate->setObjectName(QStringLiteral("actCalibrate"));
    pmList->setToolTipsVisible(true);
    actRemove->setShortcut(QKeySequence::Delete);
    // With a widget context, Delete triggers Remove only while lst1 has focus, and adding the
    // action to lst1 is what makes it active there.
    actRemove->setShortcutContext(Qt::WidgetShortcut);
    lst1->addAction(actRemove);
    lst1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-clicking empty space below the items shows no menu.
    connect(lst1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (lst1->itemAt(at) != nullptr) {
            pmList->popup(lst1->mapToGlobal(at));
        }
    });
    connect(lst1, &QListWidget::currentRowChanged, this, [this] { showDetails(); });
    connect(lst1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Makes the double-clicked item current first, so Edit acts on that item and not on a
        // previous selection.
        lst1->setCurrentItem(item);
        btnEditClick();
    });
    connect(btnEdit, &QPushButton::clicked, this, &TForm2::btnEditClick);
    connect(btnDuplicate, &QPushButton::clicked, this, &TForm2::btnDuplicateClick);
    connect(btnRemove, &QPushButton::clicked, this, &TForm2::btnRemoveClick);
    // The list is still empty here, so this starts every details button and popup action disabled.
    showDetails();

    for (const Category& category : categories) {
        cbb2->addItem(QString::fromUtf8(category.text));
    }
    cbb2->setCurrentIndex(0);
    // Called directly because the currentIndexChanged connection is made only below, after this
    // first fill.
    cbb2Change();

    connect(cbb2, &QComboBox::currentIndexChanged, this, [this] { cbb2Change(); });
    connect(btn2, &QPushButton::clicked, this, &TForm2::btn2Click);
    connect(btn1, &QPushButton::clicked, this, &TForm2::btn1Click);
    connect(btn3, &QPushButton::clicked, this, &TForm2::btn3Click);

    // QDialog centres itself over the main window when it is first shown.
    setFixedSize(clientWidth, clientHeight);
}

// An out-of-range type, including -1 when cbb1 is empty, gives an empty view; for example,
// modelFor(0, 99) returns {}.
std::string_view TForm2::modelFor(int category, int type) {
    const std::vector<const ModelEntry*> types = typesOf(category);
    if (type < 0 || static_cast<std::size_t>(type) >= types.size()) {
        return {};
    }
    return types[static_cast<std::size_t>(type)]->className;
}

void TForm2::cbb2Change() {
    cbb1->clear();
    for (const ModelEntry* type : typesOf(cbb2->currentIndex())) {
        cbb1->addItem(QString::fromUtf8(type->managerLabel.data(),
                                        static_cast<qsizetype>(type->managerLabel.size())));
    }
    cbb1->setCurrentIndex(0);
}

void TForm2::btn2Click() {
    const int type = cbb1->currentIndex();
    const int category = cbb2->currentIndex();
    // A model with no dialog table, or the empty view from modelFor, yields nullptr and Add
    // Material does nothing.
    const DialogTable* table = dialogTableFor(modelFor(category, type));
    if (table == nullptr) {
        return;
    }
    // Owned by the manager while it is shown, destroyed as soon as it is closed.
    auto dialog = std::make_unique<MaterialDialog>(*table, host_, lst1, this);
    // Goes through the seam so tests can answer the dialog instead of blocking on it.
    modalSeam().execDialog(dialog.get());
}

void TForm2::btn1Click() {
    // Nothing to clear: nothing is asked either.
    if (host_->materialCount() > 0 && !confirmClearAll(*host_, this)) {
        return;
    }
    // The manager empties its own list itself, because the host's clearAllMaterials is documented
    // to cover only the main window's side.
    lst1->clear();
    host_->clearAllMaterials();
    showDetails();
}

void TForm2::btn3Click() {
    // Only hides, so the list, combo choices and calibration state survive until the manager is
    // shown again.
    hide();
}

void TForm2::btnEditClick() {
    // The boolean result is not used here.
    editMaterial(*host_, lst1->currentRow(), this);
}

void TForm2::btnDuplicateClick() {
    duplicateMaterial(*host_, lst1->currentRow(), lst1, this);
}

void TForm2::btnRemoveClick() {
    removeMaterialAsked(*host_, lst1->currentRow(), this);
}

void TForm2::materialReplaced(int index) {
    // An index past either the list or the registry means the two are out of step, so the whole
    // list is rebuilt instead of patching one row.
    if (index < 0 || index >= lst1->count() || index >= host_->materialCount()) {
        reloadList();
        return;
    }
    const RegisteredMaterial& entry = host_->registeredMaterial(index);
    // Rewrites the existing item's text, name data and tooltip in place, so its position and the
    // current row stay as they were.
    describeMaterialItem(lst1->item(index), QString::fromStdString(entry.material->name), &entry);
    showDetails();
}

void TForm2::materialRemoved(int index) {
    // Only the list count is checked because the registry has already lost the entry; taking the
    // item shifts later rows up, keeping rows matched to registry indices.
    if (index < 0 || index >= lst1->count()) {
        reloadList();
        return;
    }
    // takeItem gives up the list's ownership, so the item must be deleted here.
    delete lst1->takeItem(index);
    showDetails();
}

void TForm2::reloadList() {
    lst1->clear();
    // Rebuilds strictly in registry order so each row index equals its registry index.
    for (int i = 0; i < host_->materialCount(); ++i) {
        const RegisteredMaterial& entry = host_->registeredMaterial(i);
        describeMaterialItem(new QListWidgetItem(lst1),
                             QString::fromStdString(entry.material->name), &entry);
    }
    showDetails();
}

void TForm2::showDetails() {
    treDetails->clear();
    const int row = lst1->currentRow();
    // The row must be valid in both the registry and the list; -1 (no selection) or a stale row
    // leaves entry null.
    const bool selected = row >= 0 && row < host_->materialCount() && row < lst1->count();
    const RegisteredMaterial* entry = selected ? &host_->registeredMaterial(row) : nullptr;
    // A material built outside the catalogue has no model: its tree stays empty and it can be
    // removed but neither edited nor duplicated.
    const ModelEntry* model = entry != nullptr ? entry->model : nullptr;
    if (model != nullptr) {
        // The system decimal separator is read once per refresh and used for every value.
        const char separator = systemDecimalSeparator();
        for (std::size_t i = 0; i < model->parameters.size(); ++i) {
            const ParameterEntry& parameter = model->parameters[i];
            // A values vector shorter than the model's parameters is padded with defaults; for
            // example, two stored values for four parameters show defaults for the last two.
            const double value =
                i < entry->values.size() ? entry->values[i] : defaultValue(parameter);
            auto* item =
                new QTreeWidgetItem(treDetails, {toQString(parameter.name),
                                                 parameterValueText(parameter, value, separator),
                                                 toQString(parameter.label)});
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            // The parameter's help text is the tooltip of the Meaning column.
            item->setToolTip(2, QString::fromStdString(parameterHelpText(parameter)));
        }
        treDetails->resizeColumnToContents(0);
        treDetails->resizeColumnToContents(1);
    }
    btnEdit->setEnabled(model != nullptr);
    btnDuplicate->setEnabled(model != nullptr);
    btnRemove->setEnabled(entry != nullptr);
    actEdit->setEnabled(btnEdit->isEnabled());
    actDuplicate->setEnabled(btnDuplicate->isEnabled());
    actRemove->setEnabled(btnRemove->isEnabled());
    // Calibrate needs both the flag set by setCalibrationAvailable and a catalogue model.
    actCalibrate->setEnabled(calibrationAvailable && model != nullptr);
}

void TForm2::setCalibrationAvailable(bool available, const QString& whyNot) {
    calibrationAvailable = available;
    // When unavailable, the caller's reason becomes the tooltip; showDetails then refreshes the
    // action's enabled state at once.
    actCalibrate->setToolTip(available ? QStringLiteral("Fits parameters of the selected material "
                                                        "to the test record.")
                                       : whyNot);
    showDetails();
}

} // namespace looplab
