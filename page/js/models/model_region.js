// The region guess that picks a few texts of the download card. It changes only texts:
// the download servers are the model sidecar's choice, and the page makes no network
// request for it.

import { t } from '../i18n/i18n.js';

const REGION_MARKER = '__VOXLOOM_REGION__';
const CN_TIME_ZONE_WORDS = Object.freeze(['shanghai', 'chongqing', 'urumqi', 'hong_kong', 'taipei']);

function regionMarker() {
  return typeof window === 'undefined' ? undefined : window[REGION_MARKER];
}

function setRegionMarker(value) {
  if (typeof window !== 'undefined') window[REGION_MARKER] = value;
}

// `languageTag` and `timeZone` are injectable for tests.
export function guessChinaRegion(languageTag, timeZone) {
  try {
    if (String(languageTag || '').toLowerCase().startsWith('zh')) return true;
    const zone = String(timeZone || '').toLowerCase();
    return CN_TIME_ZONE_WORDS.some((word) => zone.includes(word));
  } catch (e) {
    return false;
  }
}

function systemTimeZone() {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || '';
  } catch (e) {
    return '';
  }
}

function _isCNUser() {
  const marker = regionMarker();
  if (marker) return marker === 'cn';
  let tag = '';
  try {
    tag = globalThis.navigator ? globalThis.navigator.language : '';
  } catch (e) {
    tag = '';
  }
  return guessChinaRegion(tag, systemTimeZone());
}

export function detectRegionAsync() {
  if (!regionMarker()) setRegionMarker(_isCNUser() ? 'cn' : 'overseas');
  return Promise.resolve(regionMarker());
}

// The sidecar's network-check message refines the guess.
export function refineRegionFromMessage(message) {
  const text = String(message || '');
  if (text.includes(t('regionCN'))) setRegionMarker('cn');
  else if (text.includes(t('regionOverseas')) || text.includes('Overseas')) setRegionMarker('overseas');
}

export function networkCheckStageText(message) {
  const text = message === undefined || message === null ? '' : String(message);
  return (_isCNUser() ? t('checkingNetworkStage') : 'Checking network: ') + text;
}
