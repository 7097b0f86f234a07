// Microphone dictation: the engine records and recognises while the user speaks; the page
// types the recognised text into the source editor character by character, and on stop
// composes the final transcript like a file transcription. Each dictation is a queue item.

import { hostAvailable, hostInvoke } from '../bridge/bridge.js';
import { getHostApi } from '../bridge/host_api.js';
import { isCurrentQueueItem, setEditorText } from '../core/current_item.js';
import { errorMessageOf, pageElement } from '../core/page_dom.js';
import { callPageHook } from '../core/page_hooks.js';
import { pageTimings } from '../core/page_timings.js';
import { state } from '../core/state.js';
import { showToast } from '../window/toast.js';
import {
  appendToSourceText, redrawSourceAfterDictation, refreshDictationView, selectionReachesSourceEnd, sourceComposing,
} from '../editor/block_view.js';
import { sourceEditorElement } from '../editor/logical_text.js';
import { editorInputIsBusy } from '../editor/editor_idle_gate.js';
import { carryEdits } from '../editor/text_carry.js';
import { composeFinalTranscript } from '../editor/transcript_compose.js';
import { t, tf } from '../i18n/i18n.js';
import { pageDiag } from '../intake/drop_listeners.js';
import { checkModelKey, missingModelFiles } from '../models/model_readiness.js';
import { forgetDownloadEnd, waitForModels } from '../models/root_roads.js';
import { noteQueueJobStarted } from '../queue/queue_runner.js';
import { selectQueueItem } from '../queue/queue_selection.js';
import { queueNameLine } from '../queue/queue_status_text.js';
import { addToQueue } from '../queue/queue_store.js';
import { humanizeEngineErrorText } from '../transcription/engine_errors.js';

const MIC_MODEL_KEY = 'x_asr_zh_en_160ms';
const MIC_RECORDING_COLOR = '#4da6ff';
const MIC_TASK_GONE = 'Task not found'; // the engine's answer after a stop: the normal end
// The backend's words when the engine gave no answer (with the code of a poll's answer).
const ENGINE_NOT_RESPONDING = 'Engine not responding';
const ENGINE_UNREACHABLE_CODE = 'engine_unreachable';

export let micTaskId = null;
export let _micActive = false;
let micItem = null; // the dictation's queue item, followed wherever it stands in the queue
export let _isMicStopping = false;
let micPollCount = 0;
let _micTypeQueue = '';
let _micTyping = false;
let micPollTimer = null;
let micTypeTimer = null;
// The typewriter waited while the user typed.
let _micTypeHeld = false;
// The character the typewriter typed last, while more are waiting ('' once none wait).
let _micTypedLast = '';
// The answer of the stop request: it carries the words recognised after the last poll.
let micStopReply = null;

// Forgets the characters still waiting to be typed (the queue item already holds them).
export function dropMicTypeQueue() {
  _micTypeQueue = '';
  _micTypeHeld = false;
  _micTypedLast = '';
}

// The typewriter types into the editor only while it shows the dictation's item: once the
// user shows another item, what waits is dropped (the dictation's item holds it already, and
// shows it when selected again), and the typewriter rests until that item's words come again.
function typewriterOnItsItem() {
  if (micItem && isCurrentQueueItem(micItem)) return true;
  if (micTypeTimer !== null) clearTimeout(micTypeTimer);
  micTypeTimer = null;
  dropMicTypeQueue();
  _micTyping = false;
  return false;
}

// The recognised characters the typewriter has still to type into the editor for `item`
// (which shows `shown`), as it will type them once the user stops: they belong to the item's
// text, behind what the editor shows.
export function micTextWaiting(item, shown) {
  if (!item || item !== micItem || _micTypeQueue === '') return '';
  return wordGoesOn(String(shown)) ? _micTypeQueue : spaceBetween(String(shown), _micTypeQueue) + _micTypeQueue;
}

