/*
 * Describes the Concrete02 definition dialog as data: seven required parameters, each on its own
 * row of a single column, rows 0 to 6 matching constructor order. A static registration object
 * hands the table to the dialog-table list at start-up.
 */
#include "ui/Concrete02MaterialForm.h"

namespace looplab {

namespace {
constexpr auto P = DialogField::Group::Parameters;
} // namespace

const DialogTable& concrete02DialogTable() {
    // The table is a function-local static, built on the first call and returned by reference, so
    // the registration and every later lookup share one object.
    static const DialogTable table{
        "TForm10",
        "Concrete02",
        "Define Concrete 02 Material",
        "C02",
        449,
        303,
        {
            {"fpc", "Concrete Compressive Strength (fpc):", "edt2", P, 0, 0},
            {"epsc0", "Concrete Strain at Maximum Strength (epsc0):", "edt3", P, 1, 0},
            {"fpcu", "Concrete Crushing Strength (fpcu):", "edt6", P, 2, 0},
            {"epsU", "Concrete Strain at Crusing Strength (epsU):", "edt4", P, 3, 0},
            {"lambda", "Unloading slope and Initial Slope Ratio (lambda):", "edt8", P, 4, 0},
            {"ft", "Concrete Tensile Strength (ft):", "edt7", P, 5, 0},
            {"Ets", "Tension Softening Stiffness (Ets):", "edt5", P, 6, 0},
        },
    };
    return table;
}

namespace {
const DialogTableRegistration registration(&concrete02DialogTable);
} // namespace

} // namespace looplab
