#!/usr/bin/env python3
"""Pictures as streams and data sets, read by the tools people feed them to: a PAM stream split by netpbm's
pamsplit, PPM and PNG streams decoded by ffmpeg's image2pipe, a tar stream read by Python's tarfile (the same
bytes for the same run), a manifest made again by --verify (and a tampered file or line found out), -o FILE,
and a stream whose reader goes in the middle of it. Every picture is held to the pixels of the BMP batch.

usage: data_sets_test.py BIN_DIR
"""
import hashlib
import io
import json
import os
import shutil
import subprocess
import sys
import struct
import tarfile
import tempfile

BIN = sys.argv[1]
PLASMAGEN = os.path.join(BIN, "plasmagen")
TILEGEN = os.path.join(BIN, "tilegen")
SEED = "7"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def rgb(data):
    """A picture's pixels as rows of red, green, blue bytes, decoded by netpbm's own converters."""
    converter = {b"BM": ["bmptopnm"], b"\x89P": ["pngtopam"], b"P7": ["pamtopnm"]}.get(data[:2], ["pnmtopnm"])
    ppm = subprocess.run(converter, input=data, capture_output=True, check=True).stdout
    magic, width, height, most, pixels = ppm.split(maxsplit=4)
    assert magic == b"P6" and most == b"255", ppm[:20]
    return pixels[:int(width) * int(height) * 3]


def read(path):
    with open(path, "rb") as file:
        return file.read()


def png_text(data):
    """A PNG's tEXt chunks."""
    text, offset = {}, 8
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        if kind == b"tEXt":
            key, value = data[offset + 8:offset + 8 + length].split(b"\0", 1)
            text[key.decode()] = value.decode()
        offset += 12 + length
    return text


def run(argv, cwd, **kwargs):
    return subprocess.run(argv, cwd=cwd, capture_output=True, timeout=300, **kwargs)


def bmp_batch(program, count, folder):
    """The pixels of the BMP batch, in the order the pictures were kept (their manifest's order)."""
    manifest = os.path.join(folder, "bmp.jsonl")
    result = run([program, "--headless", "--seed", SEED, "--count", str(count), "--manifest", manifest], folder)
    check(result.returncode == 0, f"the BMP batch: exit {result.returncode} {result.stderr!r}")
    with open(manifest) as lines:
        names = [json.loads(line)["name"] for line in lines]
    return [rgb(read(os.path.join(folder, name))) for name in names]


def test_pam_stream_through_pamsplit(work, expected):
    result = run([PLASMAGEN, "--headless", "--seed", SEED, "--count", "3", "--format", "PAM", "-o", "-"], work)
    check(result.returncode == 0, f"PAM stream: exit {result.returncode}")
    check(result.stdout.startswith(b"P7\n"), "PAM stream: standard output does not start with a PAM header")
    check(b"Vesa Mode" in result.stderr, "PAM stream: the adapter line is not on standard error")
    split = os.path.join(work, "split")
    os.mkdir(split)
    subprocess.run(["pamsplit", "-", os.path.join(split, "p%d.pam")], input=result.stdout, check=True,
                   capture_output=True)
    got = [rgb(read(os.path.join(split, f"p{i}.pam"))) for i in range(len(expected))]
    check(sorted(os.listdir(split)) == [f"p{i}.pam" for i in range(len(expected))], "pamsplit: not three pictures")
    check(got == expected, "PAM stream: pamsplit's pictures differ from the BMP batch's")


def ffmpeg_frames(stream, codec, width, height):
    decoded = subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "image2pipe", "-c", codec, "-i", "-",
                              "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], input=stream, capture_output=True,
                             check=True).stdout
    size = width * height * 3
    return [decoded[i:i + size] for i in range(0, len(decoded), size)]


