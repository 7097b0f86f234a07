// The user's work counted pane by pane: which export clears which pane, and only when the
// file holds the pane's text as it is now; a pane no export writes (the correction) keeps its
// work until the user takes the edits back; a dictation's text is work until written; the
// queue's limit keeps what no file holds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';

const page = await loadPage(['queue/unexported_work.js', 'queue/queue_items.js', 'speakers/speaker_label_text.js']);

const SOURCE = '[00:00] SPEAKER_00: Hello world. my own notes';
const TRANSLATION = '[00:00] SPEAKER_00: Hallo Welt. meine Notizen';
const CORRECTION = '[00:00] SPEAKER_00: Hello, world. my own notes';

// A finished item whose three panes the user edited.
function editedItem(over = {}) {
  return {
    file: { name: 'conv1.wav' }, status: 'done', text: SOURCE, translatedText: TRANSLATION, restoreText: CORRECTION,
    editedPanes: { source: true, target: true, restore: true }, ...over,
  };
}

// An export as the menu describes it: the text shown (source or translation) in `format`.
function exported(format, { translation = false, labels = true, segments = false, placed = true, text } = {}) {
  const shown = translation ? TRANSLATION : SOURCE;
  return {
    format, translationShown: translation, labelsVisible: labels,
    writtenText: text !== undefined ? text : labels ? shown : page.stripSpeakerLabels(shown),
    segmentsWritten: segments, segmentsHoldEdits: placed, segmentSourceText: SOURCE,
  };
}

test('an export clears only the pane whose text it wrote whole', () => {
  const cases = [
    ['TXT of the source', exported('txt'), ['restore', 'target']],
    ['TXT of the translation', exported('txt', { translation: true }), ['source', 'restore']],
    ['DOCX of the source with the labels hidden', exported('docx', { labels: false }), ['restore', 'target']],
    ['SRT of the source from its segments', exported('srt', { segments: true }), ['restore', 'target']],
    ['SRT from the Translation tab writes the segments: the source', exported('srt', { translation: true, segments: true }), ['restore', 'target']],
    ['SRT of the translation without segments', exported('srt', { translation: true }), ['source', 'restore']],
    ['JSON from the Translation tab holds both', exported('json', { translation: true, segments: true }), ['restore']],
    ['JSON whose segments could not take the edits', exported('json', { translation: true, segments: true, placed: false }), ['source', 'restore']],
    ['LRC whose segments could not take the edits', exported('lrc', { segments: true, placed: false }), ['source', 'restore', 'target']],
    ['a file of an older text of the source', exported('txt', { text: '[00:00] SPEAKER_00: Hello world.' }), ['source', 'restore', 'target']],
    ['a file of nothing but blanks', exported('txt', { text: '  ' }), ['source', 'restore', 'target']],
  ];
  for (const [name, description, left] of cases) {
    const item = editedItem();
    page.noteExportHolds(item, page.panesAnExportHolds(item, description));
    assert.deepEqual(plain(page.unexportedPanes(item)), left, name);
  }
});

test('a renamed speaker is work that a file without labels does not hold', () => {
  const item = editedItem({ renamedSpeakers: true });
  page.noteExportHolds(item, page.panesAnExportHolds(item, exported('txt', { labels: false })));
  assert.deepEqual(plain(page.unexportedPanes(item)), ['source', 'restore', 'target']);
  page.noteExportHolds(item, page.panesAnExportHolds(item, exported('txt')));
  assert.deepEqual(plain(page.unexportedPanes(item)), ['restore', 'target']);
});

test('words typed after an export count again; taking them back makes the pane safe again', () => {
  const item = editedItem({ editedPanes: { source: true } });
  const held = page.panesAnExportHolds(item, exported('txt'));
  item.text = SOURCE + ' typed while the dialog was open';
  page.noteExportHolds(item, held); // the file holds the text as it was when the export was built
  assert.deepEqual(plain(page.unexportedPanes(item)), ['source']);
  item.text = SOURCE;
  assert.deepEqual(plain(page.unexportedPanes(item)), []);
});

test('the correction has no export: its edits count until they are taken back or a new correction replaces them', () => {
  const item = editedItem({ editedPanes: {}, restoreText: CORRECTION });
  page.notePaneWrittenByJob(item, 'restore');
  assert.deepEqual(plain(page.unexportedPanes(item)), [], 'a correction as its job gave it');
  item.restoreText = CORRECTION + ' typed';
  page.noteUserEdit(item, 'restore');
  for (const description of [exported('txt'), exported('txt', { translation: true }), exported('json', { segments: true })]) {
    page.noteExportHolds(item, page.panesAnExportHolds(item, description));
    assert.deepEqual(plain(page.unexportedPanes(item)), ['restore'], description.format);
  }
  item.restoreText = CORRECTION;
  assert.deepEqual(plain(page.unexportedPanes(item)), [], 'the edit taken back');
  item.restoreText = 'a new correction';
  page.notePaneWrittenByJob(item, 'restore');
  assert.deepEqual(plain(page.unexportedPanes(item)), []);
});

