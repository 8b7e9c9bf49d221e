/*
 * Describes the Steel4 material dialog as a two-column table. Fy and E share row 0 of the required
 * group. In the optional group, each tension parameter sits in column 0 and its compression
 * counterpart, with the "c" suffix, sits in the same row in column 1. Rows 0–3 hold the kinematic
 * hardening pairs, rows 4–8 the isotropic ones, rows 9–10 the ultimate-strength pairs, and rows
 * 11–12 the single cycNum and sig_init entries.
 */
#include "ui/Steel04Form.h"

namespace looplab {

namespace {
constexpr auto P = DialogField::Group::Parameters;
constexpr auto O = DialogField::Group::OptionalParameters;
} // namespace

// Two columns: Fy | E on top; below, each tension parameter with its compression twin on
// its right.
const DialogTable& steel4DialogTable() {
    // The list is not in row order: b_l is listed after rho_i but has row 5 against rho_i's row 6,
    // and b_lc and rho_ic are placed the same way. l_yp at row 8 has no partner in column 1.
    static const DialogTable table{
        "TForm5",
        "Steel4",
        "Define Steel4 Material",
        "S04",
        773,
        488,
        {
            {"Fy", "Yield Stress (Fy):", "edt2", P, 0, 0},
            {"E", "Modulus of Elasticity (E):", "edt3", P, 0, 1},
            {"b_k", "Kin Hardening Parameter (b_k):", "edt5", O, 0, 0},
            {"R_0", "Kin Hardening Parameter (R_0):", "edt6", O, 1, 0},
            {"r_1", "Kin Hardening Parameter (r_1):", "edt7", O, 2, 0},
            {"r_2", "Kin Hardening Parameter (r_2):", "edt8", O, 3, 0},
            {"b_kc", "Kin Hardening Parameter (b_kc):", "edt21", O, 0, 1},
            {"R_0c", "Kin Hardening Parameter (R_0c):", "edt20", O, 1, 1},
            {"r_1c", "Kin Hardening Parameter (r_1c):", "edt19", O, 2, 1},
            {"r_2c", "Kin Hardening Parameter (r_2c):", "edt18", O, 3, 1},
            {"b_i", "Iso Hardening Parameter (b_i):", "edt4", O, 4, 0},
            {"rho_i", "Iso Hardening Parameter (rho_i):", "edt10", O, 6, 0},
            {"b_l", "Iso Hardening Parameter (b_l):", "edt9", O, 5, 0},
            {"R_i", "Iso Hardening Parameter (R_i):", "edt11", O, 7, 0},
            {"l_yp", "Iso Hardening Parameter (l_yp):", "edt12", O, 8, 0},
            {"b_ic", "Iso Hardening Parameter (b_ic):", "edt17", O, 4, 1},
            {"rho_ic", "Iso Hardening Parameter (rho_ic):", "edt15", O, 6, 1},
            {"b_lc", "Iso Hardening Parameter (b_lc):", "edt16", O, 5, 1},
            {"R_ic", "Iso Hardening Parameter (R_ic):", "edt14", O, 7, 1},
            {"f_u", "Ultimate strength (f_u):", "edt23", O, 9, 0},
            {"Ru", "Exp. Transition Parameter  (Ru):", "edt22", O, 10, 0},
            {"f_uc", "Ultimate strength (f_uc):", "edt25", O, 9, 1},
            {"Ruc", "Exp. Transition Parameter  (Ruc):", "edt24", O, 10, 1},
            {"cycNum", "Load history memory  (cycNum):", "edt26", O, 11, 0},
            {"sig_init", "Initial stress  (sig_init):", "edt27", O, 12, 0},
        },
    };
    return table;
}

namespace {
// Registers the accessor; the static table inside it is built only on the first call.
const DialogTableRegistration registration(&steel4DialogTable);
} // namespace

} // namespace looplab