def test_ffmpeg_streams(work, expected):
    for form, codec in (("ppm", "ppm"), ("png", "png")):
        result = run([PLASMAGEN, "--headless", "--seed", SEED, "--count", "3", "--format", form, "--output", "-"],
                     work)
        check(result.returncode == 0, f"{form} stream: exit {result.returncode}")
        check(ffmpeg_frames(result.stdout, codec, 640, 480) == expected,
              f"{form} stream: ffmpeg's frames differ from the BMP batch's")


def test_tar_stream(work, expected):
    argv = [PLASMAGEN, "--headless", "--seed", SEED, "--count", "3", "--format", "tar", "-o", "-"]
    folder = os.path.join(work, "tar")
    os.mkdir(folder)
    first = run(argv, folder)
    check(os.listdir(folder) == [], f"tar stream: wrote files {os.listdir(folder)}")
    # The names are the run's own: files of the same names in the folder change nothing.
    with tarfile.open(fileobj=io.BytesIO(first.stdout)) as archive:
        for member in archive.getnames():
            open(os.path.join(folder, member[:-len(".png")] + ".PNG"), "w").close()
    second = run(argv, folder)
    check(first.returncode == 0 and second.returncode == 0, "tar stream: a run failed")
    check(first.stdout == second.stdout, "tar stream: two runs gave different bytes")
    with tarfile.open(fileobj=io.BytesIO(first.stdout)) as archive:
        members = archive.getmembers()
        check(len(members) == 2 * len(expected), f"tar stream: {len(members)} members")
        for member in members:
            check((member.uid, member.gid, member.mode, member.mtime, member.isfile()) == (0, 0, 0o644, 0, True),
                  f"tar stream: {member.name} is not a plain file of 0:0, 0644 and time 0")
        for index, (picture, facts) in enumerate(zip(members[0::2], members[1::2])):
            stem = picture.name[:-len(".png")]
            check(picture.name.endswith(".png") and facts.name == stem + ".json",
                  f"tar stream: members {picture.name} and {facts.name} are not NAME.png and NAME.json")
            png = archive.extractfile(picture).read()
            line = json.loads(archive.extractfile(facts).read())
            check(line["sha256"] == hashlib.sha256(png).hexdigest() and line["bytes"] == len(png),
                  f"tar stream: {facts.name} does not describe {picture.name}")
            check(line["number"] == index + 1 and line["format"] == "png" and line["seed"] == int(SEED),
                  f"tar stream: {facts.name} says {line}")
            check(rgb(png) == expected[index],
                  f"tar stream: {picture.name}'s pixels differ from the BMP batch's")


def test_png_text_chunks(work):
    folder = os.path.join(work, "png")
    os.mkdir(folder)
    result = run([TILEGEN, "--headless", "--seed", SEED, "--count", "2", "--format", "png"], folder)
    check(result.returncode == 0, f"PNG batch: exit {result.returncode}")
    numbers = set()
    for name in os.listdir(folder):
        text = png_text(read(os.path.join(folder, name)))
        check(text.get("Software", "").startswith("tilegen ") and text.get("program") == "tilegen" and
              text.get("seed") == SEED, f"{name}'s text chunks: {text}")
        numbers.add(text.get("number"))
    check(numbers == {"1", "2"}, f"the PNG files' numbers: {numbers}")


def verify(work, manifest, *more):
    return run([PLASMAGEN, "--verify", manifest, *more], work)


