"""The module's files are the command-line tool's, byte for byte."""

import pathlib

import numpy as np
import pytest

import korvane
from conftest import EXAMPLES, STRUCTURES, run_cli

WRITERS = {"spv": "write_spv", "gdv": "write_gdv", "s2p": "write_touchstone", "csv": "write_csv"}


def write_all(result, folder):
    paths = {}
    for ext, writer in WRITERS.items():
        paths[ext] = pathlib.Path(folder) / f"module.{ext}"
        getattr(result, writer)(paths[ext])
    return paths


@pytest.mark.parametrize("path", STRUCTURES, ids=lambda p: p.name)
def test_files_of_a_structure_file_are_the_command_line_tools(path, tmp_path):
    expected = run_cli(path, tmp_path)
    written = write_all(korvane.analyze(korvane.read_structure(path)), tmp_path)
    for ext in WRITERS:
        assert written[ext].read_bytes() == expected[ext].read_bytes(), ext


@pytest.mark.parametrize("options, cli_options", [
    (dict(extended=True), ["--extended"]),
    (dict(extended=True, counts="24/120/12"), ["--extended", "--counts", "24/120/12"]),
    (dict(extended=True, counts=(24, 120, 12)), ["--extended", "--counts", "24/120/12"]),
])
def test_files_of_the_extended_analysis_are_the_command_line_tools(options, cli_options, tmp_path):
    path = EXAMPLES / "filter3.iv"
    expected = run_cli(path, tmp_path, *cli_options)
    written = write_all(korvane.analyze(korvane.read_structure(path), **options), tmp_path)
    for ext in WRITERS:
        assert written[ext].read_bytes() == expected[ext].read_bytes(), ext


@pytest.mark.parametrize("options, cli_options", [
    (dict(fast_sweep=True), ["--fast-sweep"]),
    (dict(extended=True, fast_sweep=True, fast_sweep_tolerance=1e-3),
     ["--extended", "--fast-sweep", "--fast-sweep-tolerance", "1e-3"]),
])
def test_files_of_the_fast_sweep_are_the_command_line_tools(options, cli_options, tmp_path):
    path = EXAMPLES / "filter3.iv"
    expected = run_cli(path, tmp_path, *cli_options)
    result = korvane.analyze(korvane.read_structure(path), **options)
    written = write_all(result, tmp_path)
    for ext in WRITERS:
        assert written[ext].read_bytes() == expected[ext].read_bytes(), ext
    first = written["s2p"].read_text().splitlines()[0]
    assert "; points from a rational model fitted to " in first
    exact = korvane.analyze(korvane.read_structure(path), extended=options.get("extended", False))
    tolerance = options.get("fast_sweep_tolerance", 1e-4)
    bound = tolerance * np.maximum(np.abs(exact.s), 1e-3)
    assert np.all(np.abs(result.s - exact.s) <= bound)


def test_fast_sweep_tolerance_needs_the_fast_sweep(filter3):
    with pytest.raises(ValueError, match="fast_sweep_tolerance needs fast_sweep=True"):
        korvane.analyze(filter3, fast_sweep_tolerance=1e-3)
    with pytest.raises(ValueError, match="outside 1e-12 .. 0.1"):
        korvane.analyze(filter3, fast_sweep=True, fast_sweep_tolerance=1.0)


def test_a_structure_made_in_python_says_so_in_its_touchstone_file(tmp_path):
    made = korvane.Structure(widths=[22.86, 10.0, 22.86, 10.0, 22.86], lengths=[10, 2, 15, 2, 10],
                             start_ghz=9, stop_ghz=11, intervals=40, title="Made in a test")
    structure_file = tmp_path / "made.iv"
    made.write(structure_file)
    expected = run_cli(structure_file, tmp_path)
    written = write_all(korvane.analyze(made), tmp_path)
    for ext in ("spv", "gdv", "csv"):
        assert written[ext].read_bytes() == expected[ext].read_bytes(), ext
    module_lines = written["s2p"].read_text().splitlines()
    cli_lines = expected["s2p"].read_text().splitlines()
    assert module_lines[0] == "! KORVANE 2-port: fundamental mode, structure made in Python"
    assert cli_lines[0] == "! KORVANE 2-port: fundamental mode, structure file made.iv"
    assert module_lines[1:] == cli_lines[1:]


def test_a_structure_read_and_changed_says_so(tmp_path, filter3):
    changed = filter3.copy(intervals=20)
    first = write_all(korvane.analyze(changed), tmp_path)["s2p"].read_text().splitlines()[0]
    assert first == "! KORVANE 2-port: fundamental mode, structure file filter3.iv, changed in Python"


def test_a_list_of_frequencies_writes_the_lines_of_those_points(tmp_path, filter3):
    whole = korvane.analyze(filter3)
    picked = korvane.analyze(filter3, frequencies_ghz=whole.frequency_hz[[3, 50, 100]] * 1e-9)
    whole.write_spv(tmp_path / "whole.spv")
    picked.write_spv(tmp_path / "picked.spv")
    whole_lines = (tmp_path / "whole.spv").read_text().splitlines()
    picked_lines = (tmp_path / "picked.spv").read_text().splitlines()
    assert picked_lines[1] == "2"  # the header counts the intervals between the points
    assert picked_lines[5:] == [whole_lines[5 + n] for n in (3, 50, 100)]


def test_a_file_that_cannot_be_written_is_an_oserror(tmp_path, filter3):
    result = korvane.analyze(filter3, frequencies_ghz=[10.0])
    for writer in WRITERS.values():
        with pytest.raises(OSError) as raised:
            getattr(result, writer)(tmp_path / "missing-folder" / "out")
        assert raised.value.filename == str(tmp_path / "missing-folder" / "out")
