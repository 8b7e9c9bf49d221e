"""LoopLab's material models from Python: the same numbers as the program and looplab-batch.

    import looplab
    m = looplab.Material("Steel02", "S02", Fy=350.0, b=0.02)
    r = looplab.run([m], strains)            # r.stresses: ndarray (materials, steps)

Arrays in and out are numpy float64; the computations release the GIL, so threads run them in
parallel. sweep() runs parameter studies on all local cores or on a Dask cluster.
"""

from ._looplab import (  # noqa: F401  (the module's interface)
    Material,
    RunResult,
    calibrate,
    load_session,
    loop_metrics,
    models,
    read_history,
    read_test_record,
    run,
    write_loops,
)
from ._looplab import _sweep_chunk

__all__ = [
    "Material",
    "RunResult",
    "calibrate",
    "load_session",
    "loop_metrics",
    "models",
    "read_history",
    "read_test_record",
    "run",
    "sweep",
    "write_loops",
]


def _chunks(count, parts):
    """Splits range(count) into at most `parts` consecutive (start, stop) pairs."""
    parts = max(1, min(parts, count))
    size, extra = divmod(count, parts)
    bounds, start = [], 0
    for k in range(parts):
        stop = start + size + (1 if k < extra else 0)
        bounds.append((start, stop))
        start = stop
    return bounds


def _run_chunk(model, base, variations, strains, first_index):
    # Runs on a worker: each one imports looplab itself.
    return _sweep_chunk(model, base, variations, strains, first_index)


def sweep(model, base=None, variations=(), strains=(), client=None, chunk_size=None):
    """Stresses of one model for many parameter variations along one strain history.

    model: the model's type name; base: parameters by name shared by every run (the rest take
    their defaults); variations: a list of dicts, each replacing some of base; strains: the
    history. Returns an ndarray of shape (len(variations), len(strains)), row i for
    variation i.

    client=None runs on all local cores (threads; the computation releases the GIL). A
    dask.distributed Client splits the variations into chunks and maps them onto its workers,
    each importing looplab (set PYTHONPATH for them), and gathers the rows in order. The result
    is the same, bit for bit, either way.
    """
    import numpy as np

    base = dict(base or {})
    variations = [dict(v) for v in variations]
    strains = np.ascontiguousarray(strains, dtype=np.float64) if _is_numeric(strains) else strains
    count = len(variations)
    if count == 0:
        return np.empty((0, len(strains)), dtype=np.float64)

    if client is None:
        import os
        from concurrent.futures import ThreadPoolExecutor

        workers = os.cpu_count() or 1
        parts = _chunks(count, workers if chunk_size is None else -(-count // chunk_size))
        with ThreadPoolExecutor(max_workers=workers) as pool:
            futures = [
                pool.submit(_sweep_chunk, model, base, variations[a:b], strains, a)
                for a, b in parts
            ]
            rows = [f.result() for f in futures]
    else:
        workers = max(1, len(client.scheduler_info().get("workers", {})))
        parts = _chunks(count, 4 * workers if chunk_size is None else -(-count // chunk_size))
        shared = client.scatter(strains, broadcast=True)
        futures = [
            client.submit(_run_chunk, model, base, variations[a:b], shared, a, pure=False)
            for a, b in parts
        ]
        rows = client.gather(futures)
    return np.concatenate(rows, axis=0)


def _is_numeric(values):
    import numpy as np

    try:
        return np.asarray(values).dtype.kind in "fiu"
    except Exception:  # anything numpy cannot hold: let the module say what is wrong
        return False
