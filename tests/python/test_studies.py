import os
import subprocess

import numpy as np
import pytest

from conftest import EXAMPLES

STUDY = f"""
[model]
parameters = "{EXAMPLES / 'temperate-deciduous.par'}"
drivers = "{EXAMPLES / 'temperate-deciduous.drr'}"
[run]
start = 1
stop = 730
reset-states = 365
[[parameter]]
symbol = "aNf"
min = 1.2
max = 1.8
[[parameter]]
symbol = "Womega"
min = 45.0
max = 75.0
[outputs]
variables = ["Cf", "NepT"]
metric = "mean"
[method]
kind = "ensemble"
samples = 6
seed = 3
"""


def test_run_study_writes_the_folder_fexexp_writes_and_read_results_reads_it(fexmodel, tmp_path):
    study = tmp_path / "study.toml"
    study.write_text(STUDY)
    outcome = fexmodel.run_study(study, tmp_path / "module", threads=2)
    assert outcome["status"] == "completed" and outcome["members"] == 6 and outcome["failed"] == 0
    subprocess.run([os.environ["FEX_FEXEXP"], study, "--results", tmp_path / "program", "--threads", "1", "--quiet"],
                   check=True)
    # member_series.bin keeps the members in the order they ended, which threads change.
    for name in ["members.csv", "quantiles.csv"]:
        assert (tmp_path / "module" / name).read_bytes() == (tmp_path / "program" / name).read_bytes(), name

    results = fexmodel.read_results(tmp_path / "module")
    assert results["settings"]["method"]["kind"] == "ensemble"
    members = results["members"]
    assert len(members["aNf"]) == 6
    assert np.all((members["aNf"] >= 1.2) & (members["aNf"] <= 1.8))
    assert "study" in results and "quantiles" in results

    again = fexmodel.run_study(study, tmp_path / "module", threads=2, resume=True)
    assert again["from_record"] == 6


def test_unusable_studies_raise_study_error(fexmodel, tmp_path):
    study = tmp_path / "bad.toml"
    study.write_text(STUDY.replace('symbol = "aNf"', 'symbol = "NoSuchThing"'))
    with pytest.raises(fexmodel.StudyError, match="NoSuchThing"):
        fexmodel.run_study(study, tmp_path / "results")
    with pytest.raises(FileNotFoundError):
        fexmodel.read_results(tmp_path / "nothing-here")