// Whether the characters waiting go on with a word the typewriter began, which the text
// `shown` still ends with: then they are the rest of that word, never a word of their own.
function wordGoesOn(shown) {
  if (_micTypedLast === '' || !shown.endsWith(_micTypedLast)) return false;
  return WORD_EDGE.test(_micTypedLast) && WORD_EDGE.test(String.fromCodePoint(_micTypeQueue.codePointAt(0)));
}

async function ensureMicAsrModel() {
  if (!hostAvailable()) return true;
  let check;
  try {
    check = await checkModelKey(MIC_MODEL_KEY);
  } catch (e) {
    console.warn('[Mic] model check failed; the engine reports a missing model itself:', e);
    return true;
  }
  const missing = missingModelFiles(check);
  if (missing.length === 0) return true;
  pageDiag('mic-model-missing', { model_key: MIC_MODEL_KEY, missing });
  showToast(t('micModelDownloading'), 'info');
  forgetDownloadEnd();
  hostInvoke('start_model_download', { model_key: MIC_MODEL_KEY }).catch(() => {});
  callPageHook('initModelDownload');
  const { ready, unwritable } = await waitForModels(
    async () => missingModelFiles(await checkModelKey(MIC_MODEL_KEY)).length === 0,
    [MIC_MODEL_KEY],
    pageTimings.modelRecheckMs,
    pageTimings.micModelWaitMs,
  );
  showToast(unwritable || t(ready ? 'micModelReady' : 'micModelIncomplete'), ready ? 'success' : 'warning');
  return ready;
}

function showMicRecording(recording) {
  const wave = pageElement('micWaveform');
  if (wave) {
    wave.hidden = !recording;
    wave.style.display = recording ? 'flex' : '';
  }
  const button = pageElement('micBtn');
  if (button) button.style.color = recording ? MIC_RECORDING_COLOR : '';
  state.micRecording = recording; // the status area says so
  callPageHook('updateTranscribeButton');
}

// After the stop the microphone no longer records, while the engine decodes what it captured
// before it: the status area and the hint say so until the last words are in.
function showMicDecoding(decoding) {
  if (decoding) showMicRecording(false);
  state.micDecoding = decoding;
  callPageHook('updateTranscribeButton');
}

function micItemInQueue() {
  return micItem && state.queue.includes(micItem) ? micItem : null;
}

// What the editor shows above the dictation's text while it writes into the item shown: that
// the microphone listens, and after the stop that the words said before it are being decoded
// ('' when no dictation writes into the item shown). A word of the page's, never part of the
// text the user edits, exports or is asked about.
export function dictationNote() {
  const item = micItemInQueue();
  if (!_micActive || !item || item.isTranscribing !== true || !isCurrentQueueItem(item)) return '';
  return _isMicStopping ? t('micDecoding') : t('editorMicPlaceholder').trim();
}

function micTaskName() {
  const locale = state.language === 'zh' ? 'zh-CN' : 'en-US';
  const time = new Date().toLocaleTimeString(locale, { hour: '2-digit', minute: '2-digit' }).replace(/:/g, '-');
  return tf('micTaskName', { time });
}

// The words heard since the last pause stand in the editor's status hint while the
// dictation runs; a pause settles them into the text. A file transcription keeps the hint
// for its own state.
const HEARD_WORDS_SHOWN = 60; // characters, the end of the words
let _heardWordsShown = false;

function endOfWords(words) {
  const chars = Array.from(words);
  return chars.length > HEARD_WORDS_SHOWN ? '…' + chars.slice(1 - HEARD_WORDS_SHOWN).join('') : words;
}

// Until words are heard, the status line says that the microphone listens, and after the
// stop that the words are being decoded (`idle`: 'listening', 'decoding' or ''): a word of
// the page's, never part of the text the user edits.
const IDLE_HINTS = Object.freeze({ listening: 'editorMicPlaceholder', decoding: 'micDecoding' });

let heardNow = { words: '', idle: '' }; // what the dictation heard last, and its state

function showHeardWords(partial, idle = '') {
  heardNow = { words: typeof partial === 'string' ? partial.trim() : '', idle };
  refreshHeardWords();
}

