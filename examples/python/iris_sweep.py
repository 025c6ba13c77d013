"""Sweeps the widths of the two inner irises of the three-cavity example together over 20 values and
prints, per value, the -3 dB pass band, the reflection minima inside it and its worst return loss
between the outermost of them (with a single minimum, the return loss at that minimum); saves a plot
of |S11| and |S21| of every variant.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/iris_sweep.py [PLOT.png]
"""

import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import korvane  # noqa: E402

EXAMPLE = pathlib.Path(__file__).resolve().parent.parent / "filter3.iv"
INNER_IRISES = (3, 5)  # section numbers as in the structure file


def main(plot_path):
    nominal = korvane.read_structure(EXAMPLE)
    widths_mm = np.linspace(8.5, 10.5, 20)
    figure, (s21_axes, s11_axes) = plt.subplots(2, 1, sharex=True, figsize=(8, 7))
    colours = plt.cm.viridis(np.linspace(0, 1, len(widths_mm)))
    print(" iris (mm)   lower (GHz)   upper (GHz)   minima   worst return loss (dB)")
    for width, colour in zip(widths_mm, colours):
        widths = list(nominal.widths)
        for section in INNER_IRISES:
            widths[section] = float(width)
        result = korvane.analyze(nominal.copy(widths=widths))
        band = result.pass_band()
        if band is None:
            print(f"{width:10.3f}   no pass band")
        else:
            s11 = result.s11_db[band.first:band.last + 1]
            minima = int(np.sum((s11[1:-1] < s11[:-2]) & (s11[1:-1] <= s11[2:])))
            print(f"{width:10.3f}   {band.lower_ghz:11.4f}   {band.upper_ghz:11.4f}   {minima:6d}   "
                  f"{band.ripple_return_loss_db:10.2f}")
        f_ghz = result.frequency_hz * 1e-9
        s21_axes.plot(f_ghz, result.s21_db, color=colour, linewidth=0.8)
        s11_axes.plot(f_ghz, result.s11_db, color=colour, linewidth=0.8)
    s21_axes.set_ylabel("|S21| (dB)")
    s21_axes.set_ylim(-60, 1)
    s11_axes.set_ylabel("|S11| (dB)")
    s11_axes.set_ylim(-50, 1)
    s11_axes.set_xlabel("frequency (GHz)")
    mappable = plt.cm.ScalarMappable(cmap="viridis", norm=plt.Normalize(widths_mm[0], widths_mm[-1]))
    figure.colorbar(mappable, ax=[s21_axes, s11_axes], label="width of the inner irises (mm)")
    s21_axes.set_title("Three-cavity example: inner iris widths swept together")
    figure.savefig(plot_path, dpi=120)
    print(f"plot saved to {plot_path}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "iris_sweep.png")
