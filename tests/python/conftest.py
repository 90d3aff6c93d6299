"""The Python module's tests run against a build: PICTUREGEN_BUILD names it (CTest sets it), else ../../build.
The module is taken from BUILD/python, and the command line's files, which every test holds the module to,
from the programs in BUILD/bin."""
import os
import subprocess
import sys

import pytest

BUILD = os.path.abspath(os.environ.get("PICTUREGEN_BUILD", os.path.join(os.path.dirname(__file__), "..", "..",
                                                                           "build")))
sys.path.insert(0, os.path.join(BUILD, "python"))
# Reader processes (a DataLoader's, a Dask cluster's) import the module from the same place.
os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [os.path.join(BUILD, "python"),
                                                         os.environ.get("PYTHONPATH")]))


def command_line_files(folder, program, *options):
    """Runs the program's command line headless into folder; its files there, by name."""
    os.makedirs(folder, exist_ok=True)
    before = set(os.listdir(folder))
    result = subprocess.run([os.path.join(BUILD, "bin", program), "--headless", f"--pictures={folder}", *options],
                            capture_output=True, text=True, timeout=300)
    assert result.returncode == 0, result.stderr
    files = {}
    for name in sorted(set(os.listdir(folder)) - before):
        with open(os.path.join(folder, name), "rb") as file:
            files[name] = file.read()
    return files


@pytest.fixture
def cli(tmp_path):
    counter = iter(range(1 << 30))
    return lambda program, *options: command_line_files(str(tmp_path / f"cli-{next(counter)}"), program, *options)
