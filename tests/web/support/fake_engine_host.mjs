// A shell stand-in for the transcription driver's tests: answers the page's commands the
// way the backend does, with a scripted speech engine behind `transcribe_audio` and
// `poll_transcribe_chunks`. Every call is recorded.
import { loadPage, pageScriptModules } from './page.mjs';


// `script(path)` gives the poll replies of one job, in order, or a function (pollNo) →
// reply; a reply that is an Error makes that poll call reject with its message.
export function fakeEngineHost({ startReply, script, models = {} } = {}) {
  const calls = [];
  const tasks = new Map(); // task id -> { path, polls, next }
  let nextTask = 1;
  const modelReply = (key) =>
    models[key] || { all_exist: true, files: { 'a.bin': { status: 'ok' } }, model_key: key };
  const answers = {
    check_models: (args) => modelReply(args.model_key || 'x_asr_zh_en'),
    transcribe_audio: (args) => {
      if (startReply) {
        const custom = startReply(args.file_path, calls);
        if (custom !== undefined) return custom;
      }
      const id = nextTask++;
      tasks.set(id, { path: args.file_path, polls: script(args.file_path), next: 0 });
      return { _streaming: true, task_id: id };
    },
    poll_transcribe_chunks: (args) => {
      const task = tasks.get(args.task_id);
      if (!task) return { chunks: [], done: true, progress: 100, error: 'Task not found', error_code: null, final: null };
      const n = task.next++;
      const reply = typeof task.polls === 'function' ? task.polls(n) : task.polls[Math.min(n, task.polls.length - 1)];
      if (reply instanceof Error) throw reply;
      return Object.assign({ chunks: [], done: false, progress: 0, error: null, error_code: null, final: null }, reply);
    },
    frontend_diag: () => null,
    file_exists: () => true,
    expand_inputs: (args) => args.paths,
    start_model_download: (args) => ({ started: true, model_key: args.model_key || 'x_asr_zh_en' }),
  };
  return {
    calls,
    invoke(name, args) {
      const plainArgs = JSON.parse(JSON.stringify(args || {}));
      calls.push({ name, args: plainArgs });
      try {
        const answer = answers[name] ? answers[name](plainArgs) : null;
        return Promise.resolve(answer);
      } catch (e) {
        return Promise.reject(new Error(e.message));
      }
    },
    convertFileSrc: (path, protocol = 'voxloom') => protocol + '://localhost/' + encodeURIComponent(path),
    namesCalled: (name) => calls.filter((c) => c.name === name),
  };
}

// A document with only the source editor, enough to see what the editor shows.
export function editorOnlyDocument() {
  const editor = { value: '', selectionStart: 0, selectionEnd: 0, setAttribute() {}, classList: { toggle() {}, add() {}, remove() {} } };
  return {
    editor,
    document: {
      getElementById: (id) => (id === 'editorText' ? editor : null),
      querySelectorAll: () => [],
      documentElement: {},
      activeElement: null,
    },
  };
}

const FAST_TIMINGS = {
  transcribePollMs: 1,
  busyRetryMs: 5,
  crashRetryMs: 5,
  autoDiarizeWaitMs: 20,
  startGuardMs: 50,
  queueWatchdogMs: 20,
  warmupDotsMs: 5,
  retryPendingDelayMs: 1,
  bgQueueDelayMs: 1,
  bgQueuePollMs: 1,
  bgQueueItemLimitMs: 50,
  cardCloseDoneMs: 1,
  cardCloseSkipMs: 1,
  modelInitRetryMs: 5,
  modelCheckRetryMs: 5,
  modelListenRetryMs: 5,
  migrateRecheckMs: 1,
  editorIdleMs: 5,
  dropRepeatMs: 5,
};

// The whole page script with the fake shell, real timers and shortened timings; `replace`
// as loadPage takes it.
export async function loadDriverPage(host, extraGlobals = {}, timings = {}, replace = {}) {
  const page = await loadPage(pageScriptModules(), {
    __VOXLOOM_HOST__: host,
    setTimeout,
    clearTimeout,
    setInterval,
    clearInterval,
    ...extraGlobals,
  }, replace);
  page.overridePageTimings({ ...FAST_TIMINGS, ...timings });
  page.ensurePageDiagSink(); // as the early layer does in the window
  return page;
}

// Waits for `condition` to hold. The limit only ends a test that would otherwise hang: it
// is far beyond what any condition takes, on a machine as loaded as it may be.
export async function waitFor(condition, what, limitMs = 120000) {
  const started = Date.now();
  for (;;) {
    const value = condition();
    if (value) return value;
    if (Date.now() - started > limitMs) throw new Error('not within ' + limitMs + ' ms: ' + what);
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
}
