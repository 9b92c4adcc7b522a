#!/usr/bin/env python3
"""The example forest's ten years in memory: the yearly net ecosystem production.

    PYTHONPATH=build/python python3 examples/python/quick_run.py
"""

import pathlib

import fexmodel

here = pathlib.Path(__file__).resolve().parent.parent
sim = fexmodel.Simulation(here / "temperate-deciduous.par", here / "temperate-deciduous.drr")
r = sim.run(start=1, stop=3650, reset_states=365, columns=["NepT", "Cf"])

# NepT, a state, sums the year's net production; reset each year, its last day holds the year's.
for year in range(10):
    last_day = r["time"] == 365 * (year + 1)
    print(f"year {year + 1:2d}: NEP {r['NepT'][last_day][0]:8.1f} {sim.states.units['NepT']}, "
          f"foliage carbon {r['Cf'][last_day][0]:6.1f} {sim.states.units['Cf']}")
