// One toast at a time, near the top of the window, under the toolbar. The message is always set as text:
// it may carry engine errors or file names.

import { state } from '../core/state.js';
import { t } from '../i18n/i18n.js';

const TOAST_ID = 'toast-bar';
const TOAST_SHOW_MS = 4000;
const TOAST_ACTION_SHOW_MS = 12000; // a toast that offers an action stays long enough to use it
const TOAST_FADE_MS = 200;

const TOAST_SURFACES = Object.freeze({
  light: Object.freeze({ background: '#ffffff', text: '#1e2933', border: '#e5e6eb' }),
  dark: Object.freeze({ background: '#1a1a1a', text: '#ffffff', border: '#2a2a2a' }),
});

// Accent and icon by kind; "info" and "success" look the same.
const TOAST_KINDS = Object.freeze({
  error: Object.freeze({ light: '#ff4d4f', dark: '#ff4d4f', icon: '✕' }),
  warning: Object.freeze({ light: '#faad14', dark: '#FFD700', icon: '⚠' }),
  info: Object.freeze({ light: '#07c160', dark: '#00FF00', icon: 'ℹ' }),
});

export function toastLook(type, theme) {
  const mode = theme === 'dark' ? 'dark' : 'light';
  const kind = Object.prototype.hasOwnProperty.call(TOAST_KINDS, type) ? TOAST_KINDS[type] : TOAST_KINDS.info;
  return Object.assign({ accent: kind[mode], icon: kind.icon }, TOAST_SURFACES[mode]);
}

const TOAST_GAP_PX = 10;
const TOAST_TOP_FALLBACK_PX = 60;

// Bars a toast stays below: the toolbar (the link field, the tool buttons), the editor's
// tabs (Source, Restore, Translation) and the speaker legend, whose chips a toast may ask
// about, where they are on screen.
const TOAST_CLEARED_BARS = Object.freeze(['toolbar', 'editorTabs', 'speakerBar']);

function toastTop() {
  let bottom = 0;
  for (const id of TOAST_CLEARED_BARS) {
    const bar = document.getElementById(id);
    const rect = bar && bar.getBoundingClientRect ? bar.getBoundingClientRect() : null;
    if (rect && rect.height > 0) bottom = Math.max(bottom, rect.bottom);
  }
  return (bottom > 0 ? Math.round(bottom) + TOAST_GAP_PX : TOAST_TOP_FALLBACK_PX) + 'px';
}

// Ends the following of the bars by the toast shown (none once it is gone).
let stopFollowingBars = null;

// Keeps `bar` below the cleared bars while it is shown: the window's size and the bars' own
// (a legend that wraps onto a second row, chips that come and go) move their bottom.
function followBars(bar) {
  const place = () => {
    if (bar.isConnected) bar.style.top = toastTop();
  };
  const view = document.defaultView || globalThis;
  if (view && typeof view.addEventListener === 'function') view.addEventListener('resize', place);
  let observer = null;
  if (typeof ResizeObserver === 'function') {
    observer = new ResizeObserver(place);
    for (const id of TOAST_CLEARED_BARS) {
      const cleared = document.getElementById(id);
      if (cleared) observer.observe(cleared);
    }
  }
  stopFollowingBars = () => {
    stopFollowingBars = null;
    if (view && typeof view.removeEventListener === 'function') view.removeEventListener('resize', place);
    if (observer) observer.disconnect();
  };
}

// `action`, when given: {label, run}; a button that runs it and closes the toast.
export function showToast(message, type = 'info', action = null) {
  if (typeof document === 'undefined' || !document.body) return;
  if (stopFollowingBars) stopFollowingBars();
  const old = document.getElementById(TOAST_ID);
  if (old) old.remove();

  const look = toastLook(type, state.theme);
  const bar = document.createElement('div');
  bar.id = TOAST_ID;
  bar.setAttribute('role', type === 'error' ? 'alert' : 'status');
  Object.assign(bar.style, {
    position: 'fixed',
    top: toastTop(),
    left: '50%',
    transform: 'translateX(-50%)',
    maxWidth: '520px',
    display: 'flex',
    alignItems: 'flex-start',
    gap: '10px',
    padding: '10px 12px 10px 14px',
    background: look.background,
    color: look.text,
    border: '1px solid ' + look.border,
    borderLeft: '3px solid ' + look.accent,
    borderRadius: '8px',
    boxShadow: '0 14px 38px rgba(22, 33, 43, .12)',
    fontSize: '13px',
    lineHeight: '1.5',
    whiteSpace: 'pre-line',
    zIndex: '999998',
    // Only its buttons take the pointer: a click anywhere else reaches what lies beneath.
    pointerEvents: 'none',
    opacity: '0',
    transition: 'opacity .2s ease',
  });

  const icon = document.createElement('span');
  icon.textContent = look.icon;
  icon.style.color = look.accent;
  const text = document.createElement('span');
  text.textContent = message === null || message === undefined ? '' : String(message);
  text.style.flex = '1';
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'toast-close';
  close.textContent = '×';
  close.setAttribute('aria-label', t('windowClose'));
  Object.assign(close.style, {
    pointerEvents: 'auto',
    border: '0', background: 'transparent', color: 'inherit', cursor: 'pointer', fontSize: '16px', lineHeight: '1', padding: '0 2px',
  });
  const actionButton = action ? document.createElement('button') : null;
  if (actionButton) {
    actionButton.type = 'button';
    actionButton.className = 'toast-action';
    actionButton.textContent = String(action.label);
    Object.assign(actionButton.style, {
      pointerEvents: 'auto',
      border: '1px solid ' + look.accent, background: 'transparent', color: 'inherit', cursor: 'pointer',
      borderRadius: '6px', fontSize: '12px', padding: '2px 8px', whiteSpace: 'nowrap',
    });
  }
  bar.append(...[icon, text, actionButton, close].filter(Boolean));
  document.body.appendChild(bar);
  followBars(bar);

  let timer = null;
  const dismiss = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (!bar.isConnected) return; // replaced by a newer toast
    bar.style.opacity = '0';
    setTimeout(() => {
      if (!bar.isConnected) return;
      bar.remove();
      if (stopFollowingBars) stopFollowingBars();
    }, TOAST_FADE_MS);
  };
  close.addEventListener('click', dismiss);
  if (actionButton) {
    actionButton.addEventListener('click', () => {
      dismiss();
      action.run();
    });
  }
  timer = setTimeout(dismiss, actionButton ? TOAST_ACTION_SHOW_MS : TOAST_SHOW_MS);
  requestAnimationFrame(() => {
    if (bar.isConnected) bar.style.opacity = '1';
  });
}
