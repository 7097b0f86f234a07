"""Long files decoded by several decoder processes side by side, through the real engine."""

import os
import signal
import time
import unittest

from tests.engine import support

SENTENCES = [
    "The train to the coast leaves at nine, so we should be at the station early.",
    "Could you send me the numbers from last quarter when you have a moment?",
    "The garden needs water every evening during the summer months.",
    "Please remember to lock the back door when you leave the office tonight.",
    "She played the piano at the concert and everybody stood up at the end.",
    "The museum has a fine collection of maps from the last three centuries.",
    "The children found a small turtle near the pond behind the house.",
    "The new bridge over the river will open to traffic in the spring.",
]
WORKER_MODULE = b"voxloom_engine.decode_worker"
# How long a step of a job may take on a busy two-core machine (each wait ends as soon as
# its condition holds): starting the decoders, a job's end, the decoders' end; and how long
# a job below the engine's priority may stand still on an overloaded one.
BUSY_MACHINE_S = 300


def decoder_processes(parent_pid=None):
    """Pids of the live decoder processes (of one engine when parent_pid is given)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                if WORKER_MODULE not in f.read():
                    continue
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        state, parent = fields[0], int(fields[1])
        if state != "Z" and (parent_pid is None or parent == parent_pid):
            found.append(int(entry))
    return found


def signal_each(pids, number):
    for pid in pids:
        try:
            os.kill(pid, number)
        except ProcessLookupError:
            pass


def alive(pids):
    return [pid for pid in pids if pid in decoder_processes()]


def cpu_ticks(path):
    """The CPU time (user and system, in clock ticks) a /proc stat file gives, 0 when gone."""
    try:
        with open(path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0
    return int(fields[11]) + int(fields[12])


def below_work(engine_pid, below):
    """What the engine's work below its priority has done so far: the CPU time of its
    threads at niceness `below` and of its child processes there (the job's ffmpeg and
    decoders)."""
    threads = support.thread_niceness(engine_pid)
    ticks = sum(cpu_ticks("/proc/%d/task/%d/stat" % (engine_pid, tid)) for tid, nice in threads.items() if nice == below)
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == engine_pid and int(fields[16]) == below:
                ticks += int(fields[11]) + int(fields[12])
    return ticks


def wait_while_it_works(condition, work, still_s=BUSY_MACHINE_S):
    """True as soon as condition() holds; False once work() has stayed the same for still_s.
    Work below everything else on the machine gets only what the rest leaves it: on an
    overloaded machine it moves on slowly, but it moves, and only work that stopped moving
    is a fault. A job that hangs while it still burns CPU is named by the test's limit."""
    last, since = None, None
    while True:
        if condition():
            return True
        now, done = time.monotonic(), work()
        if done != last:
            last, since = done, now
        elif now - since > still_s:
            return bool(condition())
        time.sleep(0.2)


class ParallelDecodingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # 24 sentences with 1 s pauses: about 85 s, long enough for several decoders
        cls.clip = support.speech_clip("long-parallel", SENTENCES * 3, voice="rms", pause_s=1.0)

    def setUp(self):
        support.import_engine_modules()
        from voxloom_engine.parallel import usable_cores
        if usable_cores() < 2:
            self.skipTest("one core: long files keep one decoder")
        self.workers = min(3, usable_cores())

    def engine(self, **env):
        engine = support.EngineProcess(env=env)
        self.addCleanup(engine.stop)
        return engine

    def transcribe(self, engine):
        task = engine.request("transcribe", file_path=str(self.clip), language="en", model="")["task_id"]
        return engine.poll_until_done(task, timeout=BUSY_MACHINE_S)

    def test_text_and_segments_equal_one_decoders(self):
        one = self.transcribe(self.engine(VOXLOOM_DECODE_WORKERS="1"))[-1]
        several_engine = self.engine(VOXLOOM_DECODE_WORKERS=str(self.workers))
        replies = self.transcribe(several_engine)
        several = replies[-1]
        self.assertIn("%d decoders" % self.workers, several_engine.stderr_text())
        self.assertNotIn("error", several)
        self.assertTrue(one["text"])
        self.assertEqual(several["text"], one["text"])
        # the same segments; their times agree to a frame or two
        self.assertEqual([s["text"] for s in several["final"]["segments"]],
                         [s["text"] for s in one["final"]["segments"]])
        for mine, theirs in zip(several["final"]["segments"], one["final"]["segments"]):
            self.assertAlmostEqual(mine["start"], theirs["start"], delta=0.05)
            self.assertAlmostEqual(mine["end"], theirs["end"], delta=0.05)
            # the words on the whole file's time line too
            self.assertEqual([w["text"] for w in mine["words"]], [w["text"] for w in theirs["words"]])
            self.assertEqual((mine["words"][0]["start"], mine["words"][-1]["end"]), (mine["start"], mine["end"]))
        # streamed in time order, adding up to the final text; progress never falls
        chunks = [c for r in replies for c in r["chunks"]]
        self.assertEqual("".join(c["text"] for c in chunks), several["text"])
        starts = [c["start"] for c in chunks]
        self.assertEqual(starts, sorted(starts))
        progress = [r["progress"] for r in replies]
        self.assertEqual(progress, sorted(progress))
        self.assertEqual(progress[-1], 100)

    def test_a_file_job_runs_below_the_engine_while_its_server_and_a_dictation_keep_its_priority(self):
        own, below = support.batch_niceness()
        engine = self.engine(VOXLOOM_DECODE_WORKERS=str(self.workers), VOXLOOM_BATCH_PRIORITY_STEPS=str(support.BATCH_STEPS),
                             VOXLOOM_MIC_WAV=str(self.clip))
        mic = engine.request("start_mic_stream")["task_id"]
        before_the_job = support.thread_niceness(engine.proc.pid)   # the server's threads and the dictation's
        self.assertEqual(set(before_the_job.values()), {own})
        task = engine.request("transcribe", file_path=str(self.clip), language="en", model="")["task_id"]
        polls = []

        def job_work():
            return below_work(engine.proc.pid, below), polls[-1].get("progress") if polls else None

        # The job's thread lowers itself first, at the engine's priority: the job runs below
        # from its start, however little of the machine that leaves it.
        self.assertTrue(wait_while_it_works(lambda: below in support.thread_niceness(engine.proc.pid).values(), job_work),
                        engine.stderr_text())

        # It starts its decoders below ordinary work: on an overloaded machine, in its own
        # time, which is waited for as long as it moves on.
        def decoding():
            polls.append(engine.request("poll", task_id=task))
            return polls[-1]["done"] or len(decoder_processes(engine.proc.pid)) == self.workers
        self.assertTrue(wait_while_it_works(decoding, job_work), engine.stderr_text())
        engine_threads = support.thread_niceness(engine.proc.pid)
        decoders = {pid: support.thread_niceness(pid) for pid in decoder_processes(engine.proc.pid)}
        self.assertFalse(polls[-1]["done"], polls[-1])
        self.assertIs(engine.request("poll_mic", task_id=mic)["done"], False)

        # Every thread of every decoder runs below; in the engine only the job's threads do.
        self.assertEqual(len(decoders), self.workers)
        for pid, threads in decoders.items():
            self.assertEqual(set(threads.values()), {below}, "decoder %d" % pid)
        self.assertIn(below, engine_threads.values())
        self.assertEqual(set(engine_threads.values()), {own, below})
        self.assertEqual({tid: engine_threads[tid] for tid in before_the_job if tid in engine_threads},
                         {tid: own for tid in before_the_job if tid in engine_threads})
        self.assertEqual(engine_threads[engine.proc.pid], own)

        def job_done():
            polls.append(engine.request("poll", task_id=task))
            return polls[-1]["done"]
        self.assertTrue(wait_while_it_works(job_done, job_work), engine.stderr_text())
        self.assertNotIn("error", polls[-1])
        # The job's threads are gone with it; nothing it left behind runs below.
        self.assertTrue(wait_while_it_works(lambda: set(support.thread_niceness(engine.proc.pid).values()) == {own},
                                            job_work), support.thread_niceness(engine.proc.pid))
        self.assertIs(engine.request("stop_mic_stream", task_id=mic)["success"], True)

    def test_no_decoder_outlives_its_job(self):
        def kill_a_worker(engine, workers):
            os.kill(workers[0], signal.SIGKILL)

        def quit_engine(engine, workers):
            engine.proc.terminate()

        def kill_engine(engine, workers):
            engine.proc.kill()

        for name, end in [("a worker killed", kill_a_worker), ("the engine told to quit", quit_engine),
                          ("the engine killed", kill_engine)]:
            with self.subTest(name):
                engine = self.engine(VOXLOOM_DECODE_WORKERS=str(self.workers))
                task = engine.request("transcribe", file_path=str(self.clip), language="en", model="")["task_id"]
                # wait until the workers decode (progress shows decoded audio); a job that
                # ends first ends the wait
                polls = []

                def decoding():
                    polls.append(engine.request("poll", task_id=task))
                    return polls[-1]["done"] or (len(decoder_processes(engine.proc.pid)) == self.workers
                                                 and polls[-1]["progress"] > 0)
                self.assertTrue(support.wait_until(decoding, timeout=BUSY_MACHINE_S), engine.stderr_text())
                self.assertFalse(polls[-1]["done"], polls[-1])
                # The decoders are held still, so that the end comes while every one of them
                # still has its piece: all of them still there and the job not done once held.
                workers = decoder_processes(engine.proc.pid)
                for pid in workers:
                    os.kill(pid, signal.SIGSTOP)
                self.addCleanup(signal_each, workers, signal.SIGCONT)
                self.assertEqual(alive(workers), workers, "a decoder ended before it was held")
                self.assertFalse(engine.request("poll", task_id=task)["done"])
                end(engine, workers)
                # What is left of them goes on, to see its end (a stopped process takes no
                # SIGTERM until it runs again).
                signal_each(workers, signal.SIGCONT)
                if end is kill_a_worker:
                    reply = engine.poll_until_done(task, timeout=BUSY_MACHINE_S)[-1]
                    self.assertEqual(reply["error_code"], "engine_error")
                    self.assertIn("decoding worker stopped unexpectedly", reply["error"])
                    self.assertIn("killed by signal 9", reply["error"])
                    self.assertIs(engine.request("ping")["success"], True)
                self.assertTrue(support.wait_until(lambda: not alive(workers), timeout=BUSY_MACHINE_S),
                                "decoders left: %s" % alive(workers))


if __name__ == "__main__":
    unittest.main()
