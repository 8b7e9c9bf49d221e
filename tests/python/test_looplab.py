"""The looplab module against the batch tool, bit for bit, and its errors, sweeps and fits."""

import os
import subprocess
import warnings

import numpy as np
import pytest

import looplab

BATCH = os.environ.get("LOOPLAB_BATCH", "looplab-batch")
EXAMPLES = os.environ.get("LOOPLAB_EXAMPLES", "examples")


def cyclic(steps=2000, peak=0.03, per_cycle=200):
    i = np.arange(steps)
    return peak * (i + 1) / steps * np.sin(2 * np.pi * i / per_cycle)


def batch(*args, cwd=None):
    return subprocess.run([BATCH, *args], check=True, capture_output=True, cwd=cwd,
                          env=dict(os.environ, LC_ALL="C")).stdout


def write_history(path, strains):
    path.write_text("".join(f"{repr(float(e))}\n" for e in strains))


def test_models_describe_the_catalogue():
    models = looplab.models()
    assert len(models) == 14
    steel02 = next(m for m in models if m["type"] == "Steel02")
    assert steel02["family"] == "steel" and steel02["class_tag"] == 26
    fy = steel02["parameters"][0]
    assert fy["name"] == "Fy" and fy["kind"] == "double" and fy["default"] == 300.0
    assert fy["unit"] == "stress" and fy["fit_range"] == (150.0, 600.0)
    steel4 = next(m for m in models if m["type"] == "Steel4")
    cyc = next(p for p in steel4["parameters"] if p["name"] == "cycNum")
    assert cyc["kind"] == "int" and cyc["default"] == 50 and cyc["fit_range"] is None


def test_every_model_gives_the_batch_tools_loops(tmp_path):
    strains = cyclic()
    history = tmp_path / "h.txt"
    write_history(history, strains)
    read = looplab.read_history(str(history))
    assert np.array_equal(read, strains)  # the history file holds the exact doubles
    materials, args = [], []
    for model in looplab.models():
        name = model["type"][:3] + str(len(materials))
        materials.append(looplab.Material(model["type"], name))
        args += ["--material", f"{model['type']} {name}"]
    expected = batch("--history", str(history), "--tangents", *args)
    result = looplab.run(materials, read, tangents=True)
    assert result.stresses.shape == (14, len(strains))
    assert result.stresses.dtype == np.float64
    assert result.names == [m.name for m in materials]
    out = tmp_path / "loops.csv"
    looplab.write_loops(str(out), result)
    assert out.read_bytes() == expected
    # The same computation without tangents gives the same stresses, bit for bit.
    again = looplab.run(materials, read)
    assert again.tangents is None
    assert np.array_equal(again.stresses, result.stresses, equal_nan=True)


def test_a_decimal_comma_writes_commas(tmp_path):
    m = looplab.Material("Steel01", "S")
    out = tmp_path / "loops.csv"
    looplab.write_loops(str(out), looplab.run([m], [0.001, 0.0025]), decimal=",")
    assert out.read_bytes() == b"Disp.,S,\r\n0,001,200,\r\n0,0025,302,\r\n"


def test_errors_say_what_is_wrong():
    with pytest.raises(KeyError, match="Steel99"):
        looplab.Material("Steel99", "S")
    with pytest.raises(TypeError, match="Fyy"):
        looplab.Material("Steel02", "S", Fyy=300.0)
    with pytest.raises(ValueError, match="E = 0 is refused"):
        looplab.Material("Steel02", "S", E=0.0)
    with pytest.raises(ValueError, match="whole number"):
        looplab.Material("Steel4", "S", cycNum=2.5)
    m = looplab.Material("Steel02", "S")
    with pytest.raises(TypeError):
        looplab.run([m], ["0.001", "x"])
    with pytest.raises(TypeError):
        looplab.run([m], [[0.1, 0.2]])
    with pytest.raises(ValueError, match="Cannot open file"):
        looplab.read_history("/nonexistent/h.txt")


