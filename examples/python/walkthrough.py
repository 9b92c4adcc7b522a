#!/usr/bin/env python3
"""A walk-through of fexmodel in cells (# %% marks a cell, as editors with Python
cells read it); run it whole as a script too:

    PYTHONPATH=build/python python3 examples/python/walkthrough.py

It runs the example forest, plots it where matplotlib is installed, changes a parameter
and the weather, and runs a small sensitivity study on two threads.
"""

# %% The model, read once from its two files
import pathlib

import numpy as np

import fexmodel

examples = pathlib.Path(__file__).resolve().parent.parent
sim = fexmodel.Simulation(examples / "temperate-deciduous.par", examples / "temperate-deciduous.drr")
print(fexmodel.__version__, "-", len(sim.parameters), "parameters,", len(sim.states), "states,",
      len(sim.drivers), "drivers over", len(sim.drivers.time), "days")
print("aNf:", sim.parameters["aNf"], sim.parameters.units["aNf"], "-", sim.parameters.names["aNf"])

# %% Ten years, the marked states reset every year, as fexrun --start 1 --stop 3650 --reset-states 365
r = sim.run(start=1, stop=3650, reset_states=365)
print(len(r["time"]), "rows of", len(r.columns), "columns")

# %% A plot, where matplotlib is installed
try:
    import matplotlib.pyplot as plt
except ImportError:
    plt = None
if plt is not None:
    fig, axes = plt.subplots(2, 1, sharex=True)
    axes[0].plot(r["time"], r["Cf"])
    axes[0].set_ylabel(f"Cf ({sim.states.units['Cf']})")
    axes[1].plot(r["time"], r["Wr"])
    axes[1].set_ylabel(f"Wr ({sim.states.units['Wr']})")
    axes[1].set_xlabel("day")
    fig.savefig("walkthrough.png")
    print("plotted into walkthrough.png")

# %% A warmer climate: two degrees more on every day's maximum, drivers from memory
warmer = fexmodel.Simulation(sim.parameter_file, sim.drivers.array)
warmer.drivers["Tamax"] = sim.drivers["Tamax"] + 2.0
w = warmer.run(start=1, stop=3650, reset_states=365, columns=["NepT"])
year_ends = (r["time"] > 0) & (r["time"] % 365 == 0)
print("mean yearly NEP now", r["NepT"][year_ends].mean().round(1), "and two degrees warmer",
      w["NepT"][year_ends].mean().round(1))

# %% A small sensitivity study: 40 members on two threads, each with its own aNf and Womega
rng = np.random.default_rng(1)
values = np.column_stack([rng.uniform(1.2, 1.8, 40), rng.uniform(45.0, 75.0, 40)])
m = fexmodel.run_many(sim, ["aNf", "Womega"], values, start=1, stop=3650, columns=["NepT"], threads=2,
                      reset_states=365)
assert m.completed, m.messages
nep = m["NepT"][:, (m.time > 0) & (m.time % 365 == 0)].mean(axis=1)  # each member's mean yearly NEP
for symbol, column in zip(["aNf", "Womega"], values.T):
    print(f"correlation of {symbol} with the mean yearly NEP: {np.corrcoef(column, nep)[0, 1]:+.2f}")
