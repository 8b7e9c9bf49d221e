/*
 * Provides the edit, duplicate and remove actions on the host's registered materials, each
 * starting with an index check. Edit and duplicate look up the material's dialog table through its
 * model's class name, warn and stop when there is none, and run a MaterialDialog modally through
 * modalSeam. Edit reports whether OK was accepted. Duplicate pre-fills an add-mode dialog with a
 * new name and the source material's values. Removing one material, and clearing all of them,
 * first asks the user; confirmClearAll only asks, and leaves the removal to its caller.
 */
#include "ui/MaterialEditing.h"

#include "materials/Catalogue.h"
#include "ui/DialogTable.h"
#include "ui/MaterialDialog.h"
#include "ui/MaterialRegistryHost.h"
#include "ui/MaterialText.h"
#include "ui/ModalSeam.h"

#include <memory>

namespace looplab {

namespace {

QString nameOf(const MaterialRegistryHost& host, int index) {
    return QString::fromStdString(host.registeredMaterial(index).material->name);
}

bool validIndex(const MaterialRegistryHost& host, int index) {
    return index >= 0 && index < host.materialCount();
}

// The dialog table of a registered material, or nullptr (said to the user) when it has none.
const DialogTable* tableOf(const MaterialRegistryHost& host, int index, QWidget* parent) {
    // A material with no model, or whose class has no registered table, gets nullptr.
    const RegisteredMaterial& entry = host.registeredMaterial(index);
    const DialogTable* table =
        entry.model != nullptr ? dialogTableFor(entry.model->className) : nullptr;
    if (table == nullptr) {
        modalSeam().warning(parent, QStringLiteral("\"%1\" was not defined from the catalogue and "
                                                   "has no definition dialog.")
                                        .arg(nameOf(host, index)));
    }
    return table;
}

} // namespace

bool editMaterial(MaterialRegistryHost& host, int index, QWidget* parent) {
    if (!validIndex(host, index)) {
        return false;
    }
    const DialogTable* table = tableOf(host, index, parent);
    if (table == nullptr) {
        return false;
    }
    // No manager list is passed because OK replaces the material in place instead of adding a list
    // item. The unique_ptr deletes the dialog when the function returns.
    auto dialog = std::make_unique<MaterialDialog>(*table, &host, nullptr, parent);
    dialog->setEditMode(index);
    return modalSeam().execDialog(dialog.get()) == QDialog::Accepted;
}

void duplicateMaterial(MaterialRegistryHost& host, int index, QListWidget* managerList,
                       QWidget* parent) {
    if (!validIndex(host, index)) {
        return;
    }
    const DialogTable* table = tableOf(host, index, parent);
    if (table == nullptr) {
        return;
    }
    // The dialog is in add mode and has the manager list, so each Add also adds a list item; the
    // exec result is not needed.
    auto dialog = std::make_unique<MaterialDialog>(*table, &host, managerList, parent);
    const QString name = duplicateName(
        nameOf(host, index), [&host](const QString& n) { return host.materialNameExists(n); });
    dialog->fill(name, host.registeredMaterial(index).values);
    modalSeam().execDialog(dialog.get());
}

bool removeMaterialAsked(MaterialRegistryHost& host, int index, QWidget* parent) {
    if (!validIndex(host, index)) {
        return false;
    }
    const RegisteredMaterial& entry = host.registeredMaterial(index);
    const QString shown = materialListText(nameOf(host, index), entry.model);
    if (!modalSeam().question(parent, QStringLiteral("Remove the material %1?").arg(shown))) {
        return false;
    }
    // The material is removed only after the user confirms.
    host.removeMaterial(index);
    return true;
}

bool confirmClearAll(const MaterialRegistryHost& host, QWidget* parent) {
    const int count = host.materialCount();
    // With one material, the singular wording is used; with 3, the text reads "Remove all 3
    // materials?".
    const QString text = count == 1 ? QStringLiteral("Remove the one material defined?")
                                    : QStringLiteral("Remove all %1 materials?").arg(count);
    return modalSeam().question(parent, text);
}

} // namespace looplab
