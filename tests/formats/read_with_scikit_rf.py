#!/usr/bin/python3
"""Reads a 2-port Touchstone file with scikit-rf and prints what it read, for the round-trip test.

Prints the line "points N", then per frequency one line: the frequency (Hz), S11 S21 S12 S22 and
the two port impedances as real and imaginary parts, then the two propagation constants alpha + j beta
the same way, every number in Python's round-trip form.
"""
import sys

import skrf
from skrf.io.touchstone import Touchstone


def main(path):
    network = skrf.Network(path)
    gamma, z0 = Touchstone(path).get_gamma_z0()
    print("points", len(network.f))
    for i, frequency in enumerate(network.f):
        s = network.s[i]
        values = [frequency]
        for z in (s[0, 0], s[1, 0], s[0, 1], s[1, 1], z0[i][0], z0[i][1], gamma[i][0], gamma[i][1]):
            values += [z.real, z.imag]
        print(" ".join(repr(float(v)) for v in values))


if __name__ == "__main__":
    main(sys.argv[1])
