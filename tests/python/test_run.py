"""picturegen.run against the command line: the same pictures, names and files, for every program."""
import threading

import numpy
import pytest

import picturegen
from bmp import bmp_pixels

# (program, keyword arguments, the same as command-line options)
RUNS = [
    ("plasmagen", dict(seed=7, count=3), ["--seed=7", "--count=3"]),
    ("scenegen", dict(seed=11, buttons="0*479,2,3"), ["--seed=11", "--buttons=0*479,2,3"]),
    ("landgen", dict(seed=5, count=2), ["--seed=5", "--count=2"]),
    ("tilegen", dict(seed=8, count=4, scale=3), ["--seed=8", "--count=4", "--scale=3"]),
    ("plasmagen", dict(seed=2, count=2, format="png", names="p-{seed}-{n:03}"),
     ["--seed=2", "--count=2", "--format=png", "--name=p-{seed}-{n:03}"]),
]


@pytest.mark.parametrize("program, arguments, options", RUNS, ids=[f"{r[0]}-{r[2]}" for r in RUNS])
def test_run_is_the_command_lines(program, arguments, options, cli, tmp_path):
    expected = cli(program, *options)
    pictures = picturegen.run(program, **arguments)
    kept = [name for name in expected if "@" not in name]
    assert sorted(picture.name for picture in pictures) == kept
    for number, picture in enumerate(pictures, 1):
        assert (picture.seed, picture.number) == (arguments["seed"], number)
        assert picture.pixels.dtype == numpy.uint8 and picture.pixels.flags["C_CONTIGUOUS"]
        if picture.name.endswith(".BMP"):
            assert numpy.array_equal(picture.pixels, bmp_pixels(expected[picture.name]))
        if arguments.get("scale", 1) > 1:
            height, width, _ = picture.pixels.shape
            assert picture.fine.shape == (height * arguments["scale"], width * arguments["scale"], 3)
        else:
            assert picture.fine is None and picture.fine_name is None
    saved = tmp_path / "saved"
    saved.mkdir()
    for picture in pictures:
        picture.save(saved)
    assert {path.name: path.read_bytes() for path in saved.iterdir()} == expected


def test_png_pixels_are_the_bmps(tmp_path):
    bmp = picturegen.run("scenegen", seed=3, count=2)
    png = picturegen.run("scenegen", seed=3, count=2, format="png")
    assert [p.name[:-4] for p in bmp] == [p.name[:-4] for p in png]
    for one, other in zip(bmp, png):
        assert numpy.array_equal(one.pixels, other.pixels)


def test_save_never_replaces_a_file(tmp_path):
    picture, = picturegen.run("tilegen", seed=1, count=1)
    (tmp_path / picture.name).write_bytes(b"mine")
    with pytest.raises(FileExistsError):
        picture.save(tmp_path)
    assert (tmp_path / picture.name).read_bytes() == b"mine"


# Each value as the command line would see it, and the command line's own line for it.
BAD = [
    (dict(seed=-1), "--seed takes a whole number from 0 to 4294967295, not '-1'"),
    (dict(seed="x"), "not 'x'"),
    (dict(count=0), "--count"),
    (dict(scale=17), "--scale takes a whole number from 1 to 16, not '17'"),
    (dict(buttons="(2"), "--buttons"),
    (dict(format="gif"), "--format takes bmp, png, pam, ppm or tar, not 'gif'"),
    (dict(names="{nope}"), "--name"),
]


@pytest.mark.parametrize("arguments, line", BAD, ids=[str(b[0]) for b in BAD])
def test_bad_values_raise_the_command_lines_line(arguments, line):
    with pytest.raises(ValueError, match=line.replace("(", r"\(").replace("{", r"\{")):
        picturegen.run("plasmagen", **arguments)


def test_unknown_program():
    with pytest.raises(ValueError, match="no program called 'paintgen'|no program called paintgen"):
        picturegen.run("paintgen", seed=1, count=1)
    assert picturegen.programs() == ["landgen", "scenegen", "plasmagen", "tilegen"]


def test_runs_on_threads_at_once_are_each_exact():
    """The GIL is let go during a run, so threads run together; each gets its own run's pictures."""
    wanted = [("plasmagen", 1), ("scenegen", 2), ("landgen", 3), ("tilegen", 4)] * 2
    alone = {key: picturegen.run(key[0], seed=key[1], count=2) for key in set(wanted)}
    results = [None] * len(wanted)

    def work(index):
        program, seed = wanted[index]
        results[index] = picturegen.run(program, seed=seed, count=2)

    threads = [threading.Thread(target=work, args=(index,)) for index in range(len(wanted))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for key, pictures in zip(wanted, results):
        assert [p.name for p in pictures] == [p.name for p in alone[key]]
        assert all(numpy.array_equal(p.pixels, q.pixels) for p, q in zip(pictures, alone[key]))
