"""Translation, correction and explanation jobs: blocks sent to the cloud, results polled by id.

A job cuts its text into blocks (text_blocks) and sends them, a few at a time, to the cloud
service. A block that fails after its retries keeps its source text in place and is
counted; a job whose blocks all fail, or whose service refuses the key or the settings,
ends with an error. A correction that changes the line count or rewrites too much keeps the
original block (the service was asked to fix mis-hearings only). An answer cut off by the
service's output limit (finish_reason "length") is reported as truncated.

Task ids count up from a random base, so an id from before a restart is unknown here.
"""

import collections
import difflib
import re
import secrets
import threading
import time
from concurrent.futures import ThreadPoolExecutor

from voxloom_engine import cloud_client, text_blocks
from voxloom_engine.protocol import log

TASK_NOT_FOUND = "Task not found"
KEEP_FINISHED_TASKS = 32
PARALLEL_REQUESTS = 4
# Attempts of one block: for a failing service, and for a rate-limited one.
RETRY_DELAYS_S = (0.5, 1.5)
RATE_LIMIT_DELAYS_S = (2.0, 5.0, 10.0)
MAX_RETRY_AFTER_S = 30.0
# A corrected block less similar than this to its source was rewritten, not corrected.
RESTORE_MIN_SIMILARITY = 0.6
EXPLAIN_MAX_CHARS = 8000

TRANSLATE, RESTORE, EXPLAIN = "translate", "restore", "explain"


