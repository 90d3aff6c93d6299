#!/usr/bin/env python3
"""What the window shows and tells under Xvfb: the start-up line on the text screen, each character in the
adapter's 8x8 font in its text-mode cell, and a title that names the seed in use (also one that came from
the clock) and the picture just saved by a button script; the program's own icon, and the legacy title.

usage: xvfb_screen_test.py PATH/TO/plasmagen PATH/TO/pc/video/font8x8.cpp PATH/TO/64x64/plasmagen.png
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xvfb_window_test import SKIP, PICTURE_BYTES, fail, start_xvfb, stop_xvfb, wait_for, xdotool  # noqa: E402

START_UP_LINE = "Vesa Mode 640x400:64 KB Gran."


def font(source):
    """The glyphs drawn in the font's source: code -> eight rows of eight '#' (ink) or '.' (paper)."""
    with open(source, encoding="utf-8") as file:
        text = file.read()
    glyphs = {}
    for first, sheet in re.findall(r'\{(0x[0-9A-Fa-f]+|\d+), R"\(\n(.*?)\)"\}', text, re.DOTALL):
        lines = [line for line in sheet.splitlines() if line.strip()]
        for index, cell in enumerate(lines[0].split(" ")):
            glyphs[int(first, 0) + index] = [line.split(" ")[index] for line in lines]
    return glyphs


def grab(environment, window):
    """The window's pixels as (width, height, rgb bytes), or None when the window is gone."""
    try:
        result = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=environment,
                                capture_output=True, timeout=5)
    except subprocess.TimeoutExpired:
        return None
    if result.returncode != 0:
        return None
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", result.stdout)
    if not match:
        return None
    return int(match.group(1)), int(match.group(2)), result.stdout[match.end():]


