// Typing into blocks drawn before the page changed their pane's text (a rename, a speaker
// run, the labels hidden, words added): the typing goes into the text as it is now, so that
// the write-back never brings back what the change replaced, and no key the user pressed
// is lost.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fakeEngineHost, waitFor } from './support/fake_engine_host.mjs';
import { FakeEvent, typeIntoBlock } from './support/fake_dom.mjs';
import { loadPage } from './support/page.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

const merge = await loadPage(['editor/block_merge.js', 'editor/block_model.js']);

// The text `drawn` was drawn as blocks, the user turned block `at` into `typed`, and the
// pane's text became `current` meanwhile: the text written back.
function writtenBack(drawn, at, typed, current) {
  const model = merge.sourceSegModel(drawn);
  const bodies = model.blocks.map((b, i) => (i === at ? typed : b.body));
  return merge.mergeTypedBlocks(model, bodies, merge.sourceSegModel(current));
}

// A transcript as the composer writes it (a blank line between stamped lines), and as the
// speaker run writes it: each line labelled, no blank lines, the second passage cut in two
// where the voice changed without a pause.
const COMPOSED = '[00:00] Good morning everyone, the meeting starts tonight.\n\n' +
  '[00:05] We drove to the golf club and the members were happy.\n\n[00:09] Thank you all.';
const LABELLED = '[00:00] SPEAKER_00: Good morning everyone, the meeting starts tonight.\n' +
  '[00:05] SPEAKER_01: We drove to the golf club\n[00:07] SPEAKER_00: and the members were happy.\n' +
  '[00:09] SPEAKER_01: Thank you all.';

test('typing into the blocks of a composed text whose labels landed goes among the same words of the labelled text', () => {
  const first = 'Good morning everyone, the meeting starts tonight.\n';
  const cut = 'We drove to the golf club and the members were happy.\n';
  const line = (n, text) => LABELLED.split('\n').map((l, i) => (i === n ? text : l)).join('\n');
  const cases = [
    { name: 'words at the end of a line', at: 0, typed: first.replace('tonight.', 'tonight. alpha beta'),
      want: line(0, '[00:00] SPEAKER_00: Good morning everyone, the meeting starts tonight. alpha beta') },
    { name: 'a letter in the middle of a line', at: 0, typed: first.replace('morning', 'mornings'),
      want: line(0, '[00:00] SPEAKER_00: Good mornings everyone, the meeting starts tonight.') },
    { name: 'a word at the start of a line, behind the label', at: 0, typed: 'Well, ' + first,
      want: line(0, '[00:00] SPEAKER_00: Well, Good morning everyone, the meeting starts tonight.') },
    { name: 'a word deleted', at: 0, typed: first.replace('everyone, ', ''),
      want: line(0, '[00:00] SPEAKER_00: Good morning the meeting starts tonight.') },
    { name: 'the blank line typed on', at: 0, typed: first + 'new words',
      want: line(0, '[00:00] SPEAKER_00: Good morning everyone, the meeting starts tonight.\nnew words') },
    { name: 'a passage cut in two, typed in its first half', at: 1, typed: cut.replace('club', 'clubs'),
      want: line(1, '[00:05] SPEAKER_01: We drove to the golf clubs') },
    { name: 'a passage cut in two, typed in its second half', at: 1, typed: cut.replace('members', 'new members'),
      want: line(2, '[00:07] SPEAKER_00: and the new members were happy.') },
    { name: 'a passage cut in two, typed at its end', at: 1, typed: cut.replace('happy.', 'happy. Yes'),
      want: line(2, '[00:07] SPEAKER_00: and the members were happy. Yes') },
    { name: 'the last line, which has no blank line', at: 2, typed: 'Thank you all. Bye',
      want: line(3, '[00:09] SPEAKER_01: Thank you all. Bye') },
  ];
  for (const c of cases) assert.equal(writtenBack(COMPOSED, c.at, c.typed, LABELLED), c.want, c.name);
  // Paragraphs of plain text, other scripts, a paragraph added meanwhile.
  assert.equal(writtenBack('今天 天气 很好\n\n\n第二 段', 0, '今天 的 天气 很好', '今天 天气 很好\n\n\n第二 段\n\n第三 段'),
    '今天 的 天气 很好\n\n\n第二 段\n\n第三 段', 'paragraphs');
});

