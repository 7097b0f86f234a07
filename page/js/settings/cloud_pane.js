// The Translation & Restore pane: the choice between the relay and the user's own key, the
// own-key fields, the model picker with its debounced refresh, the connection test and the
// relay's free quota. The backend's settings are the truth: read once at load, written on
// every change. The API key never comes back to the page; the field shows it masked.

import { hostAvailable, hostInvoke } from '../bridge/bridge.js';
import { createDebounce, createLatestOnly } from '../core/debounce.js';
import { callPageHook } from '../core/page_hooks.js';
import { pageTimings } from '../core/page_timings.js';
import { fieldMark, untouchedSince, watchUserVisits } from '../core/field_edits.js';
import { errorMessageOf, makeElement, pageElement } from '../core/page_dom.js';
import { t, tf } from '../i18n/i18n.js';
import { CUSTOM_MODEL, cloudModelEntries } from './cloud_models.js';
import { cleanCloudError, cloudSaveRefusalText, quotaView } from './cloud_text.js';

const FAIL_COLOUR = '#c0392b';
const OK_COLOUR = 'var(--accent)';

const tests = createLatestOnly();
const modelLists = createLatestOnly();
const quotas = createLatestOnly();
let genericKeyPlaceholder = null;
// The own-key model as the backend last reported it stored; the custom entry as the user's
// own choice (not merely the only entry); the model last saved because a list chose it.
let storedModel = '';
let customChosen = false;
let listChoiceSaved = null;
// A build without a relay says so, whatever mode is stored; the backend's view decides.
let relayAvailable = true;
// What an empty base and an empty model stand for (the backend's built-in own-key
// endpoint and model): shown as the fields' placeholders, and the model as the choice
// while none is stored, so the pane shows where a key goes and which model answers.
const ownKeyDefaults = { base: '', model: '' };
let genericBasePlaceholder = null;
let genericModelPlaceholder = null;

function el(id) {
  return pageElement(id);
}

export function ownKeyModeSelected() {
  const byok = el('cloudModeByok');
  return !!byok && byok.checked;
}

// The result line is written from `render` (a function of the page language, so that a
// language switch rewrites it) or a fixed text; `title` gives the tooltip the same way.
let testResultShown = null;

function paintTestResult() {
  const result = el('cloudTestResult');
  if (!result || !testResultShown) return;
  const { render, title, colour } = testResultShown;
  result.textContent = render();
  result.title = title ? title() : '';
  result.style.color = colour || '';
}

function setTestResult(text, colour, title = null) {
  const render = typeof text === 'function' ? text : () => text;
  testResultShown = { render, title, colour };
  paintTestResult();
}

// After a language switch.
export function refreshCloudTestResult() {
  paintTestResult();
}

// The reason the last save was refused (the base as typed was not stored), or null: a
// test would otherwise report on the endpoint stored before.
let refusedSave = null;

function setRowHidden(id, hidden) {
  const row = el(id);
  if (row) row.hidden = hidden;
}

// Own-key shows its fields and hides the relay's detail and quota; relay the reverse. In a
// build without a relay the relay's choice is disabled and its detail explains why, in
// either mode; there is no quota to show.
export function applyCloudMode(mode) {
  const ownKey = mode === 'byok';
  const byok = el('cloudModeByok');
  const relay = el('cloudModeRelay');
  if (byok) byok.checked = ownKey;
  if (relay) {
    relay.checked = !ownKey;
    relay.disabled = !relayAvailable;
  }
  setRowHidden('cloudByokFields', !ownKey);
  setRowHidden('cloudRelayDetail', ownKey && relayAvailable);
  const detail = el('cloudRelayText');
  if (detail) {
    const key = relayAvailable ? 'cloudRelayGeneric' : 'cloudRelayUnavailable';
    detail.setAttribute('data-lang', key);
    detail.textContent = t(key);
  }
  if (ownKey || !relayAvailable) setRowHidden('quotaRow', true);
  else void fillRelayQuota();
}

// Takes the backend's word on whether this build has a relay.
function noteRelayAvailability(view) {
  relayAvailable = !view || view.relay_available !== false;
}

