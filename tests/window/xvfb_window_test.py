#!/usr/bin/env python3
"""plasmagen in a real window under Xvfb: a right click during the first picture saves the very file that the
headless run saves for the same seed, and left and right pressed together end the program with exit code 0;
so do right and then left 30 ms later, as people press two buttons together, without saving anything. A quit
signal during the start-up and its fade, which waits for the display's retraces, ends it with exit code 0 as
well.

usage: xvfb_window_test.py PATH/TO/plasmagen
"""
import glob
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77  # CTest's SKIP_RETURN_CODE for this test
SEED = "20240607"
PICTURE_BYTES = 921654


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_for(what, condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.05)
    fail(f"no {what} within {seconds} s")


def start_xvfb():
    """Starts Xvfb on a free display and returns (process, display)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], 0.5)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip():
        xvfb.kill()
        fail("Xvfb did not report its display")
    display = ":" + number.decode().strip()
    # Reported is not yet taking clients on a loaded machine: the first client waits until one is taken.
    environment = dict(os.environ, DISPLAY=display)
    environment.pop("WAYLAND_DISPLAY", None)

    def takes_clients():
        if xvfb.poll() is not None:
            fail(f"Xvfb ended with exit code {xvfb.returncode}")
        return subprocess.run(["xdotool", "getdisplaygeometry"], env=environment, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=20).returncode == 0

    wait_for(f"client taken by Xvfb on {display}", takes_clients, 60)
    return xvfb, display


def stop_xvfb(xvfb):
    xvfb.send_signal(signal.SIGTERM)
    try:
        xvfb.wait(timeout=10)
    except subprocess.TimeoutExpired:
        xvfb.kill()
        xvfb.wait()


def xdotool(environment, *arguments, seconds=20):
    try:
        result = subprocess.run(["xdotool", *arguments], env=environment, capture_output=True, text=True,
                                timeout=seconds)
    except subprocess.TimeoutExpired:
        fail(f"xdotool {' '.join(arguments)} took more than {seconds} s")
    if result.returncode != 0:
        fail(f"xdotool {' '.join(arguments)}: {result.stderr.strip()}")
    return result.stdout


def pictures(folder):
    return sorted(glob.glob(os.path.join(folder, "MEG*.BMP")))


def headless_save(program, folder):
    result = subprocess.run([program, "--headless", "--seed", SEED, "--buttons", "2,3"], cwd=folder, timeout=60,
                            stdout=subprocess.DEVNULL)
    if result.returncode != 0:
        fail(f"the headless run ended with exit code {result.returncode}")
    saved = pictures(folder)
    if len(saved) != 1:
        fail(f"the headless run saved {len(saved)} pictures")
    with open(saved[0], "rb") as file:
        return file.read()


def quit_during_start_up(program, folder, environment):
    """SIGTERM at moments of the start-up (the fade takes about half a second), then SIGINT: exit code 0."""
    for delay in (0.0, 0.1, 0.3):
        run = subprocess.Popen([program, "--seed", SEED], cwd=folder, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
        try:
            xdotool(environment, "search", "--sync", "--onlyvisible", "--name", "^plasmagen .* seed " + SEED + "$")
            time.sleep(delay)
            run.send_signal(signal.SIGTERM)
            time.sleep(0.05)
            if run.poll() is None:
                run.send_signal(signal.SIGINT)
            try:
                _, errors = run.communicate(timeout=30)
            except subprocess.TimeoutExpired:
                fail(f"plasmagen did not end on SIGTERM {delay} s after its window appeared")
            if run.returncode != 0:
                fail(f"plasmagen ended with exit code {run.returncode} on SIGTERM {delay} s into the start-up:\n"
                     f"{errors}")
        finally:
            if run.poll() is None:
                run.kill()
                run.wait()


def chord_keeps_nothing(program, folder, environment):
    """Right, then left 30 ms later, during the first picture: the two together end it, right never alone."""
    run = subprocess.Popen([program, "--seed", SEED], cwd=folder, env=environment, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True)
    try:
        window = xdotool(environment, "search", "--sync", "--onlyvisible", "--name",
                         "^plasmagen .* seed " + SEED + "$").split()[0]
        time.sleep(1.0)  # past the start-up's fade, into the first picture
        xdotool(environment, "mousemove", "--window", window, "320", "240", "mousedown", "3", "sleep", "0.03",
                "mousedown", "1")
        try:
            _, errors = run.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            fail("plasmagen did not end on right and then left 30 ms later")
        xdotool(environment, "mouseup", "1", "mouseup", "3")
        if run.returncode != 0:
            fail(f"plasmagen ended with exit code {run.returncode} on right and then left:\n{errors}")
        return pictures(folder)
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()


def chord_keeps_nothing_in_tries(program, folder, environment, tries=3):
    """A loaded machine can stretch xdotool's 30 ms past the chord's wait; without the wait every try fails."""
    for _ in range(tries):
        saved = chord_keeps_nothing(program, folder, environment)
        if not saved:
            return
        for picture in saved:
            os.remove(picture)
    fail(f"right and then left 30 ms later saved {saved} in each of {tries} tries: right was seen alone")


def main():
    program = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed (Debian: xvfb, xdotool)")
            return SKIP

    scratch = tempfile.mkdtemp(prefix="window_test_")
    window_folder = os.path.join(scratch, "window")
    headless_folder = os.path.join(scratch, "headless")
    os.mkdir(window_folder)
    os.mkdir(headless_folder)
    xvfb, display = start_xvfb()
    environment = {key: value for key, value in os.environ.items() if key != "WAYLAND_DISPLAY"}
    environment["DISPLAY"] = display
    run = None
    try:
        # Slower than the default pace, so that even a loaded machine clicks during the first picture.
        run = subprocess.Popen([program, "--seed", SEED, "--rows-per-second", "40"], cwd=window_folder,
                               env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        window = xdotool(environment, "search", "--sync", "--onlyvisible", "--name", "^plasmagen .* seed " + SEED + "$").split()[0]
        xdotool(environment, "mousemove", "--window", window, "320", "240", "click", "3")
        wait_for("saved picture", lambda: any(os.path.getsize(p) == PICTURE_BYTES for p in pictures(window_folder)),
                 30)
        # Both held until the program has ended: it polls the buttons again before every row.
        xdotool(environment, "mousedown", "1", "mousedown", "3")
        try:
            output, _ = run.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            fail("plasmagen did not end on left and right together")
        if run.returncode != 0:
            fail(f"plasmagen ended with exit code {run.returncode}:\n{output}")
        saved = pictures(window_folder)
        if len(saved) != 1:
            fail(f"the window run saved {len(saved)} pictures: {saved}")
        with open(saved[0], "rb") as file:
            in_window = file.read()
        if in_window != headless_save(program, headless_folder):
            fail(f"{os.path.basename(saved[0])} differs from the headless save of seed {SEED}")
        chord_folder = os.path.join(scratch, "chord")
        os.mkdir(chord_folder)
        chord_keeps_nothing_in_tries(program, chord_folder, environment)
        quit_during_start_up(program, window_folder, environment)
        print(f"PASS: {os.path.basename(saved[0])} equals the headless save; exit code 0; right and then left 30 ms "
              "later end it as the two together; a quit signal during the start-up ends it with exit code 0")
        return 0
    finally:
        if run and run.poll() is None:
            run.kill()
            run.wait()
        stop_xvfb(xvfb)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
