#pragma once

class QListWidget;
class QWidget;

namespace looplab {

class MaterialRegistryHost;

// Edit, Duplicate and Remove of one registered material, the same from the material manager
// and from the main window's check list.

// Opens the material's definition dialog in edit mode, owned by `parent`; OK replaces the
// material in place. True when it was replaced. A material built outside the catalogue cannot
// be edited: that is said, and nothing opens.
bool editMaterial(MaterialRegistryHost& host, int index, QWidget* parent);

// Opens the material's definition dialog filled with its values and named "NAME-2" (the next
// free number); its Add defines new materials as Add Material's dialog does, listing them in
// `managerList` as well.
void duplicateMaterial(MaterialRegistryHost& host, int index, QListWidget* managerList,
                       QWidget* parent);

// Asks, then removes one material. True when it was removed.
bool removeMaterialAsked(MaterialRegistryHost& host, int index, QWidget* parent);

// The question Clear All asks before removing every material.
bool confirmClearAll(const MaterialRegistryHost& host, QWidget* parent);

} // namespace looplab
