"""Reads a value table file with Python's own csv reader and prints its rows.

One output line per row: the cells with their padding blanks removed, joined
by '|', with CR and LF shown as \\r and \\n. The comma that ends every line
gives an empty last cell, which is left out.
"""
import csv
import sys


def show(cell):
    return cell.strip(' ').replace('\r', '\\r').replace('\n', '\\n')


with open(sys.argv[1], newline='', encoding='latin-1') as f:
    for row in csv.reader(f):
        if row and row[-1] == '':
            row = row[:-1]
        print('|'.join(show(c) for c in row))
