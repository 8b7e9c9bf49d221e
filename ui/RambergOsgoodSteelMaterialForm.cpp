/*
 * Describes the definition dialog for the RambergOsgoodSteel model as a DialogTable of four
 * parameter fields: fy, E0, a and n. A namespace-scope DialogTableRegistration hands over the
 * table's accessor during static initialization. The table itself is a function-local static,
 * built once on first call.
 */
#include "ui/RambergOsgoodSteelMaterialForm.h"

namespace looplab {

namespace {
constexpr auto P = DialogField::Group::Parameters;
} // namespace

const DialogTable& rambergOsgoodSteelDialogTable() {
    static const DialogTable table{
        "TForm7",
        "RambergOsgoodSteel",
        "Define RambergOsgoodSteel Material",
        "ro",
        397,
        215,
        {
            {"fy", "Yield Strength (fy):", "edt2", P, 0, 0},
            {"E0", "Initial Elastic Tangent (E0):", "edt3", P, 1, 0},
            {"a", "Yield Offset (a):", "edt6", P, 2, 0},
            {"n", "Hardening Parameter (n):", "edt4", P, 3, 0},
        },
    };
    return table;
}

namespace {
// Constructed during static initialization of this file, with the accessor rather than the table
// itself.
const DialogTableRegistration registration(&rambergOsgoodSteelDialogTable);
} // namespace

} // namespace looplab