test('typing into blocks drawn from an older text goes into the text as it is now', () => {
  const cases = [
    { name: 'a speaker renamed, words typed at the end of one of his lines',
      drawn: '[00:00] Ann: good morning\n[00:03] SPEAKER_01: turn left now\n[00:06] SPEAKER_01: yes',
      at: 1, typed: 'SPEAKER_01: turn left now more',
      current: '[00:00] Ann: good morning\n[00:03] Bob Ray: turn left now\n[00:06] Bob Ray: yes',
      want: '[00:00] Ann: good morning\n[00:03] Bob Ray: turn left now more\n[00:06] Bob Ray: yes' },
    { name: 'renamed in another script, a word typed in the middle',
      drawn: '[00:00] SPEAKER_00: 今天 天气 很好\n[00:04] SPEAKER_01: 是的',
      at: 0, typed: 'SPEAKER_00: 今天 的 天气 很好',
      current: '[00:00] 王小明: 今天 天气 很好\n[00:04] SPEAKER_01: 是的',
      want: '[00:00] 王小明: 今天 的 天气 很好\n[00:04] SPEAKER_01: 是的' },
    { name: 'a speaker run labelled the lines',
      drawn: '[00:00] good morning\n[00:03] turn left now',
      at: 1, typed: 'turn right now',
      current: '[00:00] SPEAKER_00: good morning\n[00:03] SPEAKER_01: turn left now',
      want: '[00:00] SPEAKER_00: good morning\n[00:03] SPEAKER_01: turn right now' },
    { name: 'a speaker run joined two lines into one turn',
      drawn: '[00:00] good morning\n[00:02] to all of you\n[00:05] turn left now',
      at: 1, typed: 'to all of you here',
      current: '[00:00] SPEAKER_00: good morning to all of you\n[00:05] SPEAKER_01: turn left now',
      want: '[00:00] SPEAKER_00: good morning to all of you here\n[00:05] SPEAKER_01: turn left now' },
    { name: 'words typed at the start where the run put a label',
      drawn: '[00:00] turn left now', at: 0, typed: 'please turn left now',
      current: '[00:00] SPEAKER_01: turn left now', want: '[00:00] SPEAKER_01: please turn left now' },
    { name: 'the labels hidden meanwhile',
      drawn: '[00:00] Ann: good morning\n[00:03] Ben: turn left now',
      at: 0, typed: 'Ann: good morning all',
      current: '[00:00] good morning\n[00:03] turn left now',
      want: '[00:00] good morning all\n[00:03] turn left now' },
    { name: 'a line added at the end meanwhile',
      drawn: '[00:00] one two\n[00:02] three', at: 0, typed: 'one two 1/2',
      current: '[00:00] one two\n[00:02] three\n[00:04] four five', want: '[00:00] one two 1/2\n[00:02] three\n[00:04] four five' },
    { name: 'the paragraph typed into is gone meanwhile: it comes back with the typing',
      drawn: 'first part\n\nsecond part\n\nthird part', at: 1, typed: 'second part, kept',
      current: 'first part\n\nthird part', want: 'first part\n\nsecond part, kept\n\nthird part' },
    { name: 'the last paragraph typed into is gone meanwhile',
      drawn: 'first part\n\nsecond part', at: 1, typed: 'second part 😀',
      current: 'first part', want: 'first part\n\nsecond part 😀' },
    { name: 'the user typed over the very label that was renamed: the typing stands',
      drawn: '[00:03] SPEAKER_01: turn', at: 0, typed: 'SPEAKER_07: turn',
      current: '[00:03] Bob Ray: turn', want: '[00:03] SPEAKER_07: turn' },
    { name: 'an emoji typed beside an emoji, the label renamed',
      drawn: '[00:01] SPEAKER_01: ok 😀 then', at: 0, typed: 'SPEAKER_01: ok 😀😁 then',
      current: '[00:01] Zoë: ok 😀 then', want: '[00:01] Zoë: ok 😀😁 then' },
  ];
  for (const c of cases) {
    assert.equal(writtenBack(c.drawn, c.at, c.typed, c.current), c.want, c.name);
  }
});

