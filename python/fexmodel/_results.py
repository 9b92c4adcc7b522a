"""What a run and an ensemble give back."""

from __future__ import annotations

from collections.abc import Mapping

import numpy as np


class Results(Mapping):
    """One run's rows: ``r["time"]`` and ``r[symbol]`` are 1-D arrays, one value per row
    fexrun writes, at full precision. ``final_states`` maps each state to its value at the
    end of the run (states marked Reset back at their start values, as after any run)."""

    def __init__(self, time, columns, final_states):
        self._columns = {"time": time, **columns}
        self.final_states = final_states

    def __getitem__(self, symbol):
        try:
            return self._columns[symbol]
        except KeyError:
            raise KeyError(f'the run kept no column "{symbol}"') from None

    def __iter__(self):
        return iter(self._columns)

    def __len__(self):
        return len(self._columns)

    @property
    def columns(self):
        """The kept symbols after "time"."""
        return [c for c in self._columns if c != "time"]

    def to_pandas(self):
        """A pandas DataFrame indexed by time (pandas must be installed)."""
        import pandas as pd

        frame = pd.DataFrame({c: self._columns[c] for c in self.columns})
        frame.index = pd.Index(self._columns["time"], name="time")
        return frame

    def __repr__(self):
        return f"<Results: {len(self._columns['time'])} rows of {', '.join(self.columns[:6])}{' ...' if len(self.columns) > 6 else ''}>"


class Ensemble:
    """The members of run_many: ``values[member, time, column]`` (NaN past the end of a
    member that failed or was cancelled), ``time``, ``columns``, and per member
    ``status`` ("completed", "failed", "cancelled") and ``messages`` (the error of a
    failed member, else "")."""

    def __init__(self, values, time, columns, status, messages):
        self.values = values
        self.time = time
        self.columns = list(columns)
        self.status = list(status)
        self.messages = list(messages)

    @property
    def completed(self):
        """Whether every member ran to its end."""
        return all(s == "completed" for s in self.status)

    def __getitem__(self, symbol):
        """One column of every member: an array (members, times)."""
        try:
            return self.values[:, :, self.columns.index(symbol)]
        except ValueError:
            raise KeyError(f'the ensemble kept no column "{symbol}"') from None

    def to_pandas(self):
        """A long DataFrame: one row per member and time, one column per symbol."""
        import pandas as pd

        members, times, _ = self.values.shape
        index = pd.MultiIndex.from_product([range(members), self.time], names=["member", "time"])
        return pd.DataFrame(self.values.reshape(members * times, -1), index=index, columns=self.columns)

    def __repr__(self):
        failed = sum(s != "completed" for s in self.status)
        return f"<Ensemble: {self.values.shape[0]} members ({failed} not completed), {self.values.shape[1]} times>"
