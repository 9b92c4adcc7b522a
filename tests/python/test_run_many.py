import _thread
import threading
import time

import numpy as np
import pytest

from conftest import DRR, PAR

SYMBOLS = ["aNf", "Womega", "Cf"]  # two parameters and a state's initial value
COLUMNS = ["Cf", "Wr", "NepT"]


def design(sim, members):
    rng = np.random.default_rng(7)
    base = np.array([sim.parameters["aNf"], sim.parameters["Womega"], sim.states["Cf"]])
    return base * rng.uniform(0.8, 1.2, size=(members, len(SYMBOLS)))


def test_members_are_the_same_on_any_threads_and_as_runs_one_by_one(fexmodel, sim):
    values = design(sim, 6)
    one = fexmodel.run_many(sim, SYMBOLS, values, 1, 730, COLUMNS, threads=1, reset_states=365)
    two = fexmodel.run_many(sim, SYMBOLS, values, 1, 730, COLUMNS, threads=2, reset_states=365)
    assert one.completed and two.completed
    assert one.values.shape == (6, 731, 3)
    assert one.values.tobytes() == two.values.tobytes()
    assert one.time.tobytes() == two.time.tobytes()
    for k, row in enumerate(values):
        alone = fexmodel.Simulation(PAR, DRR)
        alone.parameters["aNf"], alone.parameters["Womega"], alone.states["Cf"] = row
        r = alone.run(1, 730, COLUMNS, reset_states=365)
        assert r["time"].tobytes() == one.time.tobytes()
        for c, symbol in enumerate(COLUMNS):
            assert r[symbol].tobytes() == one.values[k, :, c].tobytes(), (k, symbol)
    assert not np.array_equal(one.values[0], one.values[1])


def test_a_failing_member_fails_alone_and_its_rows_are_not_shown_as_complete(fexmodel, sim):
    alone = fexmodel.Simulation(PAR, DRR)
    alone.parameters["aNf"] = 1e308
    with pytest.raises(fexmodel.MathError) as raised:
        alone.run(1, 50, ["Cf"])
    expected = str(raised.value)
    assert expected.startswith("Floating point overflow") and "At time" in expected

    ensemble = fexmodel.run_many(sim, ["aNf"], [[1.5], [1e308], [1.6]], 1, 50, ["Cf"], threads=2)
    assert ensemble.status == ["completed", "failed", "completed"]
    assert ensemble.messages == ["", expected, ""]
    assert not ensemble.completed
    assert np.isnan(ensemble.values[1]).all(), "it failed before its first row"
    assert not np.isnan(ensemble.values[[0, 2]]).any()


def test_the_gil_is_released_while_members_run(fexmodel, sim):
    ticks = 0
    running = threading.Event()
    finished = threading.Event()

    def count():
        nonlocal ticks
        running.set()
        while not finished.is_set():
            ticks += 1
            time.sleep(0.001)

    counter = threading.Thread(target=count)
    counter.start()
    running.wait()
    start = ticks
    started = time.perf_counter()
    fexmodel.run_many(sim, SYMBOLS, design(sim, 4), 1, 1825, COLUMNS, threads=2)
    elapsed = time.perf_counter() - started
    during = ticks - start
    finished.set()
    counter.join()
    # A held GIL would leave the counter at its count before the call.
    assert elapsed > 0.05 and during > 10, (elapsed, during)


def test_ctrl_c_cancels_the_members_and_raises_keyboard_interrupt(fexmodel, sim):
    values = design(sim, 64)
    timer = threading.Timer(0.3, _thread.interrupt_main)
    started = time.perf_counter()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        fexmodel.run_many(sim, SYMBOLS, values, 1, 3650, COLUMNS, threads=2)
    elapsed = time.perf_counter() - started
    timer.join()
    # 64 ten-year members on two threads take several seconds; the cancel ends them at once.
    assert elapsed < 2.0, elapsed