// Takes the view's own-key defaults and shows them as the placeholders.
function noteOwnKeyDefaults(view) {
  if (!view) return;
  for (const [name, member] of [['base', 'byok_default_base'], ['model', 'byok_default_model']]) {
    if (typeof view[member] === 'string') ownKeyDefaults[name] = view[member].trim();
  }
  const base = el('byokBase');
  if (base) {
    if (genericBasePlaceholder === null) genericBasePlaceholder = base.getAttribute('placeholder') || '';
    base.setAttribute('placeholder', ownKeyDefaults.base || genericBasePlaceholder);
  }
  const custom = el('byokModelCustom');
  if (custom) {
    if (genericModelPlaceholder === null) genericModelPlaceholder = custom.getAttribute('placeholder') || '';
    custom.setAttribute('placeholder', ownKeyDefaults.model || genericModelPlaceholder);
  }
}

// The base the service is reached at: the field, or the default an empty field stands for.
function effectiveBase() {
  const base = el('byokBase');
  const typed = base ? String(base.value).trim() : '';
  return typed || ownKeyDefaults.base;
}

// The default model shown in place of a stored one counts as no choice: it is what an
// empty model stands for, and a list may still offer a better first entry.
function showsDefaultModel(value) {
  return storedModel === '' && ownKeyDefaults.model !== '' && value === ownKeyDefaults.model;
}

function selectedModel() {
  const select = el('byokModel');
  if (!select) return '';
  if (showsDefaultModel(select.value)) return '';
  if (select.value !== CUSTOM_MODEL) return select.value;
  const custom = el('byokModelCustom');
  return custom ? custom.value : '';
}

function showCustomField(shown) {
  setRowHidden('byokModelCustom', !shown);
}

export function fillModelSelect(listed, selection) {
  const select = el('byokModel');
  if (!select) return;
  const { entries, selected, showCustom } = cloudModelEntries(listed, effectiveBase(), selection, ownKeyDefaults.model);
  const options = entries.map((id) => {
    const option = makeElement('option', '', id === CUSTOM_MODEL ? t('byokModelCustom') : id);
    option.value = id;
    if (id === CUSTOM_MODEL) option.setAttribute('data-lang', 'byokModelCustom');
    return option;
  });
  select.replaceChildren(...options);
  select.value = selected;
  showCustomField(showCustom);
}

// The stored key, masked, as the key field's placeholder. The field is emptied (the key is
// never shown again) only when the user has left it alone since `keyMark` was taken: a
// key typed or pasted while the answer was on its way stays, to be saved in turn.
function showKeyPlaceholder(view, keyMark) {
  const key = el('byokKey');
  if (!key) return;
  if (genericKeyPlaceholder === null) genericKeyPlaceholder = key.getAttribute('placeholder') || '';
  if (untouchedSince(keyMark)) key.value = '';
  key.setAttribute('placeholder', view && view.has_key === true && view.key_masked ? String(view.key_masked) : genericKeyPlaceholder);
}

function noteStoredModel(view) {
  storedModel = typeof view.byok_model === 'string' ? view.byok_model : '';
}

// The model list of the own-key service, 400 ms after the last request. The custom entry
// stays chosen; a model the list selects in place of none stored is saved, so the model
// the pane shows is the one the translations use.
async function refreshModelList() {
  if (!ownKeyModeSelected()) return;
  const ticket = modelLists.next();
  let reply = null;
  try {
    reply = await hostInvoke('list_cloud_models');
  } catch (e) {
    console.warn('[cloud] list_cloud_models failed:', errorMessageOf(e));
    return;
  }
  if (!modelLists.isLatest(ticket) || !ownKeyModeSelected()) return;
  // The choice shown when the list arrives, so that a model picked while it was on its way
  // stays picked.
  const select = el('byokModel');
  const shownBefore = select && select.value !== CUSTOM_MODEL && !showsDefaultModel(select.value) ? select.value : '';
  const keep = customChosen ? CUSTOM_MODEL : shownBefore;
  if (reply && reply.ok === true) fillModelSelect(reply.models, keep);
  else fillModelSelect([], keep === CUSTOM_MODEL ? keep : selectedModel() || keep);
  const shown = selectedModel();
  if (select && select.value !== CUSTOM_MODEL && !showsDefaultModel(select.value) && shown !== storedModel && shown !== listChoiceSaved) {
    listChoiceSaved = shown;
    void saveCloudSettings({ byUser: false });
  }
}