// The status line tells of the dictation only while its item is shown: shown another item, the
// line is cleared of it, and shown the dictation's item again, it tells of it at once.
export function refreshHeardWords() {
  if (state.isTranscribing) return;
  const { words, idle } = micItem && isCurrentQueueItem(micItem) ? heardNow : { words: '', idle: '' };
  if (words !== '') {
    callPageHook('showStreamingStatus', true, tf('micHeardWords', { words: endOfWords(words) }));
    _heardWordsShown = true;
  } else if (IDLE_HINTS[idle]) {
    callPageHook('showStreamingStatus', true, t(IDLE_HINTS[idle]).trim());
    _heardWordsShown = true;
  } else if (_heardWordsShown) {
    callPageHook('showStreamingStatus', false);
    _heardWordsShown = false;
  }
}

function _cleanupMicSession() {
  showHeardWords('');
  if (micPollTimer !== null) clearTimeout(micPollTimer);
  micPollTimer = null;
  micTaskId = null;
  micStopReply = null;
  _micActive = false;
  _isMicStopping = false;
  showMicRecording(false);
  showMicDecoding(false);
  refreshDictationView();
  callPageHook('processNextInQueue');
  callPageHook('refreshActionButtons');
}

// Why a dictation failed, in the page's words: an engine that gave no answer, else the
// engine's or the backend's own text, made readable.
function dictationFailureText(error, code) {
  const text = typeof error === 'string' ? error : '';
  if (code === ENGINE_UNREACHABLE_CODE || text === ENGINE_NOT_RESPONDING) return t('micEngineStopped');
  return humanizeEngineErrorText(text) || t('editorUnknownError');
}

function holdsWords(item) {
  return /\S/u.test(typeof item.text === 'string' ? item.text : '') || /\S/u.test(typeof item.dictated === 'string' ? item.dictated : '');
}

// A dictation that fails keeps what it holds: the words dictated before the failure and those
// the user typed become its finished text, as a stop would have made them, and the failure is
// told beside them (its row, and a toast now). One that holds no word has failed; a dictation
// has no recording to transcribe again, so neither offers a retry. Answers the failure's text.
function finishMicWithError(item, error, code = '') {
  const reason = dictationFailureText(error, code);
  if (!item) return reason;
  if (holdsWords(item)) {
    finishMicWithText(item, { chunks: [], final: null });
    item.micFailure = reason;
    item.error = null;
    callPageHook('renderQueue');
    showToast(tf('micEndedEarlyKept', { name: queueNameLine(item), reason }), 'warning');
    return reason;
  }
  item.status = 'error';
  item.isTranscribing = false;
  item.error = reason;
  callPageHook('renderQueue');
  if (isCurrentQueueItem(item)) setEditorText(t('editorMicError') + reason);
  return reason;
}

function failMicStart(errorText, alertKey) {
  showMicRecording(false);
  dropMicTypeQueue();
  const reason = finishMicWithError(micItemInQueue(), errorText);
  // A blocking alert: the dictation did not start at all.
  globalThis.alert(t(alertKey) + reason);
  micItem = null;
  _micActive = false;
  refreshDictationView();
  callPageHook('refreshActionButtons');
}

async function startMicRecording() {
  _micActive = true;
  callPageHook('refreshActionButtons');
  if (!(await ensureMicAsrModel())) {
    _micActive = false;
    callPageHook('refreshActionButtons');
    return;
  }
  try {
    showMicRecording(true);
    const item = addToQueue({ name: micTaskName(), type: 'mic' }, '');
    micItem = item;
    if (item) {
      item.status = 'processing';
      item.isTranscribing = true;
      noteQueueJobStarted(item);
      selectQueueItem(state.queue.indexOf(item));
      item.text = '';
      item.dictated = '';
    }
    dropMicTypeQueue();
    if (isCurrentQueueItem(item)) {
      callPageHook('resetStreamDisplay', sourceEditorElement(), state.queue.indexOf(item));
      setEditorText('');
    }
    refreshDictationView();
    showHeardWords('', 'listening');
    const reply = await getHostApi().start_mic_recording();
    if (!reply || reply._streaming !== true) {
      failMicStart((reply && reply.error) || t('editorUnknownError'), 'micStartFailed');
      return;
    }
    micTaskId = reply.task_id;
    micPollCount = 0;
    callPageHook('refreshActionButtons');
    pollMicResult();
  } catch (e) {
    failMicStart(errorMessageOf(e) || String(e), 'micAccessFailed');
  }
}

