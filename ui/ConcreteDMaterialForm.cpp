/*
 * Describes the ConcreteD definition dialog as data: nine required parameters in one column,
 * listed in constructor order but placed by their row numbers. A static registration object adds
 * the table to the dialog-table list at start-up.
 */
#include "ui/ConcreteDMaterialForm.h"

namespace looplab {

namespace {
constexpr auto P = DialogField::Group::Parameters;
} // namespace

// The constructor takes Ec fifth, but its field is shown third from the top.
const DialogTable& concreteDDialogTable() {
    // Rows place the fields independently of list order: ft has row 3, epst row 4 and Ec row 2, so
    // from the top the dialog reads fc, epsc, Ec, ft, epst, then alphac down to etap on rows 5 to
    // 8.
    static const DialogTable table{
        "TForm14",
        "ConcreteD",
        "Define ConcreteD Material",
        "CD",
        449,
        353,
        {
            {"fc", "Concrete Compressive Strength (fc):", "edt2", P, 0, 0},
            {"epsc", "Strain at Compressive Strength (epsc):", "edt3", P, 1, 0},
            {"ft", "Tensile Strength (ft):", "edt7", P, 3, 0},
            {"epst", "Tensile Strain at Peak Stress (epst):", "edt8", P, 4, 0},
            {"Ec", "Initial Elastic modulus  (Ec):", "edt6", P, 2, 0},
            {"alphac", "Compressive Descending Parameter (alphac):", "edt4", P, 5, 0},
            {"alphat", "Compressive Descending Parameter (alphat):", "edt5", P, 6, 0},
            {"cesp", "Plastic Parameter (cesp):", "edt9", P, 7, 0},
            {"etap", "Plastic Parameter (etap):", "edt10", P, 8, 0},
        },
    };
    return table;
}

namespace {
const DialogTableRegistration registration(&concreteDDialogTable);
} // namespace

} // namespace looplab
