#!/usr/bin/env python3
"""The installed tree and the Debian package: `cmake --install` into a scratch prefix puts every file where it
belongs; the installed programs run from another folder, headless and in a window under Xvfb, and so does a
desktop entry's command; `man` finds the pages; without the window module a program says which package
holds it. The Debian packages of the same install are checked by
debian_package_test.py.

usage: installed_test.py BUILD_DIR [CMAKE WINDOW [LIBDIR PYTHON]]   (WINDOW, PYTHON: 1 where that part is built,
       else 0; LIBDIR: the library's folder under the prefix, 0 without the library)
"""
import glob
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from xvfb_window_test import start_xvfb, stop_xvfb, wait_for, xdotool  # noqa: E402

from program_list import program_names  # noqa: E402

PROGRAMS = program_names()
ICON_SIZES = (48, 64, 128, 256)
PICTURE_BYTES = 921654


WINDOW = True  # whether the build has the window module
LIBRARY = None  # the library's folder under the prefix where the build has the library ("lib"), and the module
PYTHON = False
LIBRARY_FILES = ("libpicturegen.so", "libpicturegen.so.1", "libpicturegen.so.1.0.0", "pkgconfig/picturegen.pc",
                 "cmake/picturegen/picturegenConfig.cmake", "cmake/picturegen/picturegenConfigVersion.cmake",
                 "cmake/picturegen/picturegenTargets.cmake", "cmake/picturegen/picturegenTargets-build.cmake")
PYTHON_PACKAGE = "lib/python3/dist-packages/picturegen"
PYTHON_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python", "picturegen")


def expected_files():
    files = {"share/doc/picturegen/README.md", "share/doc/picturegen/copyright", "share/doc/picturegen/changelog.gz"}
    if WINDOW:
        files.add("lib/picturegen/picturegen_window.so")
    for program in PROGRAMS:
        files |= {f"bin/{program}", f"share/man/man6/{program}.6.gz", f"share/applications/{program}.desktop"}
        files |= {f"share/icons/hicolor/{size}x{size}/apps/{program}.png" for size in ICON_SIZES}
    if LIBRARY:
        files |= {"include/picturegen/picturegen.h"} | {f"{LIBRARY}/{name}" for name in LIBRARY_FILES}
    if PYTHON:
        files |= {f"{PYTHON_PACKAGE}/{name}" for name in os.listdir(PYTHON_SOURCE) if not name.startswith("__pycache")}
        files.add(f"{PYTHON_PACKAGE}/_picturegen.so")
    return files


failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(arguments, **options):
    options.setdefault("capture_output", True)
    options.setdefault("text", True)
    options.setdefault("timeout", 120)
    return subprocess.run(arguments, **options)


