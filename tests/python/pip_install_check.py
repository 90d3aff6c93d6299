#!/usr/bin/env python3
"""`pip install .` from the checkout, with no package index at all: the in-tree backend builds the module with
CMake, and the installed package, imported by a fresh interpreter, makes the pictures this build's module makes.

usage: pip_install_check.py SOURCE_DIR BUILD_DIR
"""
import os
import subprocess
import sys
import tempfile

CHECK = """
import sys, numpy
import picturegen as installed
assert installed.__file__.startswith(sys.argv[1]), installed.__file__
sys.path.insert(0, sys.argv[2])
del sys.modules["picturegen"]
import importlib; built = importlib.import_module("picturegen")
assert built.__file__.startswith(sys.argv[2]), built.__file__
mine = installed.run("landgen", seed=6, count=2, scale=2)
theirs = built.run("landgen", seed=6, count=2, scale=2)
assert [p.name for p in mine] == [p.name for p in theirs]
assert all(numpy.array_equal(p.pixels, q.pixels) and numpy.array_equal(p.fine, q.fine) for p, q in zip(mine, theirs))
"""


def main():
    source, build = (os.path.abspath(argument) for argument in sys.argv[1:3])
    with tempfile.TemporaryDirectory(prefix="pip_install_check_") as target:
        installed = subprocess.run([sys.executable, "-m", "pip", "install", "--no-index", "--no-deps",
                                    "--disable-pip-version-check", "--target", target, source],
                                   capture_output=True, text=True, timeout=1800)
        if installed.returncode != 0:
            print(f"FAIL: pip install .: {installed.stdout[-3000:]}{installed.stderr[-3000:]}")
            return 1
        checked = subprocess.run([sys.executable, "-c", CHECK, target, os.path.join(build, "python")],
                                 capture_output=True, text=True, timeout=300, env=dict(os.environ, PYTHONPATH=target),
                                 cwd=target)
        if checked.returncode != 0:
            print(f"FAIL: the pip-installed module: {checked.stderr}")
            return 1
    print("PASS: pip install . with no index, and the installed module's pictures are the build's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
