#pragma once

#include "core/UniaxialMaterial.h"
#include "materials/ParameterCheck.h"

#include <QString>

#include <memory>

namespace looplab {

struct ModelEntry;

// One entry of the registry: the material and what it was built from, which a session and the
// Edit dialog need (a material is never asked for its parameters).
struct RegisteredMaterial {
    std::unique_ptr<UniaxialMaterial> material;
    const ModelEntry* model = nullptr; ///< nullptr for a material built outside the catalogue
    ParameterValues values;            ///< in constructor order, as built
};

// What the material manager and the definition dialogs need of the main window: the registry
// of defined materials and the check list that mirrors it.
class MaterialRegistryHost {
  public:
    virtual ~MaterialRegistryHost() = default;

    // True if a registered material has exactly this name (case-sensitive).
    virtual bool materialNameExists(const QString& name) const = 0;
    // Appends to the registry, which takes ownership, with the model and values it was built
    // from; touches neither list.
    virtual void appendMaterial(std::unique_ptr<UniaxialMaterial> material, const ModelEntry* model,
                                ParameterValues values) = 0;
    // Adds an unchecked entry at the end of the main window's check list.
    virtual void addCheckListEntry(const QString& name) = 0;
    // The main window's part of Clear All: destroys every material in registry order, empties
    // the registry, the check list and the selection, and empties the loop chart.
    virtual void clearAllMaterials() = 0;

    // The registered materials, in order.
    virtual int materialCount() const = 0;
    virtual const RegisteredMaterial& registeredMaterial(int index) const = 0;
    // Replaces a material in place: same position and checked state, both lists updated; a
    // loop plotted for it is computed again.
    virtual void replaceMaterial(int index, RegisteredMaterial replacement) = 0;
    // Removes one material from the registry, both lists and the loop chart.
    virtual void removeMaterial(int index) = 0;
};

} // namespace looplab
