// A cloud setting saved while a translation or a correction runs restarts the real
// translation server (the built voxloom-cmd and the build's engine scripts, against the
// loopback chat service of tests/support): the run ends saying the settings stopped it,
// whichever way its poll learns of the restart: its task unknown to the new server, or no
// answer from the old one, killed while the poll waited on it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { waitFor } from './support/fake_engine_host.mjs';
import { FakeEvent } from './support/fake_dom.mjs';
import { ROOT } from './support/page.mjs';
import { deferred } from './support/scripted_host.mjs';
import { loadWindowPage } from './support/window_page.mjs';

const BUILD_DIR = process.env.VOXLOOM_BUILD_DIR || path.join(ROOT, 'build');
const CLOUD_VARIABLES = ['VOXLOOM_CLOUD_BASE', 'VOXLOOM_CLOUD_KEY', 'VOXLOOM_CLOUD_KEY_FILE', 'VOXLOOM_CLOUD_MODEL', 'VOXLOOM_CLOUD_DEVICE_ID'];
const KEY = 'sk-restarts-4b8e1d7a0c3f5e9b2d6a';
// Commands the page sends to the backend in these runs; the window page's quiet shell
// answers the others.
const BACKEND_COMMANDS = ['get_cloud_settings', 'set_cloud_settings', 'list_cloud_models', 'test_cloud_connection',
  'get_relay_quota', 'translation_status', 'ensure_translation_server_cmd', 'translate_text', 'restore_text', 'poll_translation'];

function firstLine(stream) {
  return new Promise((resolve) => createInterface({ input: stream }).once('line', resolve));
}

// `count` loopback ports kept bound, never listening, by tests/support/ports.py until
// release() (so no other test's listener takes one before the backend's servers listen there).
async function reservePorts(count) {
  const child = spawn('python3', [path.join(ROOT, 'tests/support/ports.py'), String(count)],
    { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout });
  const ports = [];
  for await (const line of lines) {
    ports.push(Number(line));
    if (ports.length === count) break;
  }
  return { ports, release: () => child.stdin.end() };
}

