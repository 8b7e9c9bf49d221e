#!/usr/bin/env python3
"""Writes the two sample test records of examples/: model responses with made-up measurement
noise, formatted the way laboratory machines export them. They are not measurements.

    examples/make-sample-records.py build/cli/looplab-batch

The batch tool computes the responses (Steel02 and Concrete02 with the parameters below); the
noise is Gaussian with a fixed seed, so the files come out the same every time.
"""
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def cycles(amplitudes, step, compression_only=False, tension_return=0.0):
    """Strains from 0 through full cycles (or compression cycles) of the given amplitudes."""
    strains = [0.0]

    def walk(to):
        start = strains[-1]
        n = max(1, round(abs(to - start) / step))
        strains.extend(start + (to - start) * i / n for i in range(1, n + 1))

    for a in amplitudes:
        if compression_only:
            walk(-a)
            walk(tension_return)
        else:
            walk(a)
            walk(-a)
            walk(0.0)
    return strains


def response(batch, material, strains):
    with tempfile.TemporaryDirectory() as folder:
        history = os.path.join(folder, "h.txt")
        with open(history, "w") as f:
            f.write("\n".join(repr(e) for e in strains) + "\n")
        out = subprocess.run([batch, "--history", history, "--material", material],
                             check=True, capture_output=True, text=True,
                             env=dict(os.environ, LC_ALL="C")).stdout
    lines = out.strip().splitlines()[1:]
    return [float(line.split(",")[1]) for line in lines]


def steel_record(batch):
    strains = cycles([0.002, 0.004, 0.007, 0.01, 0.015, 0.02, 0.025], 0.0002)
    stresses = response(batch, "Steel02 S 355 205000 0.008 18 0.9 0.15", strains)
    noise = random.Random(7)
    rows = []
    for e, s in zip(strains, stresses):
        e_measured = e + noise.gauss(0.0, 2e-6)
        s_measured = s + noise.gauss(0.0, 3.0)
        rows.append(f"{e_measured:.6f};{s_measured:.2f}".replace(".", ","))
    header = [
        "Laboratory test export",
        "Specimen: S355 bar, diameter 16 mm (a LoopLab sample, made from a model, not measured)",
        "Machine: servo-hydraulic, strain from a clip-on extensometer",
        "Test date: 2026-11-30",
        "Strain;Stress",
        "[mm/mm];[MPa]",
    ]
    with open(os.path.join(HERE, "steel-coupon-record.txt"), "w", newline="\r\n") as f:
        f.write("\n".join(header + rows) + "\n")


def concrete_record(batch):
    peaks = [0.0005 * k for k in range(1, 9)]
    strains = cycles(peaks, 0.00005, compression_only=True, tension_return=0.0001)
    stresses = response(batch, "Concrete02 C -32 -0.0022 -6 -0.0045 0.1 3 18000", strains)
    noise = random.Random(11)
    rows = []
    for i, (e, s) in enumerate(zip(strains, stresses)):
        rows.append(f"{0.5 * i:.1f}\t{e + noise.gauss(0.0, 1e-6):.7f}\t{s + noise.gauss(0.0, 0.15):.3f}")
    header = ["time [s]\tstrain [-]\tstress [MPa]"]
    with open(os.path.join(HERE, "concrete-cylinder-record.txt"), "w") as f:
        f.write("\n".join(header + rows) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    steel_record(sys.argv[1])
    concrete_record(sys.argv[1])