export function stopMicRecording() {
  if (_isMicStopping) return;
  _isMicStopping = true;
  if (micTaskId !== null) {
    showMicDecoding(true);
    refreshDictationView();
    showHeardWords('', 'decoding');
    micStopReply = getHostApi()
      .stop_mic_recording(micTaskId)
      .catch((e) => {
        console.warn('[Mic] stop_mic_recording failed:', e);
        return null;
      });
  }
}

// After a stop the engine has dropped the task; the words it recognised after the last
// poll came with the stop's answer and join the collected text.
async function withStopReply(item, reply) {
  if (reply.error !== MIC_TASK_GONE || micStopReply === null) return reply;
  const closing = await micStopReply;
  if (!closing || typeof closing !== 'object' || closing.success === false) return reply;
  const tail = chunkTexts(closing.chunks);
  if (item && tail !== '') appendDictated(item, tail);
  return Object.assign({}, reply, { final: reply.final || closing.final || null, chunks: reply.chunks });
}

// Words the engine recognised join the item's text, and the editor's when it shows the item:
// behind the words the user typed, apart from them (`spaceBetween`), whether the item is
// shown or not; the dictated words alone stay as the engine gave them.
function appendDictated(item, fresh) {
  item.dictated = (item.dictated || '') + fresh;
  const text = typeof item.text === 'string' ? item.text : '';
  const joined = spaceBetween(text, fresh) + fresh;
  item.text = text + joined;
  if (isCurrentQueueItem(item)) micTypeAppend(joined);
}

function chunkTexts(chunks) {
  return (Array.isArray(chunks) ? chunks : [])
    .map((c) => (c && typeof c === 'object' ? (typeof c.text === 'string' ? c.text : '') : c === null || c === undefined ? '' : String(c)))
    .join('');
}

// The final transcript with what the user typed while the dictation wrote (`typed`: the
// item's text, out of the dictated words `dictated` and the user's edits): those edits carried
// into the composed text among the same words.
function withUserEdits(composed, dictated, typed) {
  if (typed === dictated) return composed;
  return { ...composed, text: carryEdits(dictated, typed, composed.text), plain: carryEdits(dictated, typed, composed.plain) };
}

function finishMicWithText(item, reply) {
  const final = reply.final && typeof reply.final === 'object' ? reply.final : null;
  const dictated = item && typeof item.dictated === 'string' ? item.dictated : '';
  const typed = item && typeof item.text === 'string' ? item.text : dictated;
  const finalText = dictated || (final && typeof final.text === 'string' && final.text) || chunkTexts(reply.chunks);
  if (item) {
    if (!item.text) item.text = finalText;
    if (final && Array.isArray(final.segments)) item.segments = final.segments;
    // The language the engine recognised, which a JSON export records.
    if (final && typeof final.language === 'string' && final.language) item.recognisedLanguage = final.language;
    item.status = 'done';
    item.progress = 100;
    item.isTranscribing = false;
    callPageHook('renderQueue');
  }
  // An empty final never wipes the text already on screen.
  const fallback = item && isCurrentQueueItem(item) ? sourceEditorElement().value.trim() : '';
  const segments = item && Array.isArray(item.segments) ? item.segments : [];
  const composed = withUserEdits(composeFinalTranscript(finalText, segments), dictated, typed);
  const clean = composed.plain || fallback;
  const display = composed.text || clean;
  if (!item) return;
  // The item's text is the transcript as the editor shows it (stamped blocks), which every
  // export writes; the engine's words alone stay beside it.
  item.text = display;
  item.textPlain = clean;
  item.segments = segments;
  item.status = 'done';
  callPageHook('renderQueue');
  if (!isCurrentQueueItem(item)) return;
  setEditorText(display);
  state.transcribedText = display;
  state.transcribedSegments = segments;
  // Ended with no click (a failed engine, the longest length), it may end under the user's
  // typing: the caret stays in the blocks, among the same words.
  redrawSourceAfterDictation(item);
  callPageHook('updateTranscribeButton');
  callPageHook('updateMicButton');
  callPageHook('__voxloomRefreshDaxo');
}

