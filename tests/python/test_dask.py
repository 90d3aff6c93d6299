"""A data set's shards on a real dask.distributed LocalCluster of worker processes, each shard saved through
the Python module into one folder: the files are exactly the runs of their seeds, with no name clash."""
import os

import pytest

import picturegen

distributed = pytest.importorskip("distributed")


def save_shard(dataset, index, shards, folder):
    return [os.path.basename(path) for path in dataset.shard(index, shards).save(folder)]


def test_shards_on_a_local_cluster_are_the_runs_of_their_seeds(tmp_path, cli):
    dataset = picturegen.Dataset("plasmagen", seeds=range(100, 120), count=2, format="png",
                                 names="plasma-{seed}-{n:04}")
    folder = str(tmp_path / "shards")
    shards = 6
    with distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        futures = [client.submit(save_shard, dataset, index, shards, folder, pure=False) for index in range(shards)]
        written = [name for names in client.gather(futures) for name in names]
    assert len(written) == len(set(written)) == 40
    expected = {}
    for seed in dataset.seeds:
        expected.update(cli("plasmagen", f"--seed={seed}", "--count=2", "--format=png", "--name=plasma-{seed}-{n:04}"))
    assert sorted(os.listdir(folder)) == sorted(expected)
    for name, data in expected.items():
        with open(os.path.join(folder, name), "rb") as file:
            assert file.read() == data, name