const modelRefresh = createDebounce(() => void refreshModelList(), () => pageTimings.cloudModelRefreshMs);

export function requestModelRefresh() {
  if (ownKeyModeSelected()) modelRefresh.trigger();
}

// One save at a time, in order: the backend's saves are independent tasks, and two of them
// under way together could leave an older one's values in config.json. A change made while
// a save is under way is sent by one follow-up save built from the controls at that time;
// only the last save's answer is applied (an earlier one would empty a key being typed).
let saveUnderWay = null;
let saveAgain = false;
// Saves begun so far: a test whose answer came while a save began (and restarted the
// server it asked) asks again.
let savesBegun = 0;
// Whether a change of the user's waits for its save's answer, which then clears the test
// result: the settings it was about are gone. The model the pane stores by itself when a
// list arrives changes nothing a test reached, and leaves the result standing.
let userChangeUnsaved = false;

async function saveOnce() {
  savesBegun += 1;
  const base = el('byokBase');
  const key = el('byokKey');
  const keyMark = fieldMark(key);
  const args = {
    mode: ownKeyModeSelected() ? 'byok' : 'relay',
    base: base ? base.value : '',
    key: key && key.value !== '' ? key.value : null, // null keeps the stored key
    model: selectedModel(),
  };
  let view;
  // The backend restarts the translation server before it answers: a running translation
  // learns of the change now, not after the restart.
  callPageHook('noteCloudSettingsChanged', 'sent');
  try {
    view = await hostInvoke('set_cloud_settings', args);
  } catch (e) {
    callPageHook('noteCloudSettingsChanged', 'answered');
    if (!saveAgain) {
      const refusal = errorMessageOf(e);
      refusedSave = refusal;
      setTestResult(() => cloudSaveRefusalText(refusal, t), FAIL_COLOUR); // in the language shown
    }
    return;
  }
  refusedSave = null;
  callPageHook('noteCloudSettingsChanged', view && view.restarted === true ? 'restarted' : 'answered');
  if (saveAgain || !view || typeof view !== 'object') return;
  noteOwnKeyDefaults(view);
  noteStoredModel(view);
  noteRelayAvailability(view);
  showKeyPlaceholder(view, keyMark);
  applyCloudMode(view.mode === 'byok' ? 'byok' : 'relay');
  if (userChangeUnsaved) setTestResult('', '');
  userChangeUnsaved = false;
  if (view.mode === 'byok') requestModelRefresh();
}

export function saveCloudSettings({ byUser = true } = {}) {
  if (byUser) userChangeUnsaved = true;
  if (saveUnderWay !== null) {
    saveAgain = true;
    return saveUnderWay;
  }
  saveUnderWay = (async () => {
    do {
      saveAgain = false;
      await saveOnce();
    } while (saveAgain);
  })().finally(() => {
    saveUnderWay = null;
  });
  return saveUnderWay;
}