// The loopback chat service; "fake-slow" answers only after ten minutes.
async function startChatService() {
  const child = spawn('python3', [path.join(ROOT, 'tests/support/fake_cloud_service.py'), '--port', '0', '--slow-seconds', '600'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = Number(await firstLine(child.stdout));
  return { child, base: (prefix) => `http://127.0.0.1:${port}${prefix}/v1` };
}

// One voxloom-cmd in a home of its own; calls may overlap, replies are matched by id. Its
// log (standard error) goes to `log`.
async function startBackend(home, relayBase) {
  const env = Object.fromEntries(Object.entries(process.env).filter(([name]) => !CLOUD_VARIABLES.includes(name)));
  const reserved = await reservePorts(2);
  const [enginePort, translationPort] = reserved.ports;
  Object.assign(env, {
    HOME: home, XDG_CONFIG_HOME: path.join(home, 'config'), XDG_DATA_HOME: path.join(home, 'data'), TMPDIR: home,
    VOXLOOM_ENGINE_PORT: String(enginePort), VOXLOOM_TRANSLATION_PORT: String(translationPort),
    VOXLOOM_TEST_RELAY_BASE: relayBase,
    // A models root of its own: the build's models folder is neither probed nor written.
    VOXLOOM_MODELS_ROOT: path.join(home, 'models'),
  });
  const log = path.join(home, 'backend.log');
  const child = spawn(path.join(BUILD_DIR, 'voxloom-cmd'), [], { env, stdio: ['pipe', 'pipe', openSync(log, 'w')] });
  const waiting = new Map();
  let next = 0;
  createInterface({ input: child.stdout }).on('line', (line) => {
    const message = JSON.parse(line);
    if (waiting.has(message.id)) waiting.get(message.id)(message);
  });
  const call = (cmd, args = {}) => new Promise((resolve, reject) => {
    next += 1;
    waiting.set(next, (message) => ('err' in message ? reject(new Error(message.err)) : resolve(message.ok)));
    child.stdin.write(JSON.stringify({ cmd, args, id: next, async: true }) + '\n');
  });
  const logText = () => readFileSync(log, 'utf8');
  return {
    call,
    logText,
    // The translation server running now: the last one the backend started.
    serverPid: () => Number([...logText().matchAll(/\[translation_server\] spawned PID (\d+)/g)].at(-1)[1]),
    port: Number(env.VOXLOOM_TRANSLATION_PORT),
    close: () => new Promise((resolve) => {
      child.once('exit', () => {
        reserved.release();
        resolve();
      });
      child.stdin.end();
    }),
  };
}

// Connections that wait in the accept queue of the loopback listener on `port` (a stopped
// server accepts none).
function waitingConnections(port) {
  const local = '0100007F:' + port.toString(16).toUpperCase().padStart(4, '0');
  for (const line of readFileSync('/proc/net/tcp', 'utf8').split('\n').slice(1)) {
    const f = line.trim().split(/\s+/);
    if (f[1] === local && f[3] === '0A') return parseInt(f[4].split(':')[1], 16);
  }
  return 0;
}

// The window page whose backend commands go to `backend`. A poll can be held at the page's
// side (`holdPolls`): it reaches the backend when the test lets it go.
async function pageOnBackend(backend) {
  const seen = { polls: [], saves: [] };
  let held = null;
  const answers = {};
  for (const name of BACKEND_COMMANDS) {
    answers[name] = async (args) => {
      if (name === 'poll_translation' && held) {
        const gate = held;
        gate.parked = true;
        await gate.promise;
      }
      try {
        const answer = await backend.call(name, args);
        if (name === 'poll_translation') seen.polls.push(answer);
        if (name === 'set_cloud_settings') seen.saves.push(answer);
        return answer;
      } catch (e) {
        if (name === 'poll_translation') seen.polls.push(e);
        throw e;
      }
    };
  }
  const window = await loadWindowPage(answers, { timings: { translatePollMs: 20, restorePollMs: 20, restoreElapsedMs: 50 } });
  const { page, byId } = window;
  page.run('state').queue.push({ file: { name: 'a.wav', path: '/m/a.wav' }, filePath: '/m/a.wav', status: 'done', progress: 100,
    text: 'Good morning, everyone.\nSales grew by twelve percent.', segments: [], translatedText: '' });
  page.selectQueueItem(0);
  // The pane shows the stored own-key settings and the service's models.
  await waitFor(() => byId('byokModel').options.some((o) => o.value === 'fake-model'), 'the model list');
  return {
    ...window,
    seen,
    holdPolls: () => {
      held = deferred();
      return held;
    },
    releasePolls: () => {
      const gate = held;
      held = null;
      gate.resolve();
    },
    parked: () => !!held && held.parked === true,
    // The user picks another model in the settings, which saves it.
    chooseModel: (model) => {
      const select = byId('byokModel');
      select.value = model;
      select.dispatchEvent(new FakeEvent('change'));
    },
  };
}

test('a settings save during a run restarts the real server, and the run says the settings stopped it', async (t) => {
  const home = mkdtempSync(path.join(tmpdir(), 'voxloom-restarts-'));
  const chat = await startChatService();
  const backend = await startBackend(home, chat.base('/relay'));
  t.after(async () => {
    await backend.close();
    chat.child.kill();
    rmSync(home, { recursive: true, force: true });
  });
  const cases = [
    { name: 'translation, its task unknown to the new server', run: 'translate', road: 'task gone' },
    { name: 'translation, the old server never answers the poll', run: 'translate', road: 'no answer' },
    { name: 'correction, its task unknown to the new server', run: 'restore', road: 'task gone' },
    { name: 'correction, the old server never answers the poll', run: 'restore', road: 'no answer' },
  ];
  for (const c of cases) {
    // A slow model: the task is still running when the settings change.
    await backend.call('set_cloud_settings', { mode: 'byok', base: chat.base('/own'), key: KEY, model: 'fake-slow' });
    const p = await pageOnBackend(backend);
    let stopped = null;
    try {
      const { page } = p;
      if (c.run === 'translate') await page.startTranslation();
      else await page.runRestore();
      const running = () => (c.run === 'translate' ? page.translationRunning() : page.restoreRunning());
      await waitFor(() => p.seen.polls.length > 0, c.name + ': the task runs');
      assert.equal(p.seen.polls[0].done, false, c.name + ': the slow model is still at work: ' + JSON.stringify(p.seen.polls[0]));
      p.holdPolls();
      await waitFor(p.parked, c.name + ': a poll held');
      const before = p.seen.polls.length;
      if (c.road === 'task gone') {
        p.chooseModel('fake-model');
        await waitFor(() => p.seen.saves.length === 1, c.name + ': saved, the server restarted');
        assert.equal(p.seen.saves[0].restarted, true, c.name);
        p.releasePolls();
      } else {
        stopped = backend.serverPid();
        process.kill(stopped, 'SIGSTOP');
        p.releasePolls();
        await waitFor(() => waitingConnections(backend.port) > 0, c.name + ': the poll waits on the stopped server');
        p.chooseModel('fake-model');
      }
      await waitFor(() => !running(), c.name + ': the run ends');
      const last = p.seen.polls.slice(before).at(-1);
      if (c.road === 'task gone') assert.match(String(last && last.error), /not found/i, c.name + ': the road taken');
      else assert.ok(last instanceof Error, c.name + ': the road taken: ' + JSON.stringify(last));
      const want = page.t(c.run === 'translate' ? 'translateStoppedBySettings' : 'restoreStoppedBySettings');
      const told = p.toasts.map((toast) => toast.text).filter((text) => text.includes('fail') || text.includes('stopped'));
      assert.deepEqual(told, [want], c.name + (last instanceof Error ? ' (' + last.message + ')' : ''));
      // The pane keeps saying why its run ended.
      const line = p.byId(c.run === 'translate' ? 'translateStatus' : 'restoreStatus');
      assert.deepEqual([line.hidden, line.textContent], [false, want], c.name);
      // The next case starts from settings of its own once this save is over.
      await waitFor(() => p.seen.saves.length === 1, c.name + ': the save answered');
      stopped = null; // the restart ended it
    } finally {
      p.dispose();
      // A server this test stopped, when no restart ended it, goes on, to end with the backend.
      if (stopped !== null) process.kill(stopped, 'SIGCONT');
    }
  }
});