def text_pixel(image, column, y):
    """The brightest channel at text pixel (column, y) of the 640x200 text screen stretched to the window."""
    width, height, rgb = image
    window_y = int(y * height / 200 + height / 400)  # the middle of the band that text row y fills
    offset = (window_y * width + column * width // 640) * 3
    return max(rgb[offset:offset + 3]), rgb[offset:offset + 3]


def start_up_frames(program, environment, folder):
    """The window's frames of the first second and a half, the fade and the start of the pictures among them."""
    # Pictures for minutes after the start-up, so that the window stays while it is looked at.
    run = subprocess.Popen([program, "--seed", "42", "--buttons", "0*100000"], cwd=folder, env=environment,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    frames = []
    try:
        window = xdotool(environment, "search", "--sync", "--onlyvisible", "--name", "^plasmagen .* seed 42$").split()[0]
        deadline = time.monotonic() + 1.5
        while run.poll() is None and time.monotonic() < deadline:
            image = grab(environment, window)
            if image:
                frames.append(image)
        return frames
    finally:
        run.kill()
        run.wait()


def text_screen_fault(glyphs, shown):
    """What keeps a frame from being the text screen with the start-up line; None when it is that screen."""
    width, height, _ = shown
    if (width, height) != (640, 480):
        return f"the window is {width}x{height}, not 640x480"
    ink_colours = set()
    for index, character in enumerate(START_UP_LINE + " " * 3):
        glyph = glyphs[ord(character)]
        for y in range(8):
            for x in range(8):
                brightness, colour = text_pixel(shown, index * 8 + x, y)
                inked = brightness > 16
                if inked != (glyph[y][x] == "#"):
                    return (f"'{character}' of the start-up line at column {index}: text pixel ({x}, {y}) is "
                            f"{'ink' if inked else 'paper'}")
                if inked:
                    ink_colours.add(bytes(colour))
    # Light grey, 42 of 63 at most (170 of 255), dimmed by the fade in step with the DAC.
    if any(len(set(colour)) != 1 or colour[0] > 170 for colour in ink_colours):
        return f"the text's ink is not the text palette's grey: {ink_colours}"
    for row in range(1, 25):  # the rest of the screen is blank
        if any(text_pixel(shown, x, row * 8 + y)[0] > 16 for x in range(0, 640, 3) for y in (1, 4, 6)):
            return f"text row {row} is not blank"
    return None


def check_start_up_line(program, glyphs, environment, folder):
    """The line the probe prints is on the text screen, at the top left, while the palette fades."""
    faults = []
    for _ in range(3):  # a loaded machine may miss the half second of the fade; a broken window never shows it
        frames = start_up_frames(program, environment, folder)
        faults = [text_screen_fault(glyphs, frame) for frame in frames]
        if None in faults:
            print("PASS: the start-up line is drawn in the 8x8 font in the top text row as the palette fades")
            return
    fail("no frame showed the start-up line on the text screen; the first: " + (faults[0] if faults else "none"))


def check_icon_and_legacy_title(environment, window, icon, title):
    """The window's icon is the program's installed one, pixel for pixel; the legacy title is the same title in
    Latin-1, as X11 defines it, not its UTF-8 bytes read as Latin-1."""
    display = {"env": environment, "capture_output": True, "text": True, "timeout": 20, "check": True}
    shown = subprocess.run(["xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"],
                           **display).stdout
    values = [int(value) for value in shown.split("=", 1)[1].split(",")] if "=" in shown else []
    raw = subprocess.run(["convert", icon, "-depth", "8", "RGBA:-"], capture_output=True, check=True).stdout
    expected = [(a << 24) | (r << 16) | (g << 8) | b for r, g, b, a in zip(*[iter(raw)] * 4)]
    if values[:2] != [64, 64] or values[2:] != expected:
        fail(f"the window's icon is not {icon}: {shown[:120]}")
    legacy = subprocess.run(["xprop", "-id", window, "-notype", "-f", "WM_NAME", "8x", "WM_NAME"], **display).stdout
    legacy = bytes(int(value, 16) for value in legacy.split("=", 1)[1].split(",")) if "=" in legacy else b""
    if legacy != title.encode("latin-1"):
        fail(f"the legacy title WM_NAME is {legacy!r}, not '{title}' in Latin-1")
    print(f"PASS: the window shows {os.path.basename(icon)} as its icon, and its legacy title in Latin-1")


def check_title(program, environment, folder, icon):
    """A script's save appears in the title with the clock's seed, which remakes that very file headless."""
    window_folder = os.path.join(folder, "window")
    os.mkdir(window_folder)
    run = subprocess.Popen([program, "--buttons", "2,0*100000"], cwd=window_folder,
                           env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        window = xdotool(environment, "search", "--sync", "--onlyvisible", "--name", "^plasmagen ").split()[0]
        title = ""
        pattern = re.compile(r"^plasmagen \u00b7 seed (\d+) \u00b7 saved (MEG[A-X]{5}\.BMP)$")

        def saved():
            nonlocal title
            title = xdotool(environment, "getwindowname", window).strip()
            return pattern.match(title) is not None
        wait_for(f"title naming a saved picture (last: '{title}')", saved, 30)
        seed, name = pattern.match(title).groups()
        check_icon_and_legacy_title(environment, window, icon, title)
        path = os.path.join(window_folder, name)
        if not os.path.exists(path) or os.path.getsize(path) != PICTURE_BYTES:
            fail(f"the title names {name}, which is not a complete picture in the folder")
        run.send_signal(signal.SIGTERM)
        _, errors = run.communicate(timeout=30)
        if run.returncode != 0:
            fail(f"plasmagen ended with exit code {run.returncode} on SIGTERM: {errors}")
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
    headless_folder = os.path.join(folder, "headless")
    os.mkdir(headless_folder)
    subprocess.run([program, "--headless", "--seed", seed, "--buttons", "2,3"], cwd=headless_folder, check=True,
                   stdout=subprocess.DEVNULL, timeout=60)
    again = os.path.join(headless_folder, name)
    if not os.path.exists(again):
        fail(f"--seed {seed} from the title saved {os.listdir(headless_folder)}, not {name}")
    with open(path, "rb") as first, open(again, "rb") as second:
        if first.read() != second.read():
            fail(f"--seed {seed} from the title remade {name} with other bytes")
    print(f"PASS: the title '{title}' names the clock's seed, which remakes {name} headless")


def main():
    program = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdotool", "import", "xprop"):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed (Debian: xvfb, xdotool, imagemagick, x11-utils)")
            return SKIP
    glyphs = font(sys.argv[2])
    if not all(ord(c) in glyphs for c in START_UP_LINE):
        fail("the font's source does not draw every character of the start-up line")
    scratch = tempfile.mkdtemp(prefix="screen_test_")
    xvfb, display = start_xvfb()
    environment = {key: value for key, value in os.environ.items() if key != "WAYLAND_DISPLAY"}
    environment["DISPLAY"] = display
    try:
        check_start_up_line(program, glyphs, environment, scratch)
        check_title(program, environment, scratch, os.path.abspath(sys.argv[3]))
        return 0
    finally:
        stop_xvfb(xvfb)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
