import os
import pathlib
import subprocess

import numpy as np
import pytest

SOURCE = pathlib.Path(os.environ["FEX_SOURCE_DIR"])
EXAMPLES = SOURCE / "examples"
PAR = EXAMPLES / "temperate-deciduous.par"
DRR = EXAMPLES / "temperate-deciduous.drr"
EXAMPLE_RUN = dict(start=1, stop=3650, reset_states=365)


def read_output_file(path):
    """fexrun's output file: the header's names (fields of 25 characters and a space) and
    the rows as their text fields."""
    lines = pathlib.Path(path).read_text().splitlines()
    header = [lines[0][i:i + 26].strip() for i in range(0, len(lines[0]), 26)]
    rows = [line.split() for line in lines[2:] if line.strip()]
    return header, rows


def memory_run(tmp_path, variant, start, stop, reset):
    out = tmp_path / f"memory-{variant}.bin"
    subprocess.run([os.environ["FEX_MEMORY_RUN_DUMP"], PAR, DRR, out, variant, str(start), str(stop), str(reset)],
                   check=True)
    raw = out.read_bytes()
    rows, columns = np.frombuffer(raw[:16], dtype="<u8")
    data = np.frombuffer(raw[16:], dtype="<f8")
    return data[:rows], data[rows:].reshape(rows, columns)


@pytest.fixture(scope="session")
def fexmodel():
    import fexmodel
    return fexmodel


@pytest.fixture
def sim(fexmodel):
    return fexmodel.Simulation(PAR, DRR)
