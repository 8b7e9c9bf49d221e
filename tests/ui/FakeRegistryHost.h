/*
 * Stands in for the main window's material registry in the window tests. Each appended material is
 * owned by its RegisteredMaterial in entries, while registry keeps a raw handle to the same object
 * at the same index. checkList holds the names that callers add separately through
 * addCheckListEntry. Replace, remove and clear keep all three lists aligned by index, and
 * clearAllMaterials counts its calls so a test can see that a reset happened.
 */
#pragma once

#include "ui/MaterialRegistryHost.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace looplab::test {

// The main window's registry and check list, reduced to what the manager and the dialogs touch.
class FakeRegistryHost : public MaterialRegistryHost {
  public:
    // A registered material as the tests look at it: the material itself.
    struct Handle {
        UniaxialMaterial* material;
        UniaxialMaterial* get() const { return material; }
        UniaxialMaterial* operator->() const { return material; }
        UniaxialMaterial& operator*() const { return *material; }
    };

    // Owns the materials; registry, and once callers have added names checkList, must stay
    // index-aligned with it.
    std::vector<RegisteredMaterial> entries;
    std::vector<Handle> registry; ///< the materials of `entries`, in order
    QStringList checkList;
    int clearCalls = 0;

    // Compares exact QString equality against each handle's material name, so the match is
    // case-sensitive.
    bool materialNameExists(const QString& name) const override {
        for (const Handle& material : registry) {
            if (QString::fromStdString(material->name) == name) {
                return true;
            }
        }
        return false;
    }
    void appendMaterial(std::unique_ptr<UniaxialMaterial> material, const ModelEntry* model,
                        ParameterValues values) override {
        // The raw pointer is taken before the unique_ptr is moved into entries; it stays valid
        // because the entry now owns the object.
        registry.push_back({material.get()});
        entries.push_back({std::move(material), model, std::move(values)});
    }
    void addCheckListEntry(const QString& name) override { checkList << name; }
    void clearAllMaterials() override {
        registry.clear();
        entries.clear();
        checkList.clear();
        ++clearCalls;
    }
    // The count comes from entries, so registry and checkList must hold the same number of items.
    int materialCount() const override { return static_cast<int>(entries.size()); }
    const RegisteredMaterial& registeredMaterial(int index) const override {
        return entries.at(static_cast<std::size_t>(index));
    }
    void replaceMaterial(int index, RegisteredMaterial replacement) override {
        const auto at = static_cast<std::size_t>(index);
        // The handle and check-list name are read before the move below, since the moved-from
        // replacement no longer holds the material.
        registry.at(at) = {replacement.material.get()};
        checkList[index] = QString::fromStdString(replacement.material->name);
        entries.at(at) = std::move(replacement);
    }
    void removeMaterial(int index) override {
        // Removal shifts every later index down by one in all three lists.
        registry.erase(registry.begin() + index);
        entries.erase(entries.begin() + index);
        checkList.removeAt(index);
    }
};

} // namespace looplab::test
