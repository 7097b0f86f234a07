// The editor's state without a window: the save-back into the current item with labels
// shown and hidden, a rename reaching every pane and stored text, and which text an export
// takes. The page script runs on a few stand-in elements.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';

// The whole page script, and the modules whose exports the tests use.
const PAGE_MODULES = [
  'app.js',
  'core/state.js',
  'editor/logical_text.js',
  'export/export_menu.js',
  'speakers/speaker_labels.js',
];

// Text areas keep `value`, the translation element `textContent`; nothing else exists.
async function pageWithPanes() {
  const elements = {
    editorText: { value: '', dispatchEvent() {} },
    restoreText: { value: '' },
    editorTarget: { textContent: '' },
  };
  const document = { getElementById: (id) => elements[id] || null, querySelectorAll: () => [] };
  const page = await loadPage(PAGE_MODULES, { document });
  return { page, elements };
}

function withCurrentItem(page, item) {
  page.run('state').queue.push(item);
  page.run('state').currentQueueIndex = page.run('state').queue.length - 1;
  return item;
}

test('the save-back keeps one text: an edit in either view, a mere redisplay changes nothing', async () => {
  const { page } = await pageWithPanes();
  const cases = [
    {
      name: 'labels shown: the editor is the logical text',
      item: { text: 'old' },
      editor: '[00:01] A: new',
      visible: true,
      want: { text: '[00:01] A: new' },
      transcribed: '[00:01] A: new',
    },
    {
      name: 'hidden, unchanged view: nothing is taken',
      item: { text: '[00:01] A: hi' },
      editor: '[00:01] hi',
      visible: false,
      want: { text: '[00:01] A: hi' },
      transcribed: null,
    },
    {
      name: 'hidden, edited view: carried into the labelled text',
      item: { text: '[00:01] A: hi\n[00:02] B: yo' },
      editor: '[00:01] hello\n[00:02] yo',
      visible: false,
      want: { text: '[00:01] A: hello\n[00:02] B: yo' },
      transcribed: '[00:01] A: hello\n[00:02] B: yo',
    },
    {
      name: 'hidden, item without text: the editor is the text',
      item: { text: '' },
      editor: 'B: typed',
      visible: false,
      want: { text: 'B: typed' },
      transcribed: 'B: typed',
    },
  ];
  for (const c of cases) {
    const item = plain(c.item);
    assert.equal(page.saveBackToItem(item, c.editor, c.visible), c.transcribed, c.name);
    assert.deepEqual(item, c.want, c.name);
  }
});

test('a rename reaches the editor, both result panes, the stored texts and the segments', async () => {
  const { page, elements } = await pageWithPanes();
  const item = withCurrentItem(page, {
    file: { name: 'talk.wav' },
    status: 'done',
    text: '[00:01] A: hi\n[00:04] B: yo\n[00:06] A: bye',
    segments: [
      { start: 1, end: 4, text: 'A: hi', speaker: 'A' },
      { start: 4, end: 6, text: 'B: yo', speaker: 'B' },
    ],
    speakerSegments: [{ start: 0, end: 3, label: 'A' }, { start: 3, end: 6, speaker: 'B' }],
    restoreText: '[00:01] A: hi!\n[00:04] B: yo!',
    translatedText: '[00:01] A: 你好\n[00:04] B: 哟',
  });
  elements.editorText.value = item.text;
  elements.restoreText.value = item.restoreText;
  elements.editorTarget.textContent = item.translatedText;
  page.applySpeakerRename('A', ' Alice ');
  assert.equal(item.text, '[00:01] Alice: hi\n[00:04] B: yo\n[00:06] Alice: bye');
  assert.equal(elements.editorText.value, item.text);
  assert.equal(page.run('state').transcribedText, item.text);
  assert.equal(elements.restoreText.value, '[00:01] Alice: hi!\n[00:04] B: yo!');
  assert.equal(elements.editorTarget.textContent, '[00:01] Alice: 你好\n[00:04] B: 哟');
  assert.equal(item.restoreText, elements.restoreText.value);
  assert.equal(item.translatedText, elements.editorTarget.textContent);
  assert.deepEqual(plain(item.segments.map((s) => [s.speaker, s.text])), [['Alice', 'Alice: hi'], ['B', 'B: yo']]);
  assert.deepEqual(plain(item.speakerSegments.map((s) => s.label || s.speaker)), ['Alice', 'B']);

  // Renaming to an existing name asks first: nothing changes until the user merges.
  page.applySpeakerRename('B', 'Alice');
  assert.equal(item.text, '[00:01] Alice: hi\n[00:04] B: yo\n[00:06] Alice: bye');
  page.applySpeakerRename('B', 'Alice', true); // the user's "Merge anyway"
  assert.equal(item.text, '[00:01] Alice: hi\n[00:04] Alice: yo\n[00:06] Alice: bye');
  // To blanks or itself changes nothing.
  for (const to of ['   ', 'Alice']) {
    page.applySpeakerRename('Alice', to);
    assert.equal(item.text, '[00:01] Alice: hi\n[00:04] Alice: yo\n[00:06] Alice: bye', JSON.stringify(to));
  }
});