function scheduleMicPoll() {
  micPollTimer = setTimeout(() => {
    micPollTimer = null;
    pollMicResult();
  }, pageTimings.micPollMs);
}

async function pollMicResult() {
  if (micTaskId === null) return;
  try {
    micPollCount += 1;
    // At its longest a dictation is stopped as the user's click would stop it: the words
    // said before the stop are still decoded into the item, and the user is told why.
    if (micPollCount > pageTimings.micPollLimit && !_isMicStopping) {
      showToast(t('micLongestReached'), 'warning');
      stopMicRecording();
    }
    const reply = await getHostApi().poll_mic_result(micTaskId);
    if (!reply || typeof reply !== 'object') throw new Error('no reply');
    const item = micItemInQueue();
    if (reply.done === true) {
      const last = await withStopReply(item, reply);
      micTypeFlush();
      const error = typeof last.error === 'string' && last.error !== '' && last.error !== MIC_TASK_GONE ? last.error : '';
      if (error) finishMicWithError(item, error, last.error_code);
      else finishMicWithText(item, last);
      _cleanupMicSession();
      return;
    }
    const fresh = chunkTexts(reply.chunks);
    if (fresh !== '' && item) {
      appendDictated(item, fresh);
      const now = Date.now();
      if (!item._lastRender || now - item._lastRender > pageTimings.micRedrawMs) {
        item._lastRender = now;
        callPageHook('renderQueue');
      }
    }
    showHeardWords(reply.partial, _isMicStopping ? 'decoding' : 'listening');
    scheduleMicPoll();
  } catch (e) {
    console.error('[Mic] poll failed; the dictation ends here:', e);
    // The item keeps what it holds, and says why it ended.
    const item = micItemInQueue();
    if (item && item.status === 'processing') {
      micTypeFlush();
      finishMicWithError(item, errorMessageOf(e) || String(e));
    }
    _cleanupMicSession();
  }
}

function micTypeDelay() {
  if (_micTypeQueue.length > 40) return pageTimings.micTypeFastMs;
  if (_micTypeQueue.length > 15) return pageTimings.micTypeMediumMs;
  return pageTimings.micTypeSlowMs;
}

// The user types, or an input method composes, in the editor: the typewriter waits.
function userIsTyping() {
  return editorInputIsBusy() || sourceComposing();
}

// Dictated words typed behind the user's own start a word of their own, whatever the text
// ends with ("Notes:", "Up 50%", 'He said "fine"', "Notes -"): a space goes between, unless
// the text ends in white space or an opening bracket, the dictated words begin with white
// space or a mark that closes what stands before it (", and", ". Then", "%"), or either side
// is of a script written without spaces.
const WORD_EDGE = /[\p{L}\p{N}]/u;
const OPENS = /[\s\p{Ps}]/u;
const CLOSES = /[\s'\p{Pe}\p{Pf}.,;:!?%\u2026\u2030\u3001\u3002\uff0c\uff0e\uff1a\uff1b\uff01\uff1f]/u;
const UNSPACED_SCRIPT = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Thai}]/u;

function spaceBetween(shown, waiting) {
  const last = Array.from(shown.slice(-2)).pop() || '';
  const next = waiting === '' ? '' : String.fromCodePoint(waiting.codePointAt(0));
  if (last === '' || next === '' || OPENS.test(last) || CLOSES.test(next)) return '';
  return UNSPACED_SCRIPT.test(last) || UNSPACED_SCRIPT.test(next) ? '' : ' ';
}