export async function testCloudConnection() {
  const ticket = tests.next();
  // The whole cleaned reason goes to the tooltip of the shortened line.
  const fail = (reason) => setTestResult(() => '✗ ' + t('cloudTestFailShort') + cleanCloudError(reason, t), FAIL_COLOUR,
    () => cleanCloudError(reason, t, Infinity));
  let reply;
  let refusal = null;
  // Test what the fields say, not what they said: a save under way (the field just left by
  // this click) is waited for, and a save begun while the test was asked restarts the
  // server it asked, so the test is asked again of the settings that save stored.
  for (;;) {
    while (saveUnderWay !== null) await saveUnderWay;
    if (refusedSave !== null) {
      // The settings shown were not stored: the service they name cannot be tested.
      const refusal = refusedSave;
      if (tests.isLatest(ticket)) setTestResult(() => '✗ ' + cloudSaveRefusalText(refusal, t), FAIL_COLOUR);
      return;
    }
    if (!tests.isLatest(ticket)) return;
    setTestResult(() => t('cloudTesting'), '');
    const begunBefore = savesBegun;
    refusal = null;
    try {
      reply = await hostInvoke('test_cloud_connection');
    } catch (e) {
      refusal = errorMessageOf(e);
    }
    if (savesBegun === begunBefore) break;
  }
  if (!tests.isLatest(ticket)) return;
  const ownKey = ownKeyModeSelected(); // the path the last save stored, which was tested
  if (refusal !== null) {
    fail(refusal);
    return;
  }
  if (reply && reply.ok === true) {
    setTestResult(() => '✓ ' + tf('cloudTestOkWithPath', { path: t(ownKey ? 'cloudPathByok' : 'cloudPathRelay') }), OK_COLOUR);
    console.info('[cloud] connection test:', typeof reply.detail === 'string' ? reply.detail : '');
    if (ownKey) requestModelRefresh();
    else void fillRelayQuota();
    return;
  }
  console.warn('[cloud] connection test failed:', JSON.stringify(reply));
  const reason = reply && typeof reply.error === 'string' && reply.error ? reply.error : reply && typeof reply.detail === 'string' ? reply.detail : '';
  fail(reason);
}

// Fills or hides the free-quota row; in own-key mode it stays hidden.
export async function fillRelayQuota() {
  const ticket = quotas.next();
  if (ownKeyModeSelected() || !relayAvailable) {
    setRowHidden('quotaRow', true);
    return;
  }
  let reply = null;
  try {
    reply = await hostInvoke('get_relay_quota');
  } catch (e) {
    console.warn('[cloud] get_relay_quota failed:', errorMessageOf(e));
  }
  if (!quotas.isLatest(ticket)) return;
  const view = ownKeyModeSelected() ? null : quotaView(reply, tf);
  const text = el('quotaText');
  if (!view || !text) {
    setRowHidden('quotaRow', true);
    return;
  }
  text.textContent = view.text;
  text.title = view.title;
  setRowHidden('quotaRow', false);
}

export async function loadCloudSettings() {
  const base = el('byokBase');
  const baseMark = fieldMark(base);
  const keyMark = fieldMark(el('byokKey'));
  let view;
  try {
    view = await hostInvoke('get_cloud_settings');
  } catch (e) {
    console.warn('[cloud] get_cloud_settings failed:', errorMessageOf(e));
    return;
  }
  if (!view || typeof view !== 'object') return;
  noteRelayAvailability(view);
  noteOwnKeyDefaults(view);
  // A base typed while the settings were on their way stays (leaving the field saves it).
  if (untouchedSince(baseMark)) base.value = typeof view.byok_base === 'string' ? view.byok_base : '';
  noteStoredModel(view);
  fillModelSelect([], storedModel);
  showKeyPlaceholder(view, keyMark);
  applyCloudMode(view.mode === 'byok' ? 'byok' : 'relay');
  if (view.mode === 'byok') requestModelRefresh();
}

export function bindCloudPane() {
  if (!hostAvailable()) return; // outside the program there is nothing to configure
  for (const id of ['cloudModeRelay', 'cloudModeByok']) {
    const radio = el(id);
    if (!radio) continue;
    radio.addEventListener('change', () => {
      if (!radio.checked) return;
      applyCloudMode(radio.value === 'byok' ? 'byok' : 'relay');
      void saveCloudSettings();
    });
  }
  for (const id of ['byokBase', 'byokKey', 'byokModelCustom']) {
    const field = el(id);
    watchUserVisits(field); // counted before the save an edit starts
    if (field) field.addEventListener('change', () => void saveCloudSettings()); // left after an edit
  }
  const select = el('byokModel');
  if (select) {
    select.addEventListener('change', () => {
      customChosen = select.value === CUSTOM_MODEL;
      showCustomField(customChosen);
      void saveCloudSettings();
    });
  }
  const test = el('cloudTestBtn');
  if (test) test.addEventListener('click', () => void testCloudConnection());
  void loadCloudSettings();
}