test('a caret carried into the blocks of the text as it is now stays among the same words', () => {
  const composed = merge.sourceSegModel(COMPOSED);
  const labelled = merge.sourceSegModel(LABELLED);
  const label = 'SPEAKER_00: '.length;
  const cases = [
    { name: 'the end of a line', at: [0, 'Good morning everyone, the meeting starts tonight.'.length],
      want: [0, label + 'Good morning everyone, the meeting starts tonight.'.length] },
    { name: 'on the blank line under it', at: [0, composed.blocks[0].body.length],
      want: [0, label + 'Good morning everyone, the meeting starts tonight.'.length] },
    { name: 'the middle of a word', at: [0, 'Good mor'.length], want: [0, label + 'Good mor'.length] },
    { name: 'the start of a line, behind the label put in front', at: [0, 0], want: [0, label] },
    { name: 'behind the last word of a cut passage\'s first half', at: [1, 'We drove to the golf club'.length],
      want: [1, label + 'We drove to the golf club'.length] },
    { name: 'in its second half', at: [1, 'We drove to the golf club and the mem'.length], want: [2, label + 'and the mem'.length] },
  ];
  for (const c of cases) {
    const p = merge.positionInBlocks(composed, ...c.at);
    const place = merge.placeInBlocks(labelled, merge.carriedPlace(COMPOSED, LABELLED, p));
    assert.deepEqual([place.index, place.offset], c.want, c.name);
  }
  // Words written behind the caret at the end of the text (a dictation): the caret goes on at
  // the new end, also when they finish the last word; behind a word that the new words start
  // apart from, it stays with that word.
  const ends = [
    ['the list for ', 'the list for the weekend', 'the list for the weekend'.length],
    ['the list for the weeke', 'the list for the weekend market', 'the list for the weekend market'.length],
    ['the list for co', 'the list for co we need', 'the list for co'.length],
    ['', 'first words', 'first words'.length],
  ];
  for (const [before, after, want] of ends) assert.equal(merge.carriedPlace(before, after, before.length), want, JSON.stringify(before));
});

const TIMINGS = { transcribePollMs: 1, autoDiarizeWaitMs: 20, crashRetryMs: 5, startGuardMs: 50, queueWatchdogMs: 20, blockRenderDelayMs: 5 };
const RECOGNISED = [
  { start: 0.5, end: 1.6, text: 'good morning all' },
  { start: 3.2, end: 4.3, text: 'turn left now' },
  { start: 6, end: 8.3, text: 'yes please do that' },
];
const VOICES = { success: true, num_speakers: 2, segments: [
  { start: 0.3, end: 1.8, label: 'Anna' }, { start: 3, end: 4.5, label: 'Ben' }, { start: 5.8, end: 8.5, label: 'Anna' }] };

// A transcript of three lines labelled Anna, Ben, Anna, shown in its blocks; `diarize`
// answers each speaker run.
async function labelledBlocks(diarize) {
  const host = fakeEngineHost({
    script: () => [{ done: true, progress: 100, final: { text: RECOGNISED.map((s) => s.text).join(' '), segments: structuredClone(RECOGNISED) } }],
  });
  const engine = (name) => (args) => host.invoke(name, args);
  const window = await loadWindowPage({
    transcribe_audio: engine('transcribe_audio'),
    poll_transcribe_chunks: engine('poll_transcribe_chunks'),
    file_exists: () => true,
    diarize_audio: diarize,
  }, { timings: TIMINGS });
  const { page, byId } = window;
  page.queueManyFromPaths(['/m/talk.wav']);
  await waitFor(() => page.run('state.queue[0].text').includes('Ben: turn left now'), 'labelled');
  page.selectQueueItem(0);
  const blocks = () => byId('sourceBlocks').querySelectorAll('.seg-text');
  await waitFor(() => blocks().map((b) => b.textContent).join('\n').includes('Ben: turn left now'), 'blocks drawn');
  return { ...window, blocks };
}

