"""Least-squares polynomial fits by numpy.polyfit, the reference of the
regression tests and benchmarks.

    polyfit_oracle.py fit IN OUT      one line per fit in IN:
                                      "order;x0 x1 ...;y0 y1 ..."; OUT gets
                                      the fitted values at the same x, one
                                      line per fit ("nan" for a failed fit)
    polyfit_oracle.py time IN OUT N   fits every line of IN N times; OUT gets
                                      the seconds the fits took (fits only)
"""
import sys
import time

import warnings

import numpy as np

warnings.simplefilter("ignore")  # badly conditioned fits are still answered


def read(path):
    fits = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            order, xs, ys = line.split(";")
            fits.append((int(order), np.array(xs.split(), dtype=np.float32).astype(np.float64),
                         np.array(ys.split(), dtype=np.float32).astype(np.float64)))
    return fits


def main():
    mode, src, dst = sys.argv[1:4]
    fits = read(src)
    if mode == "fit":
        with open(dst, "w") as out:
            for order, x, y in fits:
                try:
                    fitted = np.polyval(np.polyfit(x, y, order), x)
                    out.write(" ".join("%.17g" % v for v in fitted) + "\n")
                except (np.linalg.LinAlgError, ValueError):
                    out.write("nan\n")
    elif mode == "time":
        repeats = int(sys.argv[4])
        start = time.perf_counter()
        for _ in range(repeats):
            for order, x, y in fits:
                np.polyfit(x, y, order)
        with open(dst, "w") as out:
            out.write("%.9f\n" % (time.perf_counter() - start))
    else:
        sys.exit("polyfit_oracle.py: mode must be fit or time")


if __name__ == "__main__":
    main()