def check_tree(prefix):
    found = {os.path.relpath(os.path.join(folder, name), prefix)
             for folder, _, names in os.walk(prefix) for name in names}
    # The extension module's name carries the interpreter's own tag.
    found = {re.sub(r"/_picturegen\.[^/]*so$", "/_picturegen.so", name) for name in found}
    # The CMake package's targets file for the build type, whichever it was.
    found = {re.sub(r"picturegenTargets-[a-z]+\.cmake$", "picturegenTargets-build.cmake", name) for name in found}
    check(found == expected_files(), f"the installed files differ: missing {sorted(expected_files() - found)}, "
                                     f"unexpected {sorted(found - expected_files())}")
    for program in PROGRAMS:
        for size in ICON_SIZES:
            path = os.path.join(prefix, f"share/icons/hicolor/{size}x{size}/apps/{program}.png")
            with open(path, "rb") as file:
                head = file.read(24)
            check(head[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", head[16:24]) == (size, size),
                  f"{path} is not a {size}x{size} PNG")
    entries = sorted(glob.glob(os.path.join(prefix, "share/applications/*.desktop")))
    if shutil.which("desktop-file-validate"):
        result = run(["desktop-file-validate", *entries])
        check(result.returncode == 0 and not result.stdout.strip(), f"desktop-file-validate: {result.stdout}")


def check_headless(prefix, folder):
    """Run from a folder of its own, by PATH, with no build tree in sight."""
    environment = dict(os.environ, PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"])
    result = run(["tilegen", "--headless", "--seed", "7", "--buttons", "2,3"], cwd=folder, env=environment)
    saved = glob.glob(os.path.join(folder, "sma*.BMP"))
    check(result.returncode == 0 and len(saved) == 1, f"installed tilegen, headless: exit code {result.returncode}, "
                                                     f"saved {saved}: {result.stderr}")
    manual = dict(environment, MANPATH=os.path.join(prefix, "share/man"), MANWIDTH="100", MANPAGER="cat",
                  PAGER="cat")
    result = run(["man", "plasmagen"], env=manual)
    check(result.returncode == 0 and "--pictures" in result.stdout.replace("\u2010", "-"),
          f"man plasmagen from the installed tree: exit code {result.returncode}: {result.stderr}")


def desktop_command(entry):
    """The Exec key's command line, unquoted as the desktop entry specification says."""
    with open(entry, encoding="utf-8") as file:
        value = re.search(r"^Exec=(.*)$", file.read(), re.MULTILINE).group(1)
    value = value.replace("\\\\", "\\")  # the string escape comes first
    arguments, current, quoted, escaped, any_text = [], "", False, False, False
    for character in value:
        if escaped:
            current, escaped = current + character, False
        elif quoted and character == "\\":
            escaped = True
        elif character == '"':
            quoted, any_text = not quoted, True
        elif character == " " and not quoted:
            if current or any_text:
                arguments.append(current)
            current, any_text = "", False
        else:
            current += character
    return arguments + ([current] if current or any_text else [])


def check_window(prefix, folder):
    """The installed plasmagen in a window, and the desktop entry's command, which keeps pictures in the
    user's Pictures folder."""
    if not WINDOW:
        print("SKIP: the window part: this build has no window")
        return
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("SKIP: the window part needs Xvfb and xdotool")
        return
    xvfb, display = start_xvfb()
    home = os.path.join(folder, "home")
    pictures = os.path.join(home, "Bilder")
    os.makedirs(os.path.join(home, ".config"))
    with open(os.path.join(home, ".config", "user-dirs.dirs"), "w", encoding="utf-8") as file:
        file.write('XDG_PICTURES_DIR="$HOME/Bilder"\n')
    environment = {key: value for key, value in os.environ.items() if key not in ("WAYLAND_DISPLAY", "XDG_CONFIG_HOME")}
    environment.update(DISPLAY=display, HOME=home, PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"])
    started = []
    try:
        window_folder = os.path.join(folder, "window")
        os.mkdir(window_folder)
        started.append(subprocess.Popen(["plasmagen", "--seed", "42", "--buttons", "2,0*100000"], cwd=window_folder,
                                        env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE))
        window = xdotool(environment, "search", "--sync", "--onlyvisible", "--name", "^plasmagen .* seed 42").split()[0]
        wait_for("saved picture in the installed window's folder",
                 lambda: "saved MEG" in xdotool(environment, "getwindowname", window), 30)
        check(len(glob.glob(os.path.join(window_folder, "MEG*.BMP"))) == 1, "the installed window saved no picture")
        started[-1].send_signal(signal.SIGTERM)
        check(started[-1].wait(timeout=30) == 0, "the installed plasmagen did not end with exit code 0")

        accepted = run(["plasmagen", "--headless", "--pictures", folder, "--buttons", "3"], env=environment)
        if "unknown option" in accepted.stderr:
            print("SKIP: the desktop entry's command needs --pictures, which this build has not got")
            return
        command = desktop_command(os.path.join(prefix, "share/applications/tilegen.desktop"))
        started.append(subprocess.Popen(command, cwd="/", env=environment, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE))
        window = xdotool(environment, "search", "--sync", "--onlyvisible", "--name", "^tilegen ").split()[0]
        xdotool(environment, "mousemove", "--window", window, "320", "240", "click", "3")
        wait_for("tile saved in the Pictures folder", lambda: glob.glob(os.path.join(pictures, "sma*.BMP")), 30)
        # The press alone: the program may end and take its window with it before a release could
        # reach it, which xdotool would report as BadWindow.
        xdotool(environment, "keydown", "--window", window, "q")
        check(started[-1].wait(timeout=30) == 0, "tilegen from the desktop entry did not end with exit code 0")
    finally:
        for process in started:
            if process.poll() is None:
                process.kill()
                process.wait()
        stop_xvfb(xvfb)


def check_without_window(prefix, folder):
    """Without its window module, as a headless install has it, a program asked for a window says so in one
    line, with the package to install, and draws nothing; headless it runs as before."""
    if not WINDOW:
        return
    os.remove(os.path.join(prefix, "lib/picturegen/picturegen_window.so"))
    environment = dict(os.environ, PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"], DISPLAY=":0")
    result = run(["plasmagen", "--seed", "1", "--buttons", "2,3"], cwd=folder, env=environment)
    lines = result.stderr.splitlines()
    check(result.returncode == 2 and len(lines) == 1 and "install the package picturegen-window" in result.stderr
          and "/lib/picturegen/picturegen_window.so is not installed" in result.stderr and "--headless" in result.stderr,
          f"plasmagen without its window module: exit code {result.returncode}: {result.stderr!r}")
    check(not glob.glob(os.path.join(folder, "*.BMP")), "plasmagen without its window module saved a picture")
    result = run(["plasmagen", "--headless", "--seed", "1", "--buttons", "2,3"], cwd=folder, env=environment)
    check(result.returncode == 0 and len(glob.glob(os.path.join(folder, "MEG*.BMP"))) == 1,
          f"plasmagen without its window module, headless: exit code {result.returncode}: {result.stderr}")


def main():
    build = os.path.abspath(sys.argv[1])
    global WINDOW
    cmake = sys.argv[2] if len(sys.argv) >= 3 else "cmake"
    WINDOW = sys.argv[3] != "0" if len(sys.argv) >= 4 else True
    global LIBRARY, PYTHON
    LIBRARY = sys.argv[4] if len(sys.argv) >= 5 and sys.argv[4] != "0" else None
    PYTHON = len(sys.argv) >= 6 and sys.argv[5] != "0"
    scratch = tempfile.mkdtemp(prefix="installed_test_")
    try:
        prefix = os.path.join(scratch, "prefix")
        result = run([cmake, "--install", build, "--prefix", prefix])
        if not check(result.returncode == 0, f"cmake --install: {result.stdout}{result.stderr}"):
            return 1
        check_tree(prefix)
        elsewhere = os.path.join(scratch, "elsewhere")
        os.mkdir(elsewhere)
        check_headless(prefix, elsewhere)
        check_window(prefix, scratch)
        without = os.path.join(scratch, "without_window")
        os.mkdir(without)
        check_without_window(prefix, without)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("PASS: the installed tree, its programs from another folder and the manual")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
