"""Fixtures of the module's tests: the command-line tool, the example and golden structures."""

import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ.get("KORVANE_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
EXAMPLES = SOURCE / "examples"
GOLDEN = SOURCE.parent / "shared" / "golden"
CLI = os.environ.get("KORVANE_CLI", str(SOURCE / "build" / "bin" / "korvane"))

# The structures the module must analyse as the command-line tool does.
STRUCTURES = sorted(EXAMPLES.glob("*.iv")) + (sorted(GOLDEN.glob("*.iv")) if GOLDEN.is_dir() else [])


def run_cli(structure, folder, *options):
    """Runs the command-line tool on a structure file with every output asked for into folder; returns
    the paths of its .spv, .gdv, .s2p and .csv."""
    out = {ext: pathlib.Path(folder) / f"cli.{ext}" for ext in ("spv", "gdv", "s2p", "csv")}
    subprocess.run([CLI, "-q", *options, "--spv", out["spv"], "--gdv", out["gdv"], "--s2p", out["s2p"],
                    "--csv-file", out["csv"], str(structure)], check=True, capture_output=True)
    return out


@pytest.fixture
def filter3():
    import korvane
    return korvane.read_structure(EXAMPLES / "filter3.iv")
