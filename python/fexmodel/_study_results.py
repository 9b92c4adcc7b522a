"""A study's results folder read back as numpy arrays (or pandas frames)."""

from __future__ import annotations

import csv
import json
import os
import tomllib

import numpy as np


def _column(texts):
    try:
        return np.array([float(t) if t != "" else np.nan for t in texts], dtype=float)
    except ValueError:
        return np.array(texts, dtype=object)


def _read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = [row for row in csv.reader(f) if row and not row[0].startswith("#")]
    if not rows:
        return {}
    header, body = rows[0], rows[1:]
    for number, row in enumerate(body, start=2):
        if len(row) != len(header):
            raise ValueError(f"{path}, row {number}: {len(row)} fields for {len(header)} columns")
    return {name: _column([row[i] for row in body]) for i, name in enumerate(header)}


def read_results(folder, as_pandas=False):
    """Every results file of a study's folder, by its name without the extension.

    The CSV files (members, quantiles, sensitivity, trace, chains, posterior) become
    dicts of column arrays (float where every field is a number, else str), or pandas
    DataFrames with ``as_pandas=True``; study.json a dict, study.toml the study's
    settings as a dict. member_series.bin, the binary store the CSV files are computed
    from, is left to fexexp. A folder without study.toml raises FileNotFoundError.
    """
    folder = os.fspath(folder)
    settings_file = os.path.join(folder, "study.toml")
    if not os.path.isfile(settings_file):
        raise FileNotFoundError(f"{folder} is no study's results folder: it has no study.toml")
    results = {}
    with open(settings_file, "rb") as f:
        results["settings"] = tomllib.load(f)
    study_json = os.path.join(folder, "study.json")
    if os.path.isfile(study_json):
        with open(study_json, encoding="utf-8") as f:
            results["study"] = json.load(f)
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".csv"):
            continue
        table = _read_csv(os.path.join(folder, name))
        if as_pandas:
            import pandas as pd

            table = pd.DataFrame(table)
        results[name[:-4]] = table
    return results
