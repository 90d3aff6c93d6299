"""picturegen.Dataset in PyTorch's DataLoader, on four worker processes, against the command line's files."""
import numpy
import pytest

import picturegen
from bmp import bmp_pixels

torch = pytest.importorskip("torch")


class Indexed(torch.utils.data.Dataset):
    """Each sample with its index, so that a shuffled loader's samples can be told apart."""

    def __init__(self, dataset):
        self.dataset = dataset

    def __len__(self):
        return len(self.dataset)

    def __getitem__(self, index):
        return index, self.dataset[index]


def test_every_sample_through_a_loader_is_the_command_lines(cli):
    seeds = range(40, 52)
    dataset = picturegen.Dataset("scenegen", seeds=seeds, count=3)
    assert len(dataset) == 36
    expected = {}
    for seed in seeds:
        files = cli("scenegen", f"--seed={seed}", "--count=3", "--name=" + picturegen._dataset.DEFAULT_NAMES)
        for number in range(1, 4):
            expected[seed, number] = bmp_pixels(files[f"scenegen-{seed}-{number:05}.BMP"])
    loader = torch.utils.data.DataLoader(Indexed(dataset), batch_size=5, num_workers=4, shuffle=True,
                                         generator=torch.Generator().manual_seed(3))
    seen = set()
    for indices, samples in loader:
        assert samples.dtype == torch.uint8 and samples.shape[1:] == (480, 640, 3)
        for index, sample in zip(indices.tolist(), samples):
            assert numpy.array_equal(sample.numpy(), expected[dataset.key(index)])
            seen.add(index)
    assert seen == set(range(len(dataset)))


def test_picture_i_is_a_fixed_pair_whatever_the_order():
    dataset = picturegen.Dataset("tilegen", seeds=[9, 3, 1000000], count=2, scale=2)
    assert [dataset.key(i) for i in range(6)] == [(9, 1), (9, 2), (3, 1), (3, 2), (1000000, 1), (1000000, 2)]
    forwards = [dataset[i] for i in range(6)]
    backwards = [picturegen.Dataset("tilegen", seeds=[9, 3, 1000000], count=2, scale=2)[i] for i in reversed(range(6))]
    assert all(numpy.array_equal(a, b) for a, b in zip(forwards, reversed(backwards)))
    assert forwards[0].shape == (128, 128, 3)
    assert numpy.array_equal(dataset[-1], forwards[5])
    with pytest.raises(IndexError):
        dataset[6]


def test_a_seed_read_in_order_is_run_once(monkeypatch):
    runs = []
    real = picturegen._picturegen.run
    monkeypatch.setattr(picturegen._picturegen, "run", lambda *arguments: runs.append(arguments) or real(*arguments))
    dataset = picturegen.Dataset("plasmagen", seeds=range(2), count=4, cached_runs=1)
    for index in range(len(dataset)):
        dataset[index]
    assert [arguments[1] for arguments in runs] == [dataset._arguments(0), dataset._arguments(1)]


def test_transform_takes_the_sample():
    dataset = picturegen.Dataset("tilegen", seeds=[5], transform=lambda pixels: pixels.sum(dtype=numpy.int64))
    assert dataset[0] == picturegen.Dataset("tilegen", seeds=[5])[0].sum(dtype=numpy.int64)


@pytest.mark.parametrize("arguments, line", [
    (dict(program="paintgen"), "no program called 'paintgen'"),
    (dict(program="tilegen", count=0), "count takes a whole number of 1 or more"),
    (dict(program="tilegen", scale=0), "--scale takes a whole number from 1 to 16, not '0'"),
    (dict(program="tilegen", names="{seed"), "--name"),
])
def test_bad_values_are_refused_at_once(arguments, line):
    with pytest.raises(ValueError, match=line.replace("{", r"\{")):
        picturegen.Dataset(**arguments)
