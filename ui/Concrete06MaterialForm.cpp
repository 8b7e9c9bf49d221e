/*
 * Describes the Concrete06 definition dialog as data: nine required parameters in a single column,
 * each on its own row from 0 to 8, listed in constructor order. A static registration object adds
 * the table to the dialog-table list at start-up so the generic dialog can find it by class name.
 */
#include "ui/Concrete06MaterialForm.h"

namespace looplab {

namespace {
constexpr auto P = DialogField::Group::Parameters;
} // namespace

const DialogTable& concrete06DialogTable() {
    // Built once on the first call and returned by reference, so every lookup sees the same table.
    static const DialogTable table{
        "TForm12",
        "Concrete06",
        "Define Concrete 06 Material",
        "C06",
        449,
        348,
        {
            {"fc", "Concrete Compressive Strength (fc):", "edt2", P, 0, 0},
            {"e0", "Strain at Compressive Strength (e0):", "edt3", P, 1, 0},
            {"n", "Compressive Shape Factor (n):", "edt6", P, 2, 0},
            {"k", "Post-Peak Compressive Shape Factor (k):", "edt4", P, 3, 0},
            {"alph1", "α1 Parameter for Compressive Plastic Strain Definitions (alph1):", "edt5", P,
             4, 0},
            {"fcr", "Tensile Strength (fcr):", "edt7", P, 5, 0},
            {"ecr", "Tensile Strain at Peak Stress (ecr):", "edt8", P, 6, 0},
            {"b", "Exponent of the Tension Stiffening Curve (b):", "edt9", P, 7, 0},
            {"alph2", "α2 Parameter for Tensile Plastic Strain Definition (alph2):", "edt10", P, 8,
             0},
        },
    };
    return table;
}

namespace {
// Constructed during static initialisation, which is how this table enters dialogTables() without
// any explicit call.
const DialogTableRegistration registration(&concrete06DialogTable);
} // namespace

} // namespace looplab
