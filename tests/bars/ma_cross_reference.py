#!/usr/bin/env python3
"""A reference simulation of the sample strategy (two simple moving averages
of the close crossing: long `size` with the fast one above, short below, one
market order at the next open), written apart from the harness.

  ma_cross_reference.py BARS.csv OUT FAST SLOW SIZE COST SLIPPAGE

BARS.csv is a bar file as the library writes it. The averages are those of
the calculation pack: single-precision closes summed in double precision in
the order of the pack's ring slots, the mean rounded to single precision.
Prices of fills are the decimal numbers of the file. OUT gets the result
file form of the harness (result/status/trade/point/end lines).
"""
import csv
import struct
import sys


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


class Average:
    def __init__(self, n):
        self.n = n
        self.slots = [0.0] * n
        self.pos = 0
        self.count = 0
        self.value = 0.0

    def add(self, v):
        if self.pos >= self.n:
            self.pos = 0
        self.slots[self.pos] = v
        self.pos += 1
        self.count = min(self.count + 1, self.n)
        total = 0.0
        for x in self.slots[: self.count]:
            total += x
        self.value = f32(total / self.count)


class Book:
    def __init__(self, cost):
        self.cost = cost
        self.size = 0.0
        self.entry = 0.0
        self.entry_time = None
        self.realized = 0.0
        self.trades = []

    def fill(self, size, price, when):
        if self.size == 0 or (self.size > 0) == (size > 0):
            total = self.size + size
            self.entry = (self.entry * abs(self.size) + price * abs(size)) / abs(total)
            if self.size == 0:
                self.entry_time = when
            self.size = total
            return
        closing = min(abs(size), abs(self.size))
        closed = closing if self.size > 0 else -closing
        result = (price - self.entry) * closed - self.cost
        self.trades.append((self.entry_time, when, self.entry, price, closed, result))
        self.realized += result
        rest = abs(size) - closing
        self.size -= closed
        if abs(self.size) < 1e-12:
            self.size = 0.0
        if rest > 0:
            self.size = rest if size > 0 else -rest
            self.entry = price
            self.entry_time = when
        elif self.size == 0:
            self.entry = 0.0

    def equity(self, close):
        return self.realized + (0.0 if self.size == 0 else (close - self.entry) * self.size)


def main():
    src, dst = sys.argv[1], sys.argv[2]
    fast_n, slow_n = int(sys.argv[3]), int(sys.argv[4])
    size, cost, slippage = float(sys.argv[5]), float(sys.argv[6]), float(sys.argv[7])
    with open(src) as f:
        rows = list(csv.DictReader(f))
    fast, slow, book = Average(fast_n), Average(slow_n), Book(cost)
    points = []
    pending = None
    for row in rows:
        when = row["Date"].replace("-", "") + row["Time"].replace(":", "")
        close = float(row["Close"])
        if pending is not None:
            book.fill(pending, float(row["Open"]) + (slippage if pending > 0 else -slippage), when)
            pending = None
        points.append([when, book.equity(close), book.size])
        fast.add(f32(close))
        slow.add(f32(close))
        if slow.count >= slow_n:
            target = book.size
            if fast.value > slow.value:
                target = size
            elif fast.value < slow.value:
                target = -size
            if target != book.size:
                pending = target - book.size
    if book.size != 0:
        last = float(rows[-1]["Close"])
        book.fill(-book.size, last, points[-1][0])
        points[-1][1] = book.equity(last)
        points[-1][2] = 0.0
    with open(dst, "w") as out:
        out.write("result\t1\nstatus\t0\t\n")
        for t in book.trades:
            out.write("trade\t%s\t%s\t%r\t%r\t%r\t%r\n" % t)
        for p in points:
            out.write("point\t%s\t%r\t%r\n" % tuple(p))
        out.write("end\n")


if __name__ == "__main__":
    main()
