"""The forest ecosystem model from Python: the same core, in memory, on every core.

    import fexmodel
    sim = fexmodel.Simulation("temperate-deciduous.par", "temperate-deciduous.drr")
    r = sim.run(start=1, stop=3650, reset_states=365)

A run's arrays hold exactly the rows fexrun writes to its output file, at full precision;
run_many runs an ensemble on a thread pool with the GIL released; run_study runs a study
file as fexexp does, and read_results reads its results folder back.
"""

from __future__ import annotations

import warnings as _warnings
from collections.abc import Mapping as _Mapping
from collections.abc import MutableMapping as _MutableMapping

import numpy as _np

from . import _core
from ._core import (
    RUN_OPTIONS,
    ConversionError,
    FexError,
    FileError,
    IntegratorError,
    MathError,
    ParameterFileError,
    RunError,
    StepError,
    StudyError,
    __version__,
    run_study,
)
from ._results import Ensemble, Results
from ._study_results import read_results

__all__ = [
    "Simulation", "Results", "Ensemble", "run_many", "run_study", "read_results", "RUN_OPTIONS",
    "FexError", "FileError", "ParameterFileError", "ConversionError", "RunError", "IntegratorError",
    "StepError", "MathError", "StudyError", "__version__",
]


def _warn(messages):
    for message in messages:
        _warnings.warn(message, stacklevel=3)


class SymbolValues(_MutableMapping):
    """The values of the model's parameters or states by symbol, assignable.

    ``names`` and ``units`` map each symbol to the model's name and unit of it;
    ``descriptions`` to both as one line.
    """

    def __init__(self, session, kind):
        self._session = session
        self._kind = kind

    def __getitem__(self, symbol):
        return self._session._get(self._kind, symbol)

    def __setitem__(self, symbol, value):
        self._session._set(self._kind, symbol, float(value))

    def __delitem__(self, symbol):
        raise TypeError(f"the model's {self._kind}s cannot be removed")

    def __iter__(self):
        return iter(self._session._symbols(self._kind))

    def __len__(self):
        return len(self._session._symbols(self._kind))

    def __contains__(self, symbol):
        return symbol in self._session._symbols(self._kind)

    @property
    def names(self):
        return {s: name for s, (name, _) in self._session._info(self._kind).items()}

    @property
    def units(self):
        return {s: units for s, (_, units) in self._session._info(self._kind).items()}

    @property
    def descriptions(self):
        return {s: f"{name} ({units})" for s, (name, units) in self._session._info(self._kind).items()}

    def __repr__(self):
        return f"<{len(self)} {self._kind}s: {dict(self)!r}>"


class DriverColumns(_Mapping):
    """The driver rows the simulation's runs read, column by column.

    ``time`` is the time column; ``sim.drivers[symbol]`` a copy of one driver's column, and
    assigning an array of as many rows replaces that column (the simulation then reads
    its drivers from memory). ``array`` holds all rows, time first.
    """

    def __init__(self, session):
        self._session = session

    def _symbols(self):
        return self._session._symbols("driver")

    @property
    def array(self):
        return self._session._driver_rows()

    @property
    def time(self):
        return self.array[:, 0].copy()

    def __getitem__(self, symbol):
        symbols = self._symbols()
        if symbol not in symbols:
            raise KeyError(f'the model has no driver "{symbol}"')
        return self.array[:, 1 + symbols.index(symbol)].copy()

    def __setitem__(self, symbol, column):
        symbols = self._symbols()
        if symbol not in symbols:
            raise KeyError(f'the model has no driver "{symbol}"')
        rows = self.array.copy()
        column = _np.asarray(column, dtype=float)
        if column.shape != (rows.shape[0],):
            raise ValueError(f"{symbol}: {rows.shape[0]} values are needed, one per driver row, not {column.shape}")
        rows[:, 1 + symbols.index(symbol)] = column
        self._session._set_driver_rows(rows)

    def __iter__(self):
        return iter(self._symbols())

    def __len__(self):
        return len(self._symbols())

    @property
    def names(self):
        return {s: name for s, (name, _) in self._session._info("driver").items()}

    @property
    def units(self):
        return {s: units for s, (_, units) in self._session._info("driver").items()}

    @property
    def descriptions(self):
        return {s: f"{name} ({units})" for s, (name, units) in self._session._info("driver").items()}

    def __repr__(self):
        return f"<{len(self)} drivers over {self.array.shape[0]} rows>"


class Simulation(_core._Session):
    """A model instance: Simulation(parameters, drivers, variant="full").

    ``parameters`` is a parameter file; ``drivers`` a driver file, or an array with one row
    per time (time first, then the model's drivers in their order). ``variant`` "b" is the
    build without the photosynthesis temperature factor (fexrun-b). The files are read
    here, once: every run reads the same rows.
    """

    @property
    def parameters(self):
        return SymbolValues(self, "parameter")

    @property
    def states(self):
        """The states' values at the start of a run."""
        return SymbolValues(self, "state")

    @property
    def processes(self):
        """Names and units of the processes (their values come from a run)."""
        return SymbolValues(self, "process")

    @property
    def drivers(self):
        return DriverColumns(self)

    @drivers.setter
    def drivers(self, rows):
        self._set_driver_rows(rows)

    @property
    def output_columns(self):
        """The symbols of fexrun's output columns after the time, in its order."""
        return self._output_symbols()

    def run(self, start=None, stop=None, columns=None, **options):
        """One run from ``start`` to ``stop`` (the parameter file's times when None).

        ``columns`` lists the symbols to keep (states, drivers, processes); None keeps
        all of fexrun's output columns. ``options`` are fexrun's by Python names (see
        RUN_OPTIONS): reset_states=365, end_only=True, ... The run's option corrections
        are issued as warnings. An error of the run raises FexError (or its kinds); no
        partial result is returned.
        """
        raw = self._run(start, stop, columns, **options)
        _warn(raw["warnings"])
        return Results(raw["time"], raw["columns"], dict(zip(self._symbols("state"), raw["final_states"][1:])))


def run_many(simulation, symbols, values, start=None, stop=None, columns=None, threads=0, **options):
    """Runs one member per row of ``values`` (members x symbols) on ``threads`` threads.

    ``symbols`` names the parameters (or states, for their initial values) that the
    columns of ``values`` set. The GIL is released while the members run; Ctrl-C cancels
    them and raises KeyboardInterrupt. Returns an Ensemble (values[member, time, column],
    time, columns, status and messages per member). The results do not depend on
    ``threads`` (0: one per processor).
    """
    raw = _core._run_many(simulation, list(symbols), values, start, stop, columns, threads, **options)
    _warn(raw["warnings"])
    return Ensemble(raw["values"], raw["time"], raw["columns"], raw["status"], raw["messages"])