// The space goes into the item's text too, unless the save of the user's typing put it there.
function keepWordsApart() {
  const editor = sourceEditorElement();
  if (!editor || wordGoesOn(editor.value) || spaceBetween(editor.value, _micTypeQueue) === '') return;
  const text = micItem && typeof micItem.text === 'string' ? micItem.text : '';
  const head = text.length - _micTypeQueue.length;
  if (text.endsWith(_micTypeQueue) && head > 0 && !/\s/.test(text[head - 1])) {
    micItem.text = text.slice(0, head) + ' ' + _micTypeQueue;
  }
  _micTypeQueue = ' ' + _micTypeQueue;
}

// While the user types into the editor, or holds a selection that reaches its end, the
// dictated characters wait (the item's text holds them already): they never land inside a
// word the user is typing, nor glued to what the user types over the selection.
function micTypeStep() {
  micTypeTimer = null;
  if (!typewriterOnItsItem()) return;
  if (_micTypeQueue === '') {
    _micTyping = false;
    return;
  }
  if (userIsTyping() || selectionReachesSourceEnd()) {
    _micTypeHeld = true;
    micTypeTimer = setTimeout(micTypeStep, pageTimings.micTypeSlowMs);
    return;
  }
  if (_micTypeHeld) {
    _micTypeHeld = false;
    keepWordsApart();
  }
  const ch = String.fromCodePoint(_micTypeQueue.codePointAt(0));
  _micTypeQueue = _micTypeQueue.slice(ch.length);
  _micTypedLast = _micTypeQueue === '' ? '' : ch;
  appendToSourceText(ch);
  micTypeTimer = setTimeout(micTypeStep, micTypeDelay());
}

function micTypeAppend(text) {
  if (!text || !typewriterOnItsItem()) return;
  _micTypeQueue += text;
  if (_micTyping) return;
  _micTyping = true;
  micTypeStep();
}

function micTypeFlush() {
  if (!typewriterOnItsItem()) return;
  if (micTypeTimer !== null) clearTimeout(micTypeTimer);
  micTypeTimer = null;
  if (_micTypeHeld) keepWordsApart();
  _micTypeHeld = false;
  if (_micTypeQueue !== '') appendToSourceText(_micTypeQueue);
  _micTypeQueue = '';
  _micTypedLast = '';
  _micTyping = false;
}

// Before the user's key, paste or cut lands in the source text while a dictation writes: the
// word the typewriter had begun is typed out whole at once (unless the user is in the middle
// of typing), never cut by the user's key. The words behind it stay waiting: the user never
// saw them, so no edit of what the editor shows (a select-all replace, a delete to the end,
// a paste over the end) takes them; the item's text holds them behind the user's edit, and
// the typewriter types them there.
export function settleDictatedWords() {
  if (!micItem || !isCurrentQueueItem(micItem) || _micTypeQueue === '' || userIsTyping()) return;
  const editor = sourceEditorElement();
  if (!editor || !wordGoesOn(editor.value)) return;
  const rest = /^\S*/u.exec(_micTypeQueue)[0];
  _micTypeQueue = _micTypeQueue.slice(rest.length);
  _micTypedLast = '';
  appendToSourceText(rest);
}

// A second click while a start is under way (model check, start request) is ignored: the
// page runs one dictation at a time. While a stopped dictation is still decoding, the engine
// refuses a new one (one decoder per microphone): the click is answered with its reason.
function onMicButtonClick() {
  if (state.isTranscribing) {
    console.info('[Mic] a file transcription runs; the microphone waits');
    return;
  }
  if (_isMicStopping) {
    showToast(t('micStillDecoding'), 'warning');
    return;
  }
  if (micTaskId !== null) {
    stopMicRecording();
    return;
  }
  if (_micActive) return;
  startMicRecording().catch((e) => console.error('[Mic] start failed:', e));
}

export function bindMicButton() {
  const button = pageElement('micBtn');
  if (button) button.addEventListener('click', onMicButtonClick);
}