class Task:
    def __init__(self, task_id, kind, blocks, rest, system):
        self.id = task_id
        self.kind = kind
        self.blocks = blocks
        self.rest = rest                  # text after the last block (only when there is none)
        self.system = system
        self.outputs = [None] * len(blocks)
        self.failed = {}                  # block index -> reason
        self.truncated = set()
        self.kept = set()                 # corrections refused as rewrites
        self.fatal = ""
        self.finished = 0
        self.done = not blocks
        self.started = time.monotonic()
        self.elapsed_s = 0.0
        self.cloud_s = 0.0
        self.lock = threading.Lock()

    # ------------------------------------------------------------ results

    def _ready_prefix(self):
        chunks = []
        for output in self.outputs:
            if output is None:
                break
            chunks.append(output)
        return chunks

    def _final_text(self):
        return "".join(self.outputs) + self.rest

    def reply(self):
        with self.lock:
            total = len(self.blocks)
            reply = {
                "success": True,
                "task_id": self.id,
                "done": self.done,
                "progress": 100 if self.done else (self.finished * 100 // total if total else 0),
                "block_done": self.finished,
                "block_total": total,
                "failed_blocks": len(self.failed),
            }
            if not self.done:
                # Corrections and explanations are shown whole, at the end.
                reply["chunks"] = self._ready_prefix() if self.kind == TRANSLATE else []
                return reply
            reply["elapsed_ms"] = int(self.elapsed_s * 1000)
            reply["cloud_ms"] = int(self.cloud_s * 1000)
            if self.fatal or (self.failed and len(self.failed) == total):
                reply["error"] = self.fatal or next(iter(self.failed.values()))
                reply["chunks"] = []
                return reply
            text = self._final_text()
            reply["chunks"] = [text] if self.kind != TRANSLATE else list(self.outputs)
            if self.rest and self.kind == TRANSLATE:
                reply["chunks"].append(self.rest)
            reply["final"] = {"text": text}
            if self.failed:
                numbers = sorted(i + 1 for i in self.failed)
                reply["failed_block_numbers"] = numbers
                reply["partial_error"] = "%d of %d blocks failed and keep their original text (block %s): %s" % (
                    len(numbers), total, ", ".join(map(str, numbers)), self.failed[numbers[0] - 1])
            if self.kept:
                reply["kept_blocks"] = len(self.kept)
            if self.truncated:
                numbers = sorted(i + 1 for i in self.truncated)
                reply["tail_truncated"] = True
                reply["warning"] = "the cloud service cut its answer short in block %s of %d" % (
                    ", ".join(map(str, numbers)), total)
            return reply


class TaskStore:
    def __init__(self):
        self._tasks = collections.OrderedDict()
        self._lock = threading.Lock()
        self._next_id = secrets.randbelow(1 << 40) + (1 << 20)
        self._pool = ThreadPoolExecutor(max_workers=PARALLEL_REQUESTS, thread_name_prefix="cloud")

    def close(self):
        """Stops every job: blocks not yet sent are dropped, and the requests under way are
        not waited for (the process is about to end)."""
        with self._lock:
            tasks = list(self._tasks.values())
        for task in tasks:
            with task.lock:
                task.fatal = task.fatal or "The translation server is stopping."
        self._pool.shutdown(wait=False, cancel_futures=True)

    def running(self):
        with self._lock:
            return sum(1 for task in self._tasks.values() if not task.done)

    def get(self, task_id):
        with self._lock:
            return self._tasks.get(task_id)

    def _add(self, kind, blocks, rest, system):
        with self._lock:
            task_id = self._next_id
            self._next_id += 1
            task = Task(task_id, kind, blocks, rest, system)
            self._tasks[task_id] = task
            finished = [key for key, old in self._tasks.items() if old.done]
            for key in finished[:max(0, len(finished) - KEEP_FINISHED_TASKS)]:
                del self._tasks[key]
        return task

    def start(self, kind, text, system, client):
        if kind == EXPLAIN:
            body = text.strip()[:EXPLAIN_MAX_CHARS]
            blocks = [text_blocks.Block(0, [text_blocks.Segment("", body, "")])] if body else []
            rest = "" if body else text
        else:
            blocks, rest = text_blocks.blocks_of(text)
        task = self._add(kind, blocks, rest, system)
        log("task %d %s: %d blocks, %d characters" % (task.id, kind, len(blocks), len(text)))
        for block in blocks:
            self._pool.submit(self._run_block, task, block, client)
        return task

    # ------------------------------------------------------------ one block

    def _run_block(self, task, block, client):
        output, failure, truncated, kept = block.source_text(), "", False, False
        try:
            if task.fatal:
                failure = task.fatal
            else:
                output, truncated, kept = self._answer(task, block, client)
        except cloud_client.CloudError as exc:
            failure = str(exc)
            if exc.kind == cloud_client.FATAL:
                with task.lock:
                    task.fatal = task.fatal or failure
        except Exception as exc:  # one block's fault must not leave the task unfinished
            failure = "internal error: %s" % exc.__class__.__name__
        if failure:
            log("task %d block %d failed: %s" % (task.id, block.index + 1, failure))
        with task.lock:
            task.outputs[block.index] = output
            if failure:
                task.failed[block.index] = failure
            if truncated:
                task.truncated.add(block.index)
            if kept:
                task.kept.add(block.index)
            task.finished += 1
            last = task.finished == len(task.blocks)
            if last:
                task.done = True
                task.elapsed_s = time.monotonic() - task.started
        if last:
            log("task %d done in %.2f s: %d blocks, %d failed, %d truncated" % (
                task.id, task.elapsed_s, len(task.blocks), len(task.failed), len(task.truncated)))

    def _ask(self, task, block, client):
        """The service's answer to one block, with retries for passing failures."""
        attempt = 0
        rate_limited = 0
        while True:
            began = time.monotonic()
            try:
                return client.chat(task.system, block.request_text())
            except cloud_client.CloudError as exc:
                if exc.kind == cloud_client.LIMIT and rate_limited < len(RATE_LIMIT_DELAYS_S):
                    delay = exc.retry_after_s if exc.retry_after_s is not None else RATE_LIMIT_DELAYS_S[rate_limited]
                    rate_limited += 1
                elif exc.kind == cloud_client.RETRY and attempt < len(RETRY_DELAYS_S):
                    delay = RETRY_DELAYS_S[attempt]
                    attempt += 1
                else:
                    raise
                if task.fatal:
                    raise
                time.sleep(min(delay, MAX_RETRY_AFTER_S))
            finally:
                with task.lock:
                    task.cloud_s += time.monotonic() - began

    def _answer(self, task, block, client):
        """(output text, truncated, kept as the source)."""
        answer = self._ask(task, block, client)
        if not answer.text.strip():
            # Nothing came back (a filter, or a model that stopped at once): the block fails
            # and keeps its text rather than vanishing from the result.
            raise cloud_client.CloudError("The cloud service gave an empty answer (finish_reason %s)."
                                          % (answer.finish_reason or "none"), cloud_client.REFUSED)
        if task.kind == EXPLAIN:
            return answer.text.strip(), answer.truncated, False
        lines = text_blocks.answer_lines(answer.text)
        count = len(block.segments)
        if task.kind == RESTORE:
            if answer.truncated or len(lines) != count or not _close_enough(block.request_text(), "\n".join(lines)):
                return block.source_text(), False, True
            return block.with_bodies(lines), False, False
        if len(lines) == count:
            return block.with_bodies(lines), answer.truncated, False
        # Another line count: the answer whole, between the block's first stamp and last tail.
        first, last = block.segments[0], block.segments[-1]
        joined = " ".join(lines) if count == 1 else "\n".join(lines)
        return block.lead + first.prefix + joined + last.tail, answer.truncated, False


_CJK = "\u3040-\u30ff\u3400-\u9fff\uac00-\ud7af\uf900-\ufaff"
_TOKEN = re.compile("[%s]|[^\\W%s]+|[^\\w\\s]" % (_CJK, _CJK))


def _close_enough(source, corrected):
    """Whether a correction stays near its source, compared word by word (a CJK
    character counts as a word)."""
    matcher = difflib.SequenceMatcher(None, _TOKEN.findall(source), _TOKEN.findall(corrected), autojunk=False)
    return matcher.quick_ratio() >= RESTORE_MIN_SIMILARITY and matcher.ratio() >= RESTORE_MIN_SIMILARITY
