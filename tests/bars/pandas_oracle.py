#!/usr/bin/env python3
"""pandas as the reference of the bar tests and of the loading benchmark.

  pandas_oracle.py resample IN OUT RULE SESSION_SECONDS
      reads a bar file as the library writes it (Date,Time,Open,High,Low,
      Close,Volume,OpenInterest), resamples it with `RULE` (a pandas rule,
      periods labelled and closed on the left, starting SESSION_SECONDS
      after midnight) and writes one line per period with bars:
      YYYYMMDDHHMMSS,open,high,low,close,volume,open interest
  pandas_oracle.py read IN REPEATS OUT
      reads IN (a DateTime column and numbers) with read_csv and the dates
      parsed REPEATS times; writes the best time in seconds and the rows.
"""
import sys
import time

import pandas as pd


def resample(src, dst, rule, session):
    df = pd.read_csv(src)
    df.index = pd.to_datetime(df["Date"] + " " + df["Time"], format="%Y-%m-%d %H:%M:%S")
    kw = {"label": "left", "closed": "left"}
    if session:
        kw["offset"] = pd.Timedelta(seconds=session)
    out = df.resample(rule, **kw).agg(
        {"Open": "first", "High": "max", "Low": "min", "Close": "last", "Volume": "sum", "OpenInterest": "last"}
    )
    out = out.dropna(subset=["Open"])
    with open(dst, "w") as f:
        for when, row in out.iterrows():
            values = ",".join(repr(float(row[c])) for c in out.columns)
            f.write(when.strftime("%Y%m%d%H%M%S") + "," + values + "\n")


def read(src, repeats, dst):
    best = None
    rows = 0
    for _ in range(repeats):
        start = time.perf_counter()
        df = pd.read_csv(src, parse_dates=["DateTime"])
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
        rows = len(df)
    with open(dst, "w") as f:
        f.write(f"{best!r} {rows}\n")


def main():
    if sys.argv[1] == "resample":
        resample(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]))
    elif sys.argv[1] == "read":
        read(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    else:
        sys.exit("unknown command " + sys.argv[1])


if __name__ == "__main__":
    main()
