"""Voxloom translation server: translation, correction ("restore") and explanation of text
through a cloud text service, served as one JSON line per loopback connection.

The desktop program and voxl start it with the engine's Python, the token in the environment:

    VOXLOOM_AUTH_TOKEN=... [VOXLOOM_CLOUD_*=...] python3 translation_server.py [--host 127.0.0.1] --port P

The cloud settings come from VOXLOOM_CLOUD_BASE / _KEY / _KEY_FILE / _MODEL / _DEVICE_ID, or,
when none of BASE, KEY and KEY_FILE is set, from config.json (voxloom_engine/cloud_config.py).
VOXLOOM_CLOUD_TIMEOUT_S sets the time one cloud request may take (90 s).

Commands (every request also carries ``auth_token``):

    ping                                 -> success, running, tasks
    translate {text, source_lang, target_lang}
                                         -> success, task_id
    restore {text, glossary, context}    -> success, task_id
    explain {text, lang}                 -> success, task_id
    poll {task_id}                       -> success, task_id, done, progress, chunks, block_done,
                                            block_total, failed_blocks; once done: final {text} or
                                            error, partial_error, failed_block_numbers,
                                            tail_truncated, warning, kept_blocks
    list_models                          -> success, models
    ping_cloud                           -> success, detail

A refused request answers success false with ``error``. Translation chunks are the finished
blocks so far, in order (each poll repeats them all); correction and explanation give their
one chunk at the end. Language codes are 1 to 5 letters a to z; "auto" only as the source.
"""

import os
import re
import sys

# The package beside this script, whichever way the script was started (runpy, tests).
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from voxloom_engine import cloud_client, cloud_config, text_prompts, text_tasks  # noqa: E402
from voxloom_engine.protocol import (  # noqa: E402
    ERROR_BAD_REQUEST, error_reply, log, ok_reply, run_server, set_log_name, to_float, to_int)

_LANG = re.compile(r"[a-z]{1,5}")
ERROR_TASK_NOT_FOUND = "task_not_found"
ERROR_CLOUD = "cloud_error"


class TranslationServer:
    def __init__(self, settings, timeout_s=cloud_client.DEFAULT_TIMEOUT_S):
        self.settings = settings
        self.client = cloud_client.CloudClient(settings, timeout_s)
        self.tasks = text_tasks.TaskStore()

    def handlers(self):
        return {
            "ping": self.ping,
            "translate": self.translate,
            "restore": self.restore,
            "explain": self.explain,
            "poll": self.poll,
            "list_models": self.list_models,
            "ping_cloud": self.ping_cloud,
        }

    # ------------------------------------------------------------ helpers

    def settings_problem(self):
        return self.settings.error or cloud_config.base_problem(self.settings.base)

    def _start(self, kind, text, system):
        problem = self.settings_problem()
        if problem:
            return error_reply(problem, ERROR_CLOUD)
        task = self.tasks.start(kind, text, system, self.client)
        return ok_reply(task_id=task.id)

    # ------------------------------------------------------------ commands

    def ping(self, _request):
        return ok_reply(running=True, tasks=self.tasks.running())

    def translate(self, request):
        text = request.get("text")
        if not isinstance(text, str):
            return error_reply("text must be a string", ERROR_BAD_REQUEST)
        source = request.get("source_lang") if request.get("source_lang") is not None else "auto"
        target = request.get("target_lang") if request.get("target_lang") is not None else "en"
        if not (isinstance(source, str) and _LANG.fullmatch(source)):
            return error_reply("source_lang must be 1 to 5 letters a to z", ERROR_BAD_REQUEST)
        if not (isinstance(target, str) and _LANG.fullmatch(target)) or target == "auto":
            return error_reply("target_lang must be 1 to 5 letters a to z, not auto", ERROR_BAD_REQUEST)
        return self._start(text_tasks.TRANSLATE, text, text_prompts.translate_system(source, target))

    def restore(self, request):
        text = request.get("text")
        if not isinstance(text, str):
            return error_reply("text must be a string", ERROR_BAD_REQUEST)
        extras = []
        for name in ("glossary", "context"):
            value = request.get(name)
            if value is not None and not isinstance(value, str):
                return error_reply("%s must be a string or null" % name, ERROR_BAD_REQUEST)
            extras.append(" ".join((value or "").split()))
        return self._start(text_tasks.RESTORE, text, text_prompts.restore_system(*extras))

    def explain(self, request):
        text = request.get("text")
        if not isinstance(text, str):
            return error_reply("text must be a string", ERROR_BAD_REQUEST)
        lang = request.get("lang") if request.get("lang") is not None else "zh"
        if not (isinstance(lang, str) and _LANG.fullmatch(lang)) or lang == "auto":
            return error_reply("lang must be 1 to 5 letters a to z", ERROR_BAD_REQUEST)
        return self._start(text_tasks.EXPLAIN, text, text_prompts.explain_system(lang))

    def poll(self, request):
        task_id = to_int(request.get("task_id"))
        if task_id is None:
            return error_reply("task_id must be an integer", ERROR_BAD_REQUEST, done=True)
        task = self.tasks.get(task_id)
        if task is None:
            return error_reply(text_tasks.TASK_NOT_FOUND, ERROR_TASK_NOT_FOUND, done=True)
        return task.reply()

    def list_models(self, _request):
        try:
            return ok_reply(models=self.client.list_models())
        except cloud_client.CloudError as exc:
            return error_reply(str(exc), ERROR_CLOUD)

    def ping_cloud(self, _request):
        try:
            models = self.client.list_models()
        except cloud_client.CloudError as exc:
            return error_reply(str(exc), ERROR_CLOUD)
        detail = "the %s answered and lists %d models" % (
            "relay" if self.settings.mode == cloud_config.MODE_RELAY else "cloud service", len(models))
        if self.settings.mode == cloud_config.MODE_BYOK and models:
            detail += "; the chosen model is %s" % ("among them" if self.settings.model in models else "not listed")
        return ok_reply(detail=detail)


def main(argv=None):
    set_log_name("translation_server")
    settings = cloud_config.resolve()
    timeout_s = to_float(os.environ.get("VOXLOOM_CLOUD_TIMEOUT_S"), cloud_client.DEFAULT_TIMEOUT_S)
    if timeout_s <= 0:
        timeout_s = cloud_client.DEFAULT_TIMEOUT_S
    server = TranslationServer(settings, timeout_s)
    problem = server.settings_problem()
    log("cloud: " + settings.describe() + ("; not usable: " + problem if problem else ""))
    code = run_server(server.handlers(), "translation_server", argv,
                      description="Voxloom translation server (translation, correction, explanation)",
                      on_shutdown=server.tasks.close)
    # Requests to the cloud still under way would hold the exit for up to their time limit.
    sys.stderr.flush()
    os._exit(code)


if __name__ == "__main__":
    sys.exit(main())
