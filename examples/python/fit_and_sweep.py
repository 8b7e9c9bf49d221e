#!/usr/bin/env python3
"""Reads the sample steel record, fits Steel02 to it, sweeps its hardening ratio b over 50 values
and plots the loops over the record into a PNG.

    PYTHONPATH=build/python python3 examples/python/fit_and_sweep.py [OUTPUT_FOLDER]
"""
import os
import sys

import matplotlib

matplotlib.use(os.environ.get("MPLBACKEND", "Agg"))
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import looplab  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def main(output_folder):
    record = looplab.read_test_record(os.path.join(HERE, "..", "steel-coupon-record.txt"))
    strains, stresses = record["strains"], record["stresses"]

    start = looplab.Material("Steel02", "S02")
    fitted, report = looplab.calibrate(start, strains, stresses, fit=["Fy", "b", "R0"])
    print(f"fitted {fitted.parameters['Fy']:.1f} MPa, b {fitted.parameters['b']:.5f}, "
          f"R0 {fitted.parameters['R0']:.2f}: NRMSE {report['nrmse_before']:.3f} -> "
          f"{report['nrmse_after']:.4f} in {report['evaluations']} runs")

    base = {k: v for k, v in fitted.parameters.items() if k != "b"}
    b_values = np.linspace(0.0, 0.03, 50)
    loops = looplab.sweep("Steel02", base, [{"b": b} for b in b_values], strains)

    figure, axes = plt.subplots(figsize=(8, 6), dpi=100)
    colours = plt.cm.viridis(np.linspace(0.0, 1.0, len(b_values)))
    for row, colour in zip(loops, colours):
        axes.plot(strains, row, color=colour, linewidth=0.6, alpha=0.7)
    axes.plot(strains, stresses, color="0.25", linewidth=0.8, label="test record")
    fit_loop = looplab.run([fitted], strains).stresses[0]
    axes.plot(strains, fit_loop, color="crimson", linewidth=1.2, label="fitted Steel02")
    axes.set_xlabel("strain")
    axes.set_ylabel("stress [MPa]")
    axes.set_title("Steel02 fitted to the sample record, b from 0 to 0.03")
    axes.legend(loc="lower right")
    axes.grid(True, linewidth=0.3)
    out = os.path.join(output_folder, "steel02-sweep.png")
    figure.savefig(out)
    print(f"wrote {out}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