test('a change that lands while the user types in a block is kept when the typing goes on', async () => {
  const cases = [
    { name: 'a rename', change: (page) => page.applySpeakerRename('Ben', 'Bob Ray'),
      item: /^\[00:03\] Bob Ray: turn left now more$/m, gone: /Ben/ },
    { name: 'a speaker run', change: async (page, run) => {
      run.reply = { ...VOICES, segments: VOICES.segments.map((s) => ({ ...s, label: s.label === 'Ben' ? 'SPEAKER_09' : s.label })) };
      await page.runDiarize(0, null, { auto: false });
    }, item: /^\[00:03\] SPEAKER_09: turn left now more$/m, gone: /Ben/ },
    { name: 'the labels hidden', change: (page) => page.setSpeakerLabelsVisible(false),
      item: /^\[00:03\] Ben: turn left now more$/m, shown: /^\[00:03\] turn left now more$/m },
  ];
  for (const c of cases) {
    const run = { reply: VOICES };
    const { page, byId, blocks, dispose } = await labelledBlocks(() => structuredClone(run.reply));
    try {
      // The user types in Ben's line when the change lands: its blocks wait for the user.
      const line = () => blocks().find((b) => b.textContent.includes('turn left now'));
      line().focus();
      typeIntoBlock(line(), (text) => text + ' mo');
      await c.change(page, run);
      await settle(30);
      assert.match(line().textContent, /Ben: turn left now mo$/, c.name + ': the blocks waited');
      typeIntoBlock(line(), (text) => text + 're');
      const text = page.run('state.queue[0].text');
      assert.match(text, c.item, c.name + ': the item');
      if (c.gone) assert.doesNotMatch(text, c.gone, c.name + ': the item');
      const editor = byId('editorText').value;
      assert.match(editor, c.shown || c.item, c.name + ': the editor');
      // The blocks are drawn again from the text as it is now.
      assert.equal(blocks().map((b) => b.parentNode.textContent).join('\n'), editor, c.name + ': the blocks');
      // More typing goes on from there.
      typeIntoBlock(blocks().find((b) => b.textContent.includes('more')), (t) => t + ' again');
      assert.match(page.run('state.queue[0].text'), /turn left now more again$/m, c.name + ': typed on');
    } finally {
      dispose();
    }
  }
});

test('a key that may change a block whose text changed meanwhile draws the blocks again before it lands', async () => {
  const cases = [
    { name: 'a letter', key: { key: 'a' }, redrawn: true },
    { name: 'a deletion', key: { key: 'Backspace' }, redrawn: true },
    { name: 'an input method starting', key: { key: 'Process', keyCode: 229 }, redrawn: true },
    { name: 'the cut', key: { key: 'x', ctrlKey: true }, redrawn: true },
    // Keys that change no text leave the blocks (and a selection being copied) alone.
    { name: 'an arrow', key: { key: 'ArrowLeft' }, redrawn: false },
    { name: 'the copy', key: { key: 'c', ctrlKey: true }, redrawn: false },
  ];
  for (const c of cases) {
    const { page, blocks, dispose } = await labelledBlocks(() => structuredClone(VOICES));
    try {
      const line = () => blocks().find((b) => b.textContent.includes('turn left now'));
      line().focus();
      typeIntoBlock(line(), (text) => text + ' mo'); // the user is typing there
      page.applySpeakerRename('Ben', 'Bob Ray');
      await settle(30);
      assert.match(line().textContent, /^Ben: /, c.name + ': the blocks waited');
      line().dispatchEvent(new FakeEvent('keydown', { extra: c.key }));
      assert.match(line().textContent, c.redrawn ? /^Bob Ray: turn left now mo$/ : /^Ben: /, c.name);
    } finally {
      dispose();
    }
  }
});
