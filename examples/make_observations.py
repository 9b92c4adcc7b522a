#!/usr/bin/env python3
"""Writes examples/observed.csv, synthetic observations of the example forest.

The "measurements" are the model's own ten-year run of the example (its parameter file as
it stands: the known parameters a calibration should find again) sampled weekly, with
noise of a stated standard deviation and some values missing. Deterministic (fixed seed,
the driver script's own random number generator): the same output file gives the same
observations byte for byte.

    fexrun --par examples/temperate-deciduous.par --drivers examples/temperate-deciduous.drr \\
           --output example.out --start 1 --stop 3650 --reset-states 365
    python3 examples/make_observations.py example.out examples/observed.csv

Columns (examples/README.md describes them):
  time              day of the run, every 7th day
  Cf                foliar carbon (g C m-2), no standard deviation given
  Wr, Wr_sd         root-zone water (mm) and its standard deviation
  NepT, NepT_sd     net ecosystem production since January 1 (g C m-2) and its standard deviation
Missing values are written as NA, as an empty field or as -9999, as field data come.
"""

import sys

from make_drivers import Generator

SEED = 20240110
SAMPLE_EVERY = 7  # days
MISSING_CHANCE = 0.03
MISSING_FORMS = ["NA", "", "-9999"]
# Root-zone water sensor out of order (a gap of six weeks in the fourth year).
WR_GAP = (1000, 1042)

# symbol: (name of the output column, standard deviation of the noise as a function of the
# true value, whether the file gives the standard deviation)
VARIABLES = [
    ("Cf", "C: foliar", lambda v: 0.1 * v + 0.5, False),
    ("Wr", "H2O: Root-zone", lambda v: 0.05 * v + 3.0, True),
    ("NepT", "Cum. NEP", lambda v: 0.1 * abs(v) + 5.0, True),
]

FIELD = 26  # each output column: 25 characters and a blank


def read_output(path):
    """The rows of an output file as {column name: value}."""
    with open(path, newline="") as f:
        lines = f.read().split("\n")
    header = lines[0].rstrip("\r")
    names = [header[i:i + FIELD].strip() for i in range(0, len(header), FIELD)]
    rows = []
    for line in lines[2:]:
        fields = line.split()
        if fields:
            rows.append(dict(zip(names, (float(x) for x in fields))))
    return rows


def one_decimal(value):
    text = "%.1f" % value
    return "0.0" if text == "-0.0" else text


def make_rows(output_rows):
    gen = Generator(SEED)
    missing_form = 0
    lines = []
    for row in output_rows:
        day = int(round(row["Time"]))
        if day == 0 or day % SAMPLE_EVERY != 0:
            continue
        fields = [str(day)]
        for symbol, column, sd_of, sd_given in VARIABLES:
            true_value = row[column]
            sd = sd_of(true_value)
            observed = true_value + sd * gen.normal()
            if symbol == "Cf":
                observed = max(observed, 0.0)
            gap = symbol == "Wr" and WR_GAP[0] <= day <= WR_GAP[1]
            if gap or gen.uniform() < MISSING_CHANCE:
                fields.append(MISSING_FORMS[missing_form % len(MISSING_FORMS)])
                missing_form += 1
                if sd_given:
                    fields.append("")
            else:
                fields.append(one_decimal(observed))
                if sd_given:
                    fields.append(one_decimal(sd))
        lines.append(",".join(fields))
    return lines


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_observations.py OUTPUT-FILE OBSERVATIONS-CSV")
    rows = read_output(sys.argv[1])
    header = ["time"]
    for symbol, _, _, sd_given in VARIABLES:
        header.append(symbol)
        if sd_given:
            header.append(symbol + "_sd")
    lines = [",".join(header)] + make_rows(rows)
    with open(sys.argv[2], "w", newline="") as f:
        f.write("".join(line + "\n" for line in lines))
    print("%d rows of observations written to %s" % (len(lines) - 1, sys.argv[2]))


if __name__ == "__main__":
    main()
