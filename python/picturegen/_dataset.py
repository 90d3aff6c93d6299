"""An indexable data set of pictures: picture i is always the same (seed, number) pair, so any reader, in any
order, in any process or on any machine, gets the same sample for the same index."""
import collections
import operator
import os
import threading

from . import _picturegen
from ._pictures import Picture, _arguments, _run

# A data set's pictures are named after their seed and number, so that the files of all its seeds can share one
# folder without a clash, wherever each seed was run.
DEFAULT_NAMES = "{program}-{seed}-{n:05}"


class Dataset:
    """The pictures of program for each seed of seeds, count of them a seed: len(ds) == len(seeds) * count.

    Picture i is picture number i % count + 1 of the run with seed seeds[i // count] (see key). ds[i] is its
    pixels, or the fine picture with a scale above 1 (a NumPy uint8 array, height x width x 3), passed through
    transform when one is given; picture(i) is the whole Picture. A PyTorch DataLoader takes it as a map-style
    data set. A seed's run makes all its count pictures at once; the runs of the last cached_runs seeds are
    kept, so that reading a seed's pictures in order makes each picture once.
    """

    def __init__(self, program, seeds=range(1000), count=1, scale=1, transform=None, format="bmp",
                 names=DEFAULT_NAMES, cached_runs=2):
        if program not in _picturegen.programs():
            raise ValueError(f"no program called {program!r}")
        if isinstance(count, bool) or not isinstance(count, int) or count < 1:
            raise ValueError(f"count takes a whole number of 1 or more, not {count!r}")
        if isinstance(cached_runs, bool) or not isinstance(cached_runs, int) or cached_runs < 1:
            raise ValueError(f"cached_runs takes a whole number of 1 or more, not {cached_runs!r}")
        self.program = program
        self.seeds = seeds
        self.count = count
        self.scale = scale
        self.transform = transform
        self.format = format
        self.names = names
        self.cached_runs = cached_runs
        # The option table's checks of every value, before any reader is started on a bad one.
        _picturegen.check(self._arguments(0))
        self._cache = collections.OrderedDict()
        self._lock = threading.Lock()

    def _arguments(self, seed):
        return _arguments(seed, None, self.count, self.scale, self.format, self.names)

    def __len__(self):
        return len(self.seeds) * self.count

    def key(self, index):
        """The (seed, number) pair of picture index."""
        index = operator.index(index)
        if index < 0:
            index += len(self)
        if not 0 <= index < len(self):
            raise IndexError(f"picture {index} of a data set of {len(self)}")
        return self.seeds[index // self.count], index % self.count + 1

    def run_of(self, seed, file_bytes=False):
        """The pictures of seed's run, in order; with file_bytes they can be saved."""
        arguments = self._arguments(seed)
        if not file_bytes:
            with self._lock:
                if seed in self._cache:
                    self._cache.move_to_end(seed)
                    return self._cache[seed]
        outcome = _run(self.program, arguments, file_bytes)
        pictures = [Picture(item) for item in outcome["pictures"]]
        if len(pictures) != self.count:
            raise RuntimeError(f"{self.program} --seed {seed} kept {len(pictures)} pictures, not {self.count}")
        if not file_bytes:
            with self._lock:
                self._cache[seed] = pictures
                while len(self._cache) > self.cached_runs:
                    self._cache.popitem(last=False)
        return pictures

    def picture(self, index):
        """Picture index, a Picture."""
        seed, number = self.key(index)
        return self.run_of(seed)[number - 1]

    def __getitem__(self, index):
        picture = self.picture(index)
        sample = picture.fine if self.scale > 1 else picture.pixels
        return self.transform(sample) if self.transform is not None else sample

    def shard(self, index, shards):
        """Shard index of shards: a data set of a contiguous block of the seeds, the blocks together the whole
        set, for one worker or machine each."""
        if not 0 <= index < shards:
            raise IndexError(f"shard {index} of {shards}")
        size = len(self.seeds)
        start, stop = size * index // shards, size * (index + 1) // shards
        return Dataset(self.program, self.seeds[start:stop], self.count, self.scale, self.transform, self.format,
                       self.names, self.cached_runs)

    def save(self, folder):
        """Writes the files of every picture into folder, as the command line writes each seed's run into it
        (--pictures): each named once whole, never replacing a file, a taken name sending it to a suffix.
        Holds no picture in memory meanwhile. Returns the paths written."""
        os.makedirs(folder, exist_ok=True)
        written = []
        for seed in self.seeds:
            outcome = _run(self.program, self._arguments(seed) + [f"--pictures={folder}"], False, False)
            for item in outcome["pictures"]:
                written += [os.path.join(folder, name) for name in (item["name"], item["fine_name"]) if name]
        return written

    # Each reader process starts with a cache of its own; the lock does not travel.
    def __getstate__(self):
        state = self.__dict__.copy()
        del state["_cache"], state["_lock"]
        return state

    def __setstate__(self, state):
        self.__dict__.update(state)
        self._cache = collections.OrderedDict()
        self._lock = threading.Lock()
