import os
import subprocess

import numpy as np
import pytest

from conftest import DRR, PAR


def test_files_that_cannot_be_used(fexmodel, tmp_path):
    with pytest.raises(fexmodel.FileError):
        fexmodel.Simulation(tmp_path / "missing.par", DRR)
    with pytest.raises(fexmodel.RunError, match="Cannot read driver file. File does not exist."):
        fexmodel.Simulation(PAR, tmp_path / "missing.drr")
    backwards = tmp_path / "backwards.drr"
    lines = DRR.read_text().splitlines(keepends=True)
    backwards.write_text("".join(lines[:2] + [lines[3], lines[2]] + lines[4:10]))
    with pytest.raises(fexmodel.RunError, match="Driver times go backwards"):
        fexmodel.Simulation(PAR, backwards)
    with pytest.raises(fexmodel.FexError):
        fexmodel.Simulation(DRR, DRR)


@pytest.mark.parametrize("call, error, words", [
    (lambda f, s: s.run(1, 10, ["NoSuchThing"]), KeyError, "NoSuchThing"),
    (lambda f, s: s.run(1, 10, "Cf"), TypeError, "list of symbols"),
    (lambda f, s: s.run(1, 10, no_such_option=3), TypeError, "no_such_option"),
    (lambda f, s: s.run(1, 10, time_step=float("nan")), ValueError, "time_step"),
    (lambda f, s: s.run(-1, 10), ValueError, "start"),
    (lambda f, s: s.parameters.__getitem__("NoSuchThing"), KeyError, "NoSuchThing"),
    (lambda f, s: s.parameters.__setitem__("aNf", float("inf")), ValueError, "finite"),
    (lambda f, s: s.states.__setitem__("aNf", 1.0), KeyError, "aNf"),
    (lambda f, s: setattr(s, "drivers", np.zeros((5, 3))), ValueError, "drivers"),
    (lambda f, s: setattr(s, "drivers", np.ones(5)), ValueError, "shape"),
    (lambda f, s: s.drivers.__setitem__("Tamax", np.ones(3)), ValueError, "Tamax"),
    (lambda f, s: f.Simulation(PAR, DRR, variant="c"), ValueError, "variant"),
    (lambda f, s: f.run_many(s, ["aNf"], np.ones((3, 2)), 1, 10), ValueError, "2 columns for 1 symbols"),
    (lambda f, s: f.run_many(s, ["aNf"], np.ones(3), 1, 10), ValueError, "one row per member"),
    (lambda f, s: f.run_many(s, ["NoSuchThing"], np.ones((3, 1)), 1, 10), KeyError, "NoSuchThing"),
    (lambda f, s: f.run_many(s, ["aNf", "aNf"], np.ones((3, 2)), 1, 10), ValueError, "twice"),
    (lambda f, s: f.run_many(s, ["aNf"], [[1.0], [np.nan]], 1, 10), ValueError, "member 1, aNf"),
    (lambda f, s: f.run_many(s, ["aNf"], [["x"]], 1, 10), TypeError, "array of numbers"),
    (lambda f, s: f.run_many(s, ["aNf"], [[1.0]], 1, 10, ["NoSuchThing"]), KeyError, "NoSuchThing"),
])
def test_bad_arguments_raise_the_documented_errors(fexmodel, sim, call, error, words):
    with pytest.raises(error, match=words):
        call(fexmodel, sim)


def test_driver_rows_that_a_file_could_not_hold(fexmodel, sim):
    rows = sim.drivers.array[:10].copy()
    cases = {"not finite": (3, 2, np.inf), "the times go backwards": (4, 0, 1.0)}
    for words, (row, column, value) in cases.items():
        bad = rows.copy()
        bad[row, column] = value
        with pytest.raises(ValueError, match=words):
            fexmodel.Simulation(PAR, bad)
    zero = rows.copy()
    zero[5] = 0.0
    with pytest.raises(ValueError, match="all zeros"):
        fexmodel.Simulation(PAR, zero)


def test_option_corrections_are_warnings_with_fexruns_words(fexmodel, sim, tmp_path):
    with pytest.warns(UserWarning) as warned:
        result = sim.run(1, 10, ["Cf"], time_step=0.3)
    printed = subprocess.run([os.environ["FEX_FEXRUN"], "--par", PAR, "--drivers", DRR, "--output",
                              tmp_path / "o.out", "--start", "1", "--stop", "10", "--time-step", "0.3"],
                             check=True, capture_output=True, text=True).stderr
    assert [str(w.message) for w in warned] == printed.splitlines()
    assert len(result["time"]) > 0
