/*
 * Describes the Concrete04 definition dialog as data: four required parameters followed by three
 * optional ones, all in one column and listed in constructor order. A static registration object
 * adds the table to the dialog-table list at start-up.
 */
#include "ui/Concrete04MaterialForm.h"

namespace looplab {

namespace {
constexpr auto P = DialogField::Group::Parameters;
// fct, et and beta fall in the optional group, whose rows restart at 0, so fct is row 0 of the
// optional block even though it is the fifth field.
constexpr auto O = DialogField::Group::OptionalParameters;
} // namespace

const DialogTable& concrete04DialogTable() {
    static const DialogTable table{
        "TForm11",
        "Concrete04",
        "Define Popovics Concrete Material",
        "C04",
        449,
        325,
        {
            {"fc", "Concrete Compressive Strength (fc):", "edt2", P, 0, 0},
            {"ec", "Concrete Strain at Maximum Strength (ec):", "edt3", P, 1, 0},
            {"ecu", "Concrete Strain at Crusing Strength (ecu):", "edt6", P, 2, 0},
            {"Ec", "Initial Stiffness (Ec):", "edt4", P, 3, 0},
            {"fct", "Concrete Tensile Strength (fct):", "edt5", O, 0, 0},
            {"et", "Ultimate Tensile Strain of Concrete (et):", "edt7", O, 1, 0},
            {"beta", "Exponential Curve Parameter (beta):", "edt8", O, 2, 0},
        },
    };
    return table;
}

namespace {
const DialogTableRegistration registration(&concrete04DialogTable);
} // namespace

} // namespace looplab
