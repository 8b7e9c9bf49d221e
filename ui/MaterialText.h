#pragma once

#include "ui/MaterialRegistryHost.h"

#include <QString>

#include <functional>

class QListWidgetItem;

namespace looplab {

struct ModelEntry;
struct ParameterEntry;

// The item data role under which both material lists keep the bare name of an entry.
inline constexpr int materialNameRole = 0x0100 + 1; // Qt::UserRole + 1

// How the lists show a material: "NAME  (Type)", the model's class name after two blanks; the
// bare name for a material built outside the catalogue.
QString materialListText(const QString& name, const ModelEntry* model);

// Sets a list entry's text, its bare-name data and its tooltip (the parameters with their
// values) for a registered material; without one (a name alone) the entry shows the name.
void describeMaterialItem(QListWidgetItem* item, const QString& name,
                          const RegisteredMaterial* material);

// A parameter value as the user types it, with the given decimal separator, written so that it
// reads back to the same number: 15 significant digits when they do, else 17; integer
// parameters as whole numbers.
QString parameterValueText(const ParameterEntry& parameter, double value, char decimalSeparator);

// The parameters of a material with their values, as an HTML table for tooltips.
QString materialDetailsHtml(const RegisteredMaterial& material);

// The name a duplicate of `name` gets: "NAME-2", or the next number not yet taken ("S01-2"
// duplicates to "S01-3" when that is free).
QString duplicateName(const QString& name, const std::function<bool(const QString&)>& taken);

} // namespace looplab