test('hidden labels: the editor shows content only, a rename still changes the labels', async () => {
  const { page, elements } = await pageWithPanes();
  const item = withCurrentItem(page, { status: 'done', text: '[00:01] A: hi\n[00:04] B: yo', segments: [] });
  elements.editorText.value = item.text;
  page.setSpeakerLabelsVisible(false);
  assert.equal(elements.editorText.value, '[00:01] hi\n[00:04] yo');
  assert.equal(page.getLogicalText(), item.text);
  page.saveEditorToQueue(); // a redisplay is no edit
  assert.equal(item.text, '[00:01] A: hi\n[00:04] B: yo');
  page.applySpeakerRename('A', 'Ann');
  assert.equal(item.text, '[00:01] Ann: hi\n[00:04] B: yo');
  assert.equal(elements.editorText.value, '[00:01] hi\n[00:04] yo');
  page.setSpeakerLabelsVisible(true);
  assert.equal(elements.editorText.value, '[00:01] Ann: hi\n[00:04] B: yo');
});

test('hiding labels leaves a result pane the user edited alone', async () => {
  const { page, elements } = await pageWithPanes();
  withCurrentItem(page, { status: 'done', text: 'A: x', restoreText: 'A: fixed', translatedText: 'A: übersetzt' });
  elements.restoreText.value = 'A: fixed';
  elements.editorTarget.textContent = 'A: übersetzt, edited by hand';
  page.setSpeakerLabelsVisible(false);
  assert.equal(elements.restoreText.value, 'fixed');
  assert.equal(elements.editorTarget.textContent, 'A: übersetzt, edited by hand');
  page.setSpeakerLabelsVisible(true);
  assert.equal(elements.restoreText.value, 'A: fixed');
});

test('the export takes the shown translation, else the source as the label switch says', async () => {
  const { page } = await pageWithPanes();
  const base = { translationShown: false, translationText: '译文', labelsVisible: true, transcribedText: '[00:12] Speaker 1: hello', editorValue: 'editor' };
  const cases = [
    { name: 'translation shown', view: { translationShown: true }, want: '译文' },
    { name: 'labels shown', view: {}, want: '[00:12] Speaker 1: hello' },
    { name: 'labels shown, no transcript text', view: { transcribedText: '' }, want: 'editor' },
    { name: 'hidden, no content-only edit', view: { labelsVisible: false }, want: '[00:12] hello' },
    { name: 'hidden, only the editor', view: { labelsVisible: false, transcribedText: '', editorValue: 'A: x' }, want: 'x' },
    { name: 'nothing', view: { transcribedText: '', editorValue: '' }, want: '' },
  ];
  for (const c of cases) assert.equal(page.exportSourceText(Object.assign({}, base, c.view)), c.want, c.name);
});
