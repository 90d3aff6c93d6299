#!/usr/bin/env python3
"""The program table is the one list of the programs, and everything else agrees with it: the names the build
reads from its rows are the programs the compiled table knows, in its order; each listed program's folder
holds what docs/adding-a-program.md asks of it (its library, its program.h, a desktop entry that starts it,
its icons at every size, the runs the scripts make of it); no folder holds a program's files without a row;
and the Debian descriptions name no program by hand (debian/rules fills them in from the table).

usage: program_list_test.py MANUAL_TOOL   (the build's picturegen_manual, which prints the compiled table's names)
"""
import os
import re
import struct
import subprocess
import sys

from program_list import TOP, program_names

ICON_SIZES = (48, 64, 128, 256)
# What the project's scripts read of every program's scripted_runs.txt.
SCRIPTED_RUNS = ("one picture", "ending at once", "many pictures", "gallery")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def compiled_names(manual_tool):
    """The names the compiled table holds, from the manual tool's usage line, "usage: ... a|b|c FILE DATE"."""
    usage = subprocess.run([manual_tool], capture_output=True, text=True).stderr
    match = re.match(r"usage: picturegen_manual (\S+) FILE", usage)
    return tuple(match.group(1).split("|")) if match else ()


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_folder(program):
    folder = os.path.join(TOP, program)
    cmake = os.path.join(folder, "CMakeLists.txt")
    if check(os.path.isfile(cmake), f"{program}/ has no CMakeLists.txt"):
        check(re.search(rf"add_library\({program}_core\b", read(cmake)), f"{program}/CMakeLists.txt makes no {program}_core")
    header = os.path.join(folder, "program.h")
    if check(os.path.isfile(header), f"{program}/ has no program.h, which its row's names come from"):
        check(f'#include "{program}/' in read(header), f"{program}/program.h includes nothing of {program}/")

    desktop = os.path.join(folder, f"{program}.desktop")
    if check(os.path.isfile(desktop), f"{program}/ has no {program}.desktop"):
        entry = dict(line.split("=", 1) for line in read(desktop).splitlines() if "=" in line)
        for key in ("Name", "Icon", "TryExec"):
            check(entry.get(key) == program, f"{program}.desktop: {key} is {entry.get(key)!r}, not {program!r}")
        check(f"exec {program} " in entry.get("Exec", ""), f"{program}.desktop does not start {program}")

    for size in ICON_SIZES:
        icon = os.path.join(folder, "icons", f"{size}.png")
        check(os.path.isfile(icon) and png_size(icon) == (size, size),
              f"{program}/icons/{size}.png is not a {size}x{size} PNG")

    runs = os.path.join(folder, "scripted_runs.txt")
    if check(os.path.isfile(runs), f"{program}/ has no scripted_runs.txt"):
        keys = {line.split(":", 1)[0] for line in read(runs).splitlines() if line and not line.startswith("#")}
        for key in SCRIPTED_RUNS:
            check(key in keys, f"{program}/scripted_runs.txt has no '{key}:' line")


def main():
    names = program_names()
    check(len(set(names)) == len(names), f"a program is listed twice: {names}")
    compiled = compiled_names(sys.argv[1])
    check(compiled == names, f"the build reads {names} from the table, the compiled table has {compiled}")
    for program in names:
        check_folder(program)

    # A program's files without a row: a folder with a program.h or a desktop entry that the table leaves out.
    for entry in sorted(os.listdir(TOP)):
        folder = os.path.join(TOP, entry)
        if entry in names or entry.startswith(".") or not os.path.isdir(folder):
            continue
        for name in ("program.h", f"{entry}.desktop"):
            check(not os.path.exists(os.path.join(folder, name)), f"{entry}/{name}: {entry} has no row in the table")

    control = read(os.path.join(TOP, "debian", "control"))
    for program in names:
        check(not re.search(rf"\b{program}\b", control), f"debian/control names {program} by hand")
    check("${picturegen:Programs}" in control, "debian/control's descriptions do not take the table's names")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print(f"{len(names)} programs, as the table lists them: {', '.join(names)}; every place agrees")


if __name__ == "__main__":
    main()