def test_an_early_stop_warns_and_keeps_the_values(tmp_path):
    history = tmp_path / "h.txt"
    history.write_text("0.001\n0.002\nend\n0.003\n")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        values = looplab.read_history(str(history))
    assert list(values) == [0.001, 0.002]
    assert "'end' is not a valid floating point value" in str(caught[0].message)


def test_sweep_locally_equals_a_plain_loop_of_run():
    strains = cyclic(1000, 0.02, 250)
    base = {"Fy": 355.0}
    variations = [{"b": 0.001 + 0.0001 * k, "R0": 10.0 + 0.02 * k} for k in range(500)]
    expected = np.vstack([
        looplab.run([looplab.Material("Steel02", "x", **base, **v)], strains).stresses
        for v in variations
    ])
    assert np.array_equal(looplab.sweep("Steel02", base, variations, strains), expected)
    with pytest.raises(ValueError, match="variation 1: E = 0"):
        looplab.sweep("Steel02", base, [{"b": 0.01}, {"E": 0.0}], strains)


def test_sweep_on_a_local_cluster_equals_the_local_result():
    distributed = pytest.importorskip("distributed")
    strains = cyclic(1000, 0.02, 250)
    variations = [{"b": 0.001 + 0.0001 * k} for k in range(500)]
    local = looplab.sweep("Steel02", {"Fy": 355.0}, variations, strains)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            remote = looplab.sweep("Steel02", {"Fy": 355.0}, variations, strains, client=client)
    assert np.array_equal(remote, local)


def test_calibrate_recovers_a_known_parameter():
    strains = cyclic(1000, 0.02, 250)
    truth = looplab.Material("Steel02", "T", Fy=355.0, b=0.015)
    stresses = looplab.run([truth], strains).stresses[0]
    start = looplab.Material("Steel02", "F", Fy=300.0, b=0.01)
    fitted, report = looplab.calibrate(start, strains, stresses, fit=["Fy", "b"], seed=2)
    assert fitted.type == "Steel02" and fitted.name == "F"
    assert fitted.parameters["Fy"] == pytest.approx(355.0, rel=1e-3)
    assert fitted.parameters["b"] == pytest.approx(0.015, rel=1e-3)
    assert report["rms_after"] < 1e-3 * report["rms_before"]
    assert report["stop"] in ("converged", "budget")
    with pytest.raises(ValueError, match="cannot be fitted"):
        looplab.calibrate(looplab.Material("Steel4", "S"), strains, stresses, fit=["cycNum"])
    with pytest.raises(ValueError, match="lower bound"):
        looplab.calibrate(start, strains, stresses, fit=["Fy"], bounds={"Fy": (400.0, 300.0)})


def test_records_metrics_and_sessions_from_the_batch_tool(tmp_path):
    record = looplab.read_test_record(os.path.join(EXAMPLES, "steel-coupon-record.txt"))
    assert record["delimiter"] == "semicolon" and record["decimal"] == ","
    assert len(record["strains"]) == 1661
    halves = looplab.loop_metrics(record["strains"], record["stresses"],
                                  band=0.005 * np.ptp(record["strains"]))
    assert len(halves) == 15 and halves[0]["first_step"] == 1

    session = tmp_path / "s.looplab"
    history = tmp_path / "h.txt"
    write_history(history, cyclic(300))
    batch("--history", str(history), "--material", "Steel02 S02 350", "--material",
          "Concrete02 C02", "--save-session", str(session))
    materials, strains = looplab.load_session(str(session))
    assert [m.name for m in materials] == ["S02", "C02"]
    assert materials[0].parameters["Fy"] == 350.0
    assert np.array_equal(strains, cyclic(300))
    out = tmp_path / "loops.csv"
    looplab.write_loops(str(out), looplab.run(materials, strains))
    assert out.read_bytes() == batch("--session", str(session))


def test_the_example_runs(tmp_path):
    script = os.path.join(EXAMPLES, "python", "fit_and_sweep.py")
    subprocess.run(["python3" if not os.path.exists("/usr/bin/python3") else "/usr/bin/python3",
                    script, str(tmp_path)], check=True,
                   env=dict(os.environ, MPLBACKEND="Agg"))
    assert (tmp_path / "steel02-sweep.png").stat().st_size > 10000