def test_manifest_and_verify(work):
    folder = os.path.join(work, "data")
    os.mkdir(folder)
    manifest = os.path.join(work, "data.jsonl")
    made = run([PLASMAGEN, "--headless", "--seed", SEED, "--count", "3", "--format", "png", "--manifest", manifest,
                "--pictures", folder], work)
    check(made.returncode == 0, f"manifest run: exit {made.returncode}")
    with open(manifest) as lines:
        entries = [json.loads(line) for line in lines]
    check(sorted(e["name"] for e in entries) == sorted(os.listdir(folder)), "the manifest does not list the files")
    for entry in entries:
        with open(os.path.join(folder, entry["name"]), "rb") as file:
            check(hashlib.sha256(file.read()).hexdigest() == entry["sha256"], f"{entry['name']}: wrong SHA-256")
    check(verify(work, manifest).returncode == 0, "verify of an untouched manifest fails")
    check(verify(work, manifest, "--pictures", folder).returncode == 0, "verify of untouched files fails")

    # A tampered picture, and a missing one.
    tampered, gone = entries[1]["name"], entries[2]["name"]
    with open(os.path.join(folder, tampered), "r+b") as file:
        file.seek(100)
        file.write(b"\x00\x01\x02")
    os.remove(os.path.join(folder, gone))
    result = verify(work, manifest, "--pictures", folder)
    errors = result.stderr.decode()
    check(result.returncode == 1, f"verify of a tampered folder: exit {result.returncode}")
    check(f"{tampered} (plasmagen, seed 7, picture 2): differs" in errors, f"the tampered file is not told: {errors}")
    check(f"{gone} (plasmagen, seed 7, picture 3): missing" in errors, f"the missing file is not told: {errors}")
    check(entries[0]["name"] not in errors, f"a sound file is told: {errors}")

    # A tampered line, and one that no program can make.
    entries[0]["sha256"] = "0" * 64
    entries.append(dict(entries[1], program="nosuchgen"))
    with open(manifest, "w") as lines:
        lines.writelines(json.dumps(entry) + "\n" for entry in entries)
    result = verify(work, manifest)
    errors = result.stderr.decode()
    check(result.returncode == 1, f"verify of a tampered manifest: exit {result.returncode}")
    check("picture 1): differs" in errors and "cannot be made" in errors and "2 of 4 pictures" in errors,
          f"verify of a tampered manifest says: {errors}")


def test_output_file(work, expected):
    folder = os.path.join(work, "one")
    os.mkdir(folder)
    result = run([PLASMAGEN, "--headless", "--seed", SEED, "-o", "first.ppm"], folder)
    check(result.returncode == 0, f"-o FILE: exit {result.returncode} {result.stderr!r}")
    check(os.listdir(folder) == ["first.ppm"], f"-o FILE left {os.listdir(folder)}")
    check(rgb(read(os.path.join(folder, "first.ppm"))) == expected[0],
          "-o FILE: not the first picture of the batch")
    refused = run([PLASMAGEN, "--headless", "--seed", SEED, "--count", "2", "-o", "two.ppm"], folder)
    check(refused.returncode == 2 and b"takes one picture" in refused.stderr, "-o FILE with --count 2 is not refused")


def test_closed_pipe_mid_stream(work, expected):
    """The reader takes two and a half pictures and goes: the run ends as on a request to quit, exit 141, and
    what came is the start of the whole stream, every picture before the cut whole."""
    whole = run([PLASMAGEN, "--headless", "--seed", SEED, "--count", "40", "--format", "pam", "-o", "-"], work)
    picture_bytes = len(whole.stdout) // 40
    child = subprocess.Popen([PLASMAGEN, "--headless", "--seed", SEED, "--count", "40", "--format", "pam", "-o", "-"],
                             cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    taken = child.stdout.read(picture_bytes * 5 // 2)
    child.stdout.close()
    errors = child.stderr.read().decode()
    code = child.wait(timeout=120)
    check(code == 141, f"closed pipe: exit {code}")
    check(whole.stdout.startswith(taken), "closed pipe: the stream's start differs from the whole stream's")
    check("standard output was closed" in errors and "could not save" not in errors,
          f"closed pipe: standard error says {errors!r}")


def main():
    with tempfile.TemporaryDirectory() as work:
        batch = os.path.join(work, "batch")
        os.mkdir(batch)
        expected = bmp_batch(PLASMAGEN, 3, batch)
        shutil.rmtree(batch)
        for test in (test_pam_stream_through_pamsplit, test_ffmpeg_streams, test_tar_stream, test_output_file,
                     test_closed_pipe_mid_stream):
            test(work, expected)
        test_png_text_chunks(work)
        test_manifest_and_verify(work)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
