// The recent files and links, newest first, kept in the page's storage under
// `voxloom.file-history.v1`. The list is read fresh for every render and action.

import { STORAGE_KEYS, safeStorage } from '../core/storage.js';
import { t } from '../i18n/i18n.js';
import { renderFileHistory } from './file_history_view.js';

const FILE_HISTORY_MAX = 30;

// Identity of an entry: a link or a path exactly as written. Linux file names differ by
// letter case, and a backslash is a character of a name, not a separator.
function fileHistoryKey(entry) {
  if (!entry) return '';
  if (entry.kind === 'url') return 'url:' + String(entry.url || '');
  return 'file:' + String(entry.path || '');
}

function usableHistoryEntry(entry) {
  if (!entry || typeof entry !== 'object' || Array.isArray(entry)) return false;
  if (entry.kind === 'url') return typeof entry.url === 'string' && entry.url !== '';
  return typeof entry.path === 'string' && entry.path !== '';
}

export function readFileHistory() {
  const text = safeStorage.get(STORAGE_KEYS.fileHistory);
  if (!text) return [];
  let list;
  try {
    list = JSON.parse(text);
  } catch (e) {
    return [];
  }
  return Array.isArray(list) ? list.filter(usableHistoryEntry).slice(0, FILE_HISTORY_MAX) : [];
}

export function saveFileHistory(list) {
  safeStorage.set(STORAGE_KEYS.fileHistory, JSON.stringify((list || []).slice(0, FILE_HISTORY_MAX)));
}

// The list with `entry` at the front and every older entry of the same identity removed.
function historyWithEntry(list, entry, nowMs) {
  const kind = entry.kind === 'url' ? 'url' : 'file';
  const url = kind === 'url' ? String(entry.url || '') : '';
  const path = kind === 'file' ? String(entry.path || '') : '';
  const fresh = { kind, name: entry.name || url || path, path, url, type: entry.type || 'file', ts: nowMs };
  const key = fileHistoryKey(fresh);
  return [fresh, ...list.filter((old) => fileHistoryKey(old) !== key)].slice(0, FILE_HISTORY_MAX);
}

// Files downloaded for a link. The link is what the user opened and stands in the list for
// them; the files are the backend's temporary audio, gone once transcribed.
const linkDownloads = new Set();

export function noteLinkDownload(path) {
  if (typeof path === 'string' && path !== '') linkDownloads.add(path);
}

export function recordFileHistory(entry) {
  if (!entry) return;
  if (entry.kind === 'url' ? !entry.url : !entry.path) return;
  if (entry.kind !== 'url' && linkDownloads.has(String(entry.path))) return;
  saveFileHistory(historyWithEntry(readFileHistory(), entry, Date.now()));
  renderFileHistory();
}

export function removeFileHistoryAt(index) {
  const list = readFileHistory();
  if (!Number.isInteger(index) || index < 0 || index >= list.length) return;
  list.splice(index, 1);
  saveFileHistory(list);
  renderFileHistory();
}

function twoDigits(n) {
  return String(n).padStart(2, '0');
}

// "Today 09:05", "Yesterday 21:40" or the short date and the time, in local time.
export function fileHistoryDateLabel(ts, nowMs, language) {
  const when = new Date(Number(ts) || 0);
  const time = twoDigits(when.getHours()) + ':' + twoDigits(when.getMinutes());
  const now = new Date(nowMs);
  const todayStart = new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();
  if (when.getTime() >= todayStart) return t('fileHistoryToday') + ' ' + time;
  if (when.getTime() >= todayStart - 86400000) return t('fileHistoryYesterday') + ' ' + time;
  let date;
  try {
    date = when.toLocaleDateString(language === 'en' ? 'en-US' : 'zh-CN', { month: 'short', day: 'numeric' });
  } catch (e) {
    date = when.toDateString();
  }
  return date + ' ' + time;
}

export function fileHistoryTypeLabel(entry) {
  if (entry.kind === 'url') return t('fileHistoryUrl');
  return entry.type === 'image' ? t('fileHistoryImage') : t('fileHistoryFile');
}
