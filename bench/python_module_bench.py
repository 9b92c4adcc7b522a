#!/usr/bin/env python3
"""The Python module's speed against the core and the programs.

    PYTHONPATH=build/python taskset -c 2 python3 bench/python_module_bench.py build
    PYTHONPATH=build/python taskset -c 2,3 python3 bench/python_module_bench.py build --part ensemble

Figures (ratios of wall seconds; the two sides of each take turns and the best of each
counts, so that load from other programs disturbs both alike):
  run      one ten-year run with all columns through Simulation.run ÷ the same run in C++
           (bench/memory_run_seconds); goal at most 1.05. Pin it to one CPU.
  ensemble MEMBERS ten-year members on 2 threads through run_many ÷ fexexp on the same
           study (goal at most 1.05), and a Python loop on 2 threads that writes a
           parameter file, starts fexrun and parses its output per member ÷ run_many.
           Pin it to two CPUs.
"""

import argparse
import concurrent.futures
import csv
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

import fexmodel

SOURCE = pathlib.Path(__file__).resolve().parent.parent
EXAMPLES = SOURCE / "examples"
PAR = EXAMPLES / "temperate-deciduous.par"
DRR = EXAMPLES / "temperate-deciduous.drr"
COLUMNS = ["Cf", "Wr", "NepT"]

STUDY = """[model]
parameters = "{par}"
drivers = "{drr}"
[run]
start = 1
stop = {stop}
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
variables = ["Cf", "Wr", "NepT"]
metric = "mean"
[method]
kind = "ensemble"
samples = {members}
seed = 1
"""


def seconds(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def run_part(build, rounds):
    sim = fexmodel.Simulation(PAR, DRR)
    cpp = build / "bench" / "memory_run_seconds"
    module_best = cpp_best = float("inf")
    for _ in range(rounds):
        module_best = min(module_best, min(seconds(lambda: sim.run(1, 3650, reset_states=365)) for _ in range(3)))
        out = subprocess.run([cpp, PAR, DRR, "3"], check=True, capture_output=True, text=True).stdout
        cpp_best = min(cpp_best, float(out))
    print(f"run: module {module_best * 1e3:.1f} ms, C++ {cpp_best * 1e3:.1f} ms, ratio {module_best / cpp_best:.3f}")


def fexrun_member(fexrun, sim, values, folder, k, stop):
    member = fexmodel.Simulation(PAR, DRR)
    member.parameters["aNf"], member.parameters["Womega"] = values
    par = folder / f"member-{k}.par"
    out = folder / f"member-{k}.out"
    member.save_parameters(par)
    done = subprocess.run([fexrun, "--par", par, "--drivers", DRR, "--output", out, "--start", "1", "--stop", str(stop),
                           "--reset-states", "365", "--quiet"], stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        print(f"fexrun, member {k}: {done.stderr.strip()}", file=sys.stderr)
    # A member that failed leaves the rows before its failure, as run_many keeps them.
    table = np.loadtxt(out, skiprows=2, ndmin=2)
    par.unlink()
    out.unlink()
    return table[:, [1 + sim.output_columns.index(c) for c in COLUMNS]]


def ensemble_part(build, members, rounds, stop):
    folder = pathlib.Path(tempfile.mkdtemp(prefix="fexmodel-bench-"))
    try:
        study = folder / "study.toml"
        study.write_text(STUDY.format(par=PAR, drr=DRR, members=members, stop=stop))
        fexexp = build / "app" / "fexexp"
        fexrun = build / "app" / "fexrun"
        sim = fexmodel.Simulation(PAR, DRR)
        study_best = many_best = loop_best = float("inf")
        values = None
        for r in range(rounds):
            shutil.rmtree(folder / "results", ignore_errors=True)
            study_best = min(study_best, seconds(lambda: subprocess.run(
                [fexexp, study, "--results", folder / "results", "--threads", "2", "--quiet"], check=True)))
            if values is None:
                with open(folder / "results" / "members.csv", newline="") as f:
                    rows = list(csv.DictReader(f))
                values = np.array([[float(row["aNf"]), float(row["Womega"])] for row in rows])
            ensemble = None

            def many():
                nonlocal ensemble
                ensemble = fexmodel.run_many(sim, ["aNf", "Womega"], values, 1, stop, COLUMNS, threads=2,
                                             reset_states=365)

            many_best = min(many_best, seconds(many))
            if r == 0:
                with concurrent.futures.ThreadPoolExecutor(2) as pool:
                    loop_best = seconds(lambda: list(pool.map(
                        lambda k: fexrun_member(fexrun, sim, values[k], folder, k, stop), range(len(values)))))
        print(f"members failed: {ensemble.status.count('failed')} of {len(ensemble.status)}")
        print(f"ensemble of {members}: run_many {many_best:.2f} s, fexexp {study_best:.2f} s, "
              f"ratio {many_best / study_best:.3f}")
        print(f"ensemble of {members}: fexrun loop {loop_best:.2f} s, loop / run_many {loop_best / many_best:.2f}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", type=pathlib.Path, help="the build folder")
    parser.add_argument("--part", choices=["run", "ensemble", "all"], default="all")
    parser.add_argument("--members", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--stop", type=int, default=3650, help="the members' last day (365 for one-year members)")
    args = parser.parse_args()
    if args.part in ("run", "all"):
        run_part(args.build.resolve(), args.rounds)
    if args.part in ("ensemble", "all"):
        ensemble_part(args.build.resolve(), args.members, args.rounds, args.stop)
    return 0


if __name__ == "__main__":
    sys.exit(main())
