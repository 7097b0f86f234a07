// The settings page: a full-window view over the main one, with a navigation of six panes.
// Every pane stays in the page; only the class `on` says which one shows, so each control
// keeps its wiring whichever pane is on screen.

import { pageDocument, pageElement } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';

export const SETTINGS_PANES = Object.freeze(['general', 'storage', 'export', 'cloud', 'about', 'privacy']);

// The rows refreshed on every opening, by the name of the function that fills each and its
// delay in ms. The version, model size and quota rows are this area's; the temporary-file
// and hardware rows belong to the support pane, which defines `fillTempUsage` and
// `fillHardware` (a row whose function is not there yet is skipped).
export const SETTINGS_OPEN_REFRESH = Object.freeze([
  Object.freeze({ hook: 'fillAppVersion', delayMs: 60 }),
  Object.freeze({ hook: 'fillModelsUsage', delayMs: 90 }),
  Object.freeze({ hook: 'fillTempUsage', delayMs: 120 }),
  Object.freeze({ hook: 'fillHardware', delayMs: 150 }),
  Object.freeze({ hook: '__fillRelayQuota', delayMs: 180 }),
]);

let shownPane = 'general';

export function currentSettingsPane() {
  return shownPane;
}

// Pane and navigation item of the same `data-pane` carry `on`; all others lose it.
export function showSettingsPane(pane) {
  if (!SETTINGS_PANES.includes(pane)) return;
  shownPane = pane;
  const doc = pageDocument();
  if (!doc) return;
  const view = pageElement('settingsView');
  const scope = view || doc;
  for (const el of scope.querySelectorAll('[data-pane]')) {
    el.classList.toggle('on', el.getAttribute('data-pane') === pane);
  }
}

export function showSettingsView() {
  const doc = pageDocument();
  if (!doc || !doc.body) return;
  doc.body.setAttribute('data-view', 'settings');
  const view = pageElement('settingsView');
  if (view) view.hidden = false;
}

export function hideSettingsView() {
  const doc = pageDocument();
  if (!doc || !doc.body) return;
  doc.body.setAttribute('data-view', 'main');
  const view = pageElement('settingsView');
  if (view) view.hidden = true;
}

export function settingsViewShown() {
  const doc = pageDocument();
  return !!doc && !!doc.body && doc.body.getAttribute('data-view') === 'settings';
}

// Opens the settings on the pane shown last and refreshes the dynamic rows.
export function openSettings() {
  showSettingsView();
  for (const { hook, delayMs } of SETTINGS_OPEN_REFRESH) setTimeout(() => callPageHook(hook), delayMs);
}

// Opens the settings on one pane (a toast's way to the setting it asks for).
export function openSettingsAt(pane) {
  showSettingsPane(pane);
  openSettings();
}

// A click anywhere in the navigation counts for the item it falls in.
function bindSettingsNavigation() {
  const nav = pageElement('settingsNav');
  if (!nav) return;
  nav.addEventListener('click', (event) => {
    const item = event.target && typeof event.target.closest === 'function' ? event.target.closest('[data-pane]') : null;
    if (item && nav.contains(item)) showSettingsPane(item.getAttribute('data-pane'));
  });
}

export function bindSettingsView() {
  const open = pageElement('settingsBtn');
  if (open) open.addEventListener('click', openSettings);
  const back = pageElement('backBtn');
  if (back) back.addEventListener('click', hideSettingsView);
  bindSettingsNavigation();
  showSettingsPane('general');
}
