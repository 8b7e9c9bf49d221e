#!/usr/bin/env python3
"""Timing of the looplab module (make bench runs it):

1. run() of the fourteen models with their defaults over a 1,000,000-step cyclic history,
   against the batch tool's compute on the same history (its run minus reading and writing,
   estimated from a run without materials). Goal: within 5 %.
2. sweep() of 10,000 Steel02 variations over a 1,000-step history: runs per second with one
   thread, with all local cores, and on a 2-worker LocalCluster.

    PYTHONPATH=build/python python3 bench/python_bench.py build/cli/looplab-batch
"""
import os
import subprocess
import sys
import tempfile
import time

import numpy as np

import looplab


def cyclic(steps, peak=0.03, per_cycle=400):
    i = np.arange(steps)
    return peak * (i + 1) / steps * np.sin(2 * np.pi * i / per_cycle)


def best_of(runs, action):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return min(times)


def run_against_batch(batch):
    strains = cyclic(1_000_000)
    materials = [looplab.Material(m["type"], m["type"]) for m in looplab.models()]
    with tempfile.TemporaryDirectory() as folder:
        history = os.path.join(folder, "h.txt")
        np.savetxt(history, strains, fmt="%.17g")
        args = []
        for m in looplab.models():
            args += ["--material", f"{m['type']} {m['type']}"]
        env = dict(os.environ, LC_ALL="C", LOOPLAB_BATCH_TIMING="1")
        # Interleaved, so that a change of the machine's speed during the runs affects both.
        runs, computes = [], []
        for _ in range(5):
            start = time.perf_counter()
            result = looplab.run(materials, strains)
            runs.append(time.perf_counter() - start)
            del result  # freed outside the timing, as the batch tool's result is
            err = subprocess.run([batch, "--history", history, "--output", os.devnull, *args],
                                 check=True, env=env, capture_output=True, text=True).stderr
            computes.append(float(err.split("compute_seconds=")[1].split()[0]))
    python = min(runs)
    batch_compute = min(computes)
    print(f"run(): 14 models x 1,000,000 steps: {python:.3f} s; the batch tool's computation "
          f"{batch_compute:.3f} s ({100 * (python / batch_compute - 1):+.1f} %)")


def sweep_rates():
    strains = cyclic(1000, 0.02, 250)
    variations = [{"b": 0.001 + 0.000002 * k, "R0": 10.0 + 0.0005 * k} for k in range(10_000)]
    base = {"Fy": 355.0}
    one = best_of(2, lambda: looplab.sweep("Steel02", base, variations, strains,
                                           chunk_size=len(variations)))
    cores = best_of(2, lambda: looplab.sweep("Steel02", base, variations, strains))
    import distributed
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            looplab.sweep("Steel02", base, variations[:100], strains, client=client)  # warm up
            dask = best_of(2, lambda: looplab.sweep("Steel02", base, variations, strains,
                                                    client=client))
    n = len(variations)
    print(f"sweep(): 10,000 Steel02 runs of 1,000 steps: one thread {n / one:,.0f} runs/s, "
          f"all {os.cpu_count()} cores {n / cores:,.0f} runs/s, 2-worker LocalCluster "
          f"{n / dask:,.0f} runs/s")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    run_against_batch(sys.argv[1])
    sweep_rates()
