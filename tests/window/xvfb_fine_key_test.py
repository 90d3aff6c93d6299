#!/usr/bin/env python3
"""The window's S key under Xvfb: it writes the picture on the screen 4 times finer, as a PNG named from the
program, the seed and the picture's number (or after the kept picture on the screen), beside the program's files, and changes nothing the program does:
plasmagen's picture kept after it is the very file that the headless run keeps for the same seed. scenegen's
picture is written once it is whole on the screen, landgen's and tilegen's (the tile alone) at once, and
--scale sets the key's scale.

usage: xvfb_fine_key_test.py PATH/TO/plasmagen PATH/TO/scenegen PATH/TO/landgen PATH/TO/tilegen
"""
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xvfb_window_test import (SKIP, PICTURE_BYTES, fail, headless_save, pictures, start_xvfb, stop_xvfb, wait_for,
                              xdotool)

SEED = "20240607"


def png_size(path):
    """Width and height from a whole PNG's header; None for anything else."""
    with open(path, "rb") as file:
        head = file.read(24)
        file.seek(-12, os.SEEK_END)
        tail = file.read(12)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR" or tail[4:8] != b"IEND":
        return None
    return struct.unpack(">II", head[16:24])


def end_run(run, what):
    try:
        output, _ = run.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        fail(f"{what} did not end")
    if run.returncode != 0:
        fail(f"{what} ended with exit code {run.returncode}:\n{output}")
    return output


def plasmagen_key_then_save(program, folder, headless_folder, environment):
    run = subprocess.Popen([program, "--seed", SEED, "--rows-per-second", "40"], cwd=folder, env=environment,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        window = xdotool(environment, "search", "--sync", "--onlyvisible", "--name",
                         "^plasmagen .* seed " + SEED + "$").split()[0]
        xdotool(environment, "mousemove", "--window", window, "320", "240", "key", "--window", window, "s")
        fine = os.path.join(folder, f"plasmagen-{SEED}-1@4x.png")
        wait_for("fine picture of the screen", lambda: os.path.exists(fine), 30)
        if png_size(fine) != (2560, 1920):
            fail(f"{os.path.basename(fine)} is no whole 2560 x 1920 PNG")
        if pictures(folder):
            fail(f"the key kept a picture of the program's: {pictures(folder)}")
        xdotool(environment, "click", "3")
        wait_for("saved picture", lambda: any(os.path.getsize(p) == PICTURE_BYTES for p in pictures(folder)), 30)
        xdotool(environment, "mousedown", "1", "mousedown", "3")
        output = end_run(run, "plasmagen")
        xdotool(environment, "mouseup", "1", "mouseup", "3")
        if os.path.basename(fine) not in output:
            fail(f"the run did not say where the picture went:\n{output}")
        saved = pictures(folder)
        if len(saved) != 1:
            fail(f"the window run saved {len(saved)} pictures: {saved}")
        with open(saved[0], "rb") as file:
            if file.read() != headless_save(program, headless_folder):
                fail(f"{os.path.basename(saved[0])} differs from the headless save of seed {SEED}: the key "
                     "changed the run")
        if sorted(os.listdir(folder)) != sorted([os.path.basename(saved[0]), os.path.basename(fine)]):
            fail(f"the folder holds {sorted(os.listdir(folder))}")
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()


def key_at_scale(program, folder, environment, scale, size):
    """At full speed, with --scale: S writes one picture of the screen at that scale."""
    name = os.path.basename(program)
    run = subprocess.Popen([program, "--seed", SEED, "--rows-per-second", "0", "--scale", str(scale)], cwd=folder,
                           env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        window = xdotool(environment, "search", "--sync", "--onlyvisible", "--name",
                         f"^{name} .* seed {SEED}$").split()[0]
        xdotool(environment, "key", "--window", window, "s")
        # A landscape already finished and kept when the key is seen is the one named after it, which --scale
        # wrote; the line at the end says which it was.
        patterns = [f"{name}-{SEED}-*@{scale}x.png"] + ([f"PIC2*@{scale}x.PNG"] if name == "landgen" else [])
        wait_for(f"{name}'s fine picture of the screen",
                 lambda: any(glob.glob(os.path.join(folder, pattern)) for pattern in patterns), 30)
        # The press alone: the program may end and take its window with it before a release could
        # reach it, which xdotool would report as BadWindow.
        xdotool(environment, "keydown", "--window", window, "q")
        output = end_run(run, name)
        said = re.findall(r"the picture on the screen is in (\S+)", output)
        if len(said) != 1 or png_size(os.path.join(folder, said[0])) != size:
            fail(f"{name} said {said} of the screen's picture, not one whole {size[0]} x {size[1]} PNG:\n{output}")
        # landgen keeps the landscape it had finished when the key quit it, and its fine picture beside it.
        written = glob.glob(os.path.join(folder, f"{name}-*"))
        if len(written) > 1 or (written and os.path.basename(written[0]) != said[0]):
            fail(f"{name} left {written} beside {said[0]}")
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()


def main():
    plasmagen, scenegen, landgen, tilegen = (os.path.abspath(path) for path in sys.argv[1:5])
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed (Debian: xvfb, xdotool)")
            return SKIP
    scratch = tempfile.mkdtemp(prefix="fine_key_test_")
    folders = {name: os.path.join(scratch, name)
               for name in ("plasmagen", "headless", "scenegen", "landgen", "tilegen")}
    for folder in folders.values():
        os.mkdir(folder)
    xvfb, display = start_xvfb()
    environment = {key: value for key, value in os.environ.items() if key != "WAYLAND_DISPLAY"}
    environment["DISPLAY"] = display
    try:
        plasmagen_key_then_save(plasmagen, folders["plasmagen"], folders["headless"], environment)
        key_at_scale(scenegen, folders["scenegen"], environment, 2, (1280, 960))
        key_at_scale(landgen, folders["landgen"], environment, 3, (1920, 1440))
        key_at_scale(tilegen, folders["tilegen"], environment, 5, (320, 320))
        print("PASS: S writes the screen's picture finer under its own name; the program's picture and run are "
              "those of the headless run")
        return 0
    finally:
        stop_xvfb(xvfb)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
