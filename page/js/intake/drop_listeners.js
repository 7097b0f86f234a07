// Start-up registration of the drop channels: the shell's window drag events and the
// backend's "files-dropped" / "file-dropped" events. What a drop queues is the file
// intake's business (`handleShellDragDrop`, `handleFilesDroppedEvent`,
// `handleFileDroppedEvent`); this file reports and traces what arrives.

import { currentHost, hostAvailable, hostErrorText } from '../bridge/bridge.js';
import { listenHost } from '../bridge/host_events.js';
import { callPageHook } from '../core/page_hooks.js';
import { makeDiagSink } from '../diagnostics/diag_sink.js';

const SHELL_DRAG_EVENTS = Object.freeze({
  enter: 'window-drag-enter',
  leave: 'window-drag-leave',
  drop: 'window-drag-drop',
});

export const DROP_AREA_IDS = Object.freeze(['editorArea', 'queuePanel']);

export function pageDiag(tag, payload) {
  const sink = globalThis.__VOXLOOM_DIAG__;
  if (typeof sink === 'function') sink(tag, payload);
}

export function ensurePageDiagSink() {
  if (typeof globalThis.__VOXLOOM_DIAG__ !== 'function') globalThis.__VOXLOOM_DIAG__ = makeDiagSink(currentHost);
}

export function setDropAreasDragover(on) {
  for (const id of DROP_AREA_IDS) {
    const area = document.getElementById(id);
    if (area) area.classList.toggle('dragover', on);
  }
}

function resetDropTrace() {
  globalThis.__VOXLOOM_DND__ = { listening: true, official: true, received: 0, lastPath: null, lastAt: null };
}

function noteDropInTrace(firstPath) {
  if (!globalThis.__VOXLOOM_DND__) globalThis.__VOXLOOM_DND__ = { listening: true, received: 0 };
  const trace = globalThis.__VOXLOOM_DND__;
  trace.received = (trace.received || 0) + 1;
  trace.lastPath = firstPath === undefined ? null : firstPath;
  trace.lastAt = new Date().toISOString();
}

function dropPaths(payload) {
  return payload && Array.isArray(payload.paths) ? payload.paths : [];
}

export let dropListenersStartedAt = 0; // set by init when the drop-listener step begins

export function markDropListenersStarted() {
  dropListenersStartedAt = Date.now();
}

function setupShellDragEvents() {
  if (!hostAvailable()) return false;
  ensurePageDiagSink();
  const handlers = {
    enter: (payload) => {
      try {
        pageDiag('drag-enter', { paths: dropPaths(payload) });
        setDropAreasDragover(true);
      } catch (e) {
        pageDiag('drag-enter-error', { message: hostErrorText(e) });
      }
    },
    leave: () => setDropAreasDragover(false),
    drop: (payload) => {
      const paths = dropPaths(payload);
      console.info('[Voxloom][DnD] drop:', paths);
      pageDiag('drag-drop-received', { paths, position: payload && payload.position ? payload.position : null });
      noteDropInTrace(paths.length ? paths[0] : null);
      if (paths.length === 0) {
        pageDiag('drag-drop-empty-paths', {});
        return;
      }
      setDropAreasDragover(false);
      callPageHook('handleShellDragDrop', paths, payload && payload.position ? payload.position : null);
    },
  };
  for (const kind of Object.keys(SHELL_DRAG_EVENTS)) {
    listenHost(SHELL_DRAG_EVENTS[kind], handlers[kind]).catch((error) =>
      pageDiag('listen-drag-' + kind + '-failed', { error: hostErrorText(error) }),
    );
  }
  console.info('[Voxloom][DnD] shell drag events registered after', Date.now() - dropListenersStartedAt, 'ms');
  resetDropTrace();
  pageDiag('dnd-listeners-registered', { official: true, hasEventApi: true, hasWebUtils: false });
  return true;
}

function setupFileDroppedListener() {
  if (!hostAvailable()) return false;
  listenHost('files-dropped', (paths) => callPageHook('handleFilesDroppedEvent', paths));
  listenHost('file-dropped', (path) => {
    noteDropInTrace(path);
    callPageHook('handleFileDroppedEvent', path);
  });
  console.info('[Voxloom][DnD] backend drop events registered after', Date.now() - dropListenersStartedAt, 'ms');
  resetDropTrace();
  return true;
}

export function setupAllDropListeners() {
  const registered = {};
  for (const [name, setup] of [['shellDragEvents', setupShellDragEvents], ['fileDropped', setupFileDroppedListener]]) {
    try {
      registered[name] = setup() === true;
    } catch (e) {
      console.warn('[Voxloom][DnD] ' + name + ' setup failed:', e);
      registered[name] = false;
    }
  }
  const any = registered.shellDragEvents || registered.fileDropped;
  if (any) console.info('[Voxloom][DnD] drop channels:', JSON.stringify(registered));
  return any;
}