test('a dictation is work until a file holds its text; a translation the user did not touch is none', () => {
  const dictation = { file: { name: 'Voice transcription 09-30', type: 'mic' }, status: 'done', text: 'dictated words', translatedText: 'diktierte Worte' };
  assert.deepEqual(plain(page.unexportedPanes(dictation)), ['source']);
  page.noteExportHolds(dictation, page.panesAnExportHolds(dictation, { format: 'txt', translationShown: true, labelsVisible: true, writtenText: 'diktierte Worte' }));
  assert.deepEqual(plain(page.unexportedPanes(dictation)), ['source'], 'its translation exported');
  page.noteExportHolds(dictation, page.panesAnExportHolds(dictation, { format: 'txt', translationShown: false, labelsVisible: true, writtenText: 'dictated words' }));
  assert.deepEqual(plain(page.unexportedPanes(dictation)), []);
});

test('a pane without words holds no work: a dictation stopped before its first word, words typed and deleted again', () => {
  const dictation = (over) => ({ file: { name: 'Voice transcription 09-30', type: 'mic' }, status: 'done', text: '', ...over });
  const cases = [
    ['stopped before any word', dictation({}), []],
    ['typed into, then every word deleted', dictation({ editedPanes: { source: true } }), []],
    ['only blanks left', dictation({ text: ' \n ', editedPanes: { source: true } }), []],
    ['a translation deleted to nothing', editedItem({ translatedText: '', editedPanes: { target: true } }), []],
    ['one word left', dictation({ text: 'a', editedPanes: { source: true } }), ['source']],
  ];
  for (const [name, item, want] of cases) assert.deepEqual(plain(page.unexportedPanes(item)), want, name);
});

test('the queue limit keeps every item holding work no file holds', () => {
  const done = (name, over = {}) => ({ file: { name }, status: 'done', text: 'words', ...over });
  const queue = [
    done('restore edited, source exported', { restoreText: 'mine', editedPanes: { restore: true }, safePaneTexts: { source: 'words' } }),
    done('source typed after a translation export', { translatedText: 'T', editedPanes: { source: true }, safePaneTexts: { target: 'T' } }),
    done('exported whole', { editedPanes: { source: true }, safePaneTexts: { source: 'words' } }),
    done('untouched'),
  ];
  const dropped = page.queueOverflow(queue, page.holdsUnexportedWork, 2).map((item) => item.file.name);
  assert.deepEqual(plain(dropped), ['exported whole', 'untouched']);
});

test('a label the user typed is work a file without labels does not hold; lines joined or removed write none', () => {
  const cases = [
    ['a name typed over a speaker\'s', SOURCE.replace('SPEAKER_00:', 'Ann Lee:'), true],
    ['another speaker\'s name typed over one', '[00:00] SPEAKER_00: a\n[00:03] SPEAKER_00: b', true],
    ['words that read as a label at a line\'s start', SOURCE + '\nTodo: call Ann', true],
    ['words typed after the label', SOURCE + ' and more', false],
    ['a line removed', '[00:03] SPEAKER_01: b', false],
  ];
  for (const [name, after, typedLabel] of cases) {
    const before = name.startsWith('another') || name.startsWith('a line') ? '[00:00] SPEAKER_00: a\n[00:03] SPEAKER_01: b' : SOURCE;
    const item = editedItem({ text: after, editedPanes: {} });
    page.noteUserEdit(item, 'source', before);
    page.noteExportHolds(item, page.panesAnExportHolds(item, exported('txt', { labels: false, text: page.stripSpeakerLabels(after) })));
    assert.equal(page.unexportedPanes(item).includes('source'), typedLabel, name);
  }
});

test('edits exported and then taken back to the text the job gave leave no work; other texts stay work', () => {
  for (const [name, last, work] of [['back to the transcript', SOURCE, false], ['back to the export', SOURCE + ' typed', false],
    ['on to words no file holds', SOURCE + ' typed and more', true]]) {
    const item = editedItem({ editedPanes: {}, text: SOURCE });
    page.notePaneWrittenByJob(item, 'source');
    item.text = SOURCE + ' typed';
    page.noteUserEdit(item, 'source', SOURCE);
    page.noteExportHolds(item, page.panesAnExportHolds(item, exported('txt', { text: SOURCE + ' typed' })));
    item.text = last;
    assert.equal(page.unexportedPanes(item).includes('source'), work, name);
  }
});
