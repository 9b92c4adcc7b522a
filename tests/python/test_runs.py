import os
import subprocess

import numpy as np
import pytest

from conftest import DRR, EXAMPLE_RUN, PAR, memory_run, read_output_file


def fexrun(tmp_path, program, name, *args):
    out = tmp_path / name
    subprocess.run([os.environ[program], "--par", PAR, "--drivers", DRR, "--output", out, "--quiet", *map(str, args)],
                   check=True)
    return read_output_file(out)


def assert_rows_equal_to_file(result, header, rows):
    assert len(rows) == len(result["time"])
    assert {len(row) for row in rows} == {1 + len(result.columns)}
    file_values = np.array([[float(x) for x in row] for row in rows])
    module_values = np.column_stack([result["time"]] + [result[c] for c in result.columns])
    rounded = np.vectorize(lambda v: float(f"{v:.12e}"))(module_values)
    mismatch = np.argwhere(rounded != file_values)
    assert mismatch.size == 0, f"first differing row, column: {mismatch[:3].tolist()}"


@pytest.mark.parametrize("variant, program", [("full", "FEX_FEXRUN"), ("b", "FEX_FEXRUN_B")])
def test_example_run_is_fexruns_file_and_the_cores_memory_run(fexmodel, tmp_path, variant, program):
    sim = fexmodel.Simulation(PAR, DRR, variant=variant)
    result = sim.run(**EXAMPLE_RUN)
    header, rows = fexrun(tmp_path, program, "example.out", "--start", 1, "--stop", 3650, "--reset-states", 365)
    assert result.columns == sim.output_columns
    assert_rows_equal_to_file(result, header, rows)

    times, values = memory_run(tmp_path, variant, 1, 3650, 365)
    assert result["time"].tobytes() == times.tobytes()
    module_values = np.column_stack([result[c] for c in result.columns])
    assert module_values.tobytes() == values.tobytes()


def test_the_two_builds_differ(fexmodel):
    full = fexmodel.Simulation(PAR, DRR).run(1, 400, ["NPP"])
    b = fexmodel.Simulation(PAR, DRR, variant="b").run(1, 400, ["NPP"])
    assert not np.array_equal(full["NPP"], b["NPP"])


# Options by their Python names give the rows the same options give fexrun.
@pytest.mark.parametrize("options, arguments", [
    (dict(start=1, stop=1460, repeat_drivers=365, reset_states=365), ["--start", 1, "--stop", 1460, "--repeat-drivers", 365, "--reset-states", 365]),
    (dict(start=1, stop=730, end_only=True), ["--start", 1, "--stop", 730, "--end-only"]),
    (dict(start=1, stop=200, time_step=0.5, output_step=5, output_offset=20), ["--start", 1, "--stop", 200, "--time-step", 0.5, "--output-step", 5, "--output-offset", 20]),
    (dict(start=1, stop=300, hold_states=True), ["--start", 1, "--stop", 300, "--hold-states"]),
])
def test_options_give_fexruns_rows(fexmodel, sim, tmp_path, options, arguments):
    result = sim.run(**options)
    header, rows = fexrun(tmp_path, "FEX_FEXRUN", "options.out", *arguments)
    assert_rows_equal_to_file(result, header, rows)


def test_drivers_from_an_array_run_as_the_file(fexmodel, sim):
    from_file = sim.run(1, 365, ["Cf", "NPP", "Tamax"])
    rows = sim.drivers.array
    assert rows.shape == (3650, 1 + len(sim.drivers))
    from_array = fexmodel.Simulation(PAR, rows).run(1, 365, ["Cf", "NPP", "Tamax"])
    for column in ["time", "Cf", "NPP", "Tamax"]:
        assert from_array[column].tobytes() == from_file[column].tobytes()

    warmer = sim.drivers["Tamax"] + 2.0
    sim.drivers["Tamax"] = warmer
    assert sim.driver_file == "(drivers given as an array)"
    changed = sim.run(1, 365, ["Cf", "NPP", "Tamax"])
    # Row k is day k's; the row at time 0 has the first day's drivers too.
    np.testing.assert_array_equal(changed["Tamax"][1:], warmer[:365])
    assert not np.array_equal(changed["NPP"], from_file["NPP"])


def test_changed_parameters_saved_run_in_fexrun_as_in_the_module(fexmodel, sim, tmp_path):
    sim.parameters["aNf"] = 1.7
    sim.states["Cf"] = 250.0  # values the parameter file's 13 digits hold exactly
    assert sim.parameters["aNf"] == 1.7
    saved = tmp_path / "changed.par"
    sim.save_parameters(saved)
    result = sim.run(1, 730, reset_states=365)
    out = tmp_path / "changed.out"
    subprocess.run([os.environ["FEX_FEXRUN"], "--par", saved, "--drivers", DRR, "--output", out, "--quiet",
                    "--start", "1", "--stop", "730", "--reset-states", "365"], check=True)
    header, rows = read_output_file(out)
    assert_rows_equal_to_file(result, header, rows)
    original = fexmodel.Simulation(PAR, DRR).run(1, 730, reset_states=365)
    assert not np.array_equal(original["NPP"], result["NPP"])


def test_a_run_leaves_the_simulation_as_it_was(sim):
    before = dict(sim.states)
    first = sim.run(1, 100, ["Cf"])
    assert dict(sim.states) == before
    assert first.final_states["Cf"] == first["Cf"][-1]
    again = sim.run(1, 100, ["Cf"])
    assert again["Cf"].tobytes() == first["Cf"].tobytes()


def test_names_units_and_descriptions(sim):
    assert "aNf" in sim.parameters and len(sim.parameters) > 50
    assert set(sim.parameters.units) == set(sim.parameters)
    assert sim.drivers.units["Tamax"] == "oC"
    assert "Max" in sim.drivers.names["Tamax"]
    assert sim.drivers.descriptions["Tamax"].endswith("(oC)")


def test_to_pandas(sim):
    pd = pytest.importorskip("pandas")
    result = sim.run(1, 10, ["Cf", "NPP"])
    frame = result.to_pandas()
    assert list(frame.columns) == ["Cf", "NPP"]
    np.testing.assert_array_equal(frame.index.to_numpy(), result["time"])
    assert isinstance(frame, pd.DataFrame)
