// Speaker labels and what the user typed: a labelled item keeps its timed words in the JSON
// export through labels, a rename and a corrected word; "Identify speakers" on an item whose
// text was edited keeps the edit (carried into the labelled text, or offered back), and on
// one left alone since its last labelling applies the new labels.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fakeEngineHost, waitFor } from './support/fake_engine_host.mjs';
import { typeInto } from './support/fake_dom.mjs';
import { exportsOf, loadWindowPage } from './support/window_page.mjs';

const TIMINGS = { transcribePollMs: 1, autoDiarizeWaitMs: 2000, crashRetryMs: 5, startGuardMs: 50, queueWatchdogMs: 20 };

// Recognised words with their own times, as the engine gives them beside a segment's text.
function timedWords(text, start, step = 0.4) {
  return text.split(' ').map((w, i) => ({ text: w, start: start + i * step, end: start + i * step + 0.3 }));
}

// Two voices: Anna, Ben, then Anna again, and Ben answering inside her last segment with no
// pause the recogniser heard (the segment is cut between "please" and "do").
const RECOGNISED = [
  { start: 0.5, end: 1.6, text: 'good morning all', words: timedWords('good morning all', 0.5) },
  { start: 3.2, end: 4.3, text: 'turn left now', words: timedWords('turn left now', 3.2) },
  { start: 6, end: 8.3, text: 'yes please do that', words: [...timedWords('yes please', 6), ...timedWords('do that', 7.6)] },
];
const VOICES = {
  success: true,
  num_speakers: 2,
  segments: [
    { start: 0.3, end: 1.8, label: 'Anna' },
    { start: 3, end: 4.5, label: 'Ben' },
    { start: 5.8, end: 7, label: 'Anna' },
    { start: 7.4, end: 8.5, label: 'Ben' },
  ],
};

// The window page with a scripted engine that recognises `recognised` in /m/talk.wav and
// identifies VOICES (`diarize` answers instead); the speaker models count as installed
// while `autoDiarize.installed` holds. `backend` answers further commands, or instead.
async function labelledPage({ recognised = RECOGNISED, diarize = () => structuredClone(VOICES), autoDiarize = { installed: true }, replace = {}, backend = {} } = {}) {
  const saved = [];
  const host = fakeEngineHost({
    script: () => [{ done: true, progress: 100, final: { text: recognised.map((s) => s.text).join(' '), segments: structuredClone(recognised) } }],
  });
  const engine = (name) => (args) => host.invoke(name, args);
  const installed = { all_exist: true, files: { 'a.bin': { status: 'ok' } } };
  const window = await loadWindowPage({
    transcribe_audio: engine('transcribe_audio'),
    poll_transcribe_chunks: engine('poll_transcribe_chunks'),
    file_exists: () => true,
    check_models: (args) => (autoDiarize.installed || !['segmentation', 'wespeaker', 'plda'].includes(args.model_key)
      ? installed : { all_exist: false, files: { 'a.bin': { status: 'missing' } } }),
    diarize_audio: diarize,
    save_file: (args) => {
      saved.push(args);
      return '/out/talk.' + args.format_name;
    },
    ...backend,
  }, { timings: TIMINGS, replace });
  const { page } = window;
  page.queueManyFromPaths(['/m/talk.wav']);
  await waitFor(() => page.run('state.queue[0].status') === 'done', 'transcribed');
  page.selectQueueItem(0);
  return { ...window, exported: exportsOf(page, saved) };
}

test('a labelled item keeps its timed words in the JSON export through labels, renames and a corrected word', async () => {
  const cases = [
    { name: 'labelled, untouched', edit: (text) => text, words: ['good morning all', 'turn left now', 'yes please', 'do that'] },
    { name: 'one word corrected', edit: (text) => text.replace('morning', 'evening'), words: ['good evening all', 'turn left now', 'yes please', 'do that'] },
    { name: 'a speaker renamed, then a word corrected', rename: ['Ben', 'Benjamin'], edit: (text) => text.replace('left', 'right'),
      words: ['good morning all', 'turn right now', 'yes please', 'do that'], speakers: ['Anna', 'Benjamin', 'Anna', 'Benjamin'] },
    { name: 'labels hidden, one word corrected', hide: true, edit: (text) => text.replace('that', 'this'), words: ['good morning all', 'turn left now', 'yes please', 'do this'] },
  ];
  for (const c of cases) {
    const { page, byId, exported, dispose } = await labelledPage();
    try {
      await waitFor(() => page.run('state.queue[0].text').includes('Ben: do that'), c.name + ': labelled');
      if (c.rename) page.applySpeakerRename(...c.rename);
      if (c.hide) page.setSpeakerLabelsVisible(false);
      const editor = byId('editorText');
      typeInto(editor, c.edit(editor.value));
      const doc = JSON.parse(await exported('json'));
      assert.deepEqual(doc.segments.map((s) => (s.words || []).map((w) => w.text).join(' ')), c.words, c.name);
      // The times of the words are the recognised ones.
      const times = RECOGNISED.flatMap((s) => s.words.map((w) => [w.start, w.end]));
      assert.deepEqual(doc.segments.flatMap((s) => s.words.map((w) => [w.start, w.end])), times, c.name + ': times kept');
      assert.deepEqual(doc.segments.map((s) => s.speaker), c.speakers || ['Anna', 'Ben', 'Anna', 'Ben'], c.name + ': speakers');
    } finally {
      dispose();
    }
  }
});

// The voices named differently, as a second identification may name them.
const RENAMED_VOICES = { ...VOICES, segments: VOICES.segments.map((s) => ({ ...s, label: s.label === 'Anna' ? 'SPEAKER_00' : 'SPEAKER_01' })) };

test('"Identify speakers" on an edited item keeps the edit: carried into the labels, or the labels offered', async () => {
  const cases = [
    { name: 'labelled, a word corrected, identified again', edit: (text) => text.replace('morning', 'evening'),
      kept: 'evening', carried: true },
    { name: 'not labelled yet, a word corrected', noAuto: true, edit: (text) => text.replace('left', 'right'),
      kept: 'right', carried: true },
    { name: 'labels hidden, a word corrected in the content-only view', hide: true, edit: (text) => text.replace('please', 'sure'),
      kept: 'sure', carried: true },
    { name: 'two paragraphs joined: nothing to lay the labels over', edit: (text) => text.replace('\n[00:03] Ben:', ' Ben said'),
      kept: 'Ben said', carried: false },
    { name: 'identified again under other names, untouched', again: RENAMED_VOICES, edit: (text) => text,
      kept: 'SPEAKER_01: turn left now', carried: true },
  ];
  for (const c of cases) {
    const models = { installed: !c.noAuto };
    let reply = VOICES;
    const toasts = [];
    const { page, byId, exported, dispose } = await labelledPage({
      diarize: () => structuredClone(reply),
      autoDiarize: models,
      replace: { 'window/toast.js': { showToast: (text, type, action) => toasts.push({ text, type, action }) } },
    });
    try {
      if (!c.noAuto) await waitFor(() => page.run('state.queue[0].text').includes('Ben: do that'), c.name + ': labelled');
      if (c.hide) page.setSpeakerLabelsVisible(false);
      const editor = byId('editorText');
      typeInto(editor, c.edit(editor.value));
      const edited = editor.value;
      models.installed = true;
      if (c.again) reply = c.again;
      toasts.length = 0;
      await page.runDiarize(0, null, { auto: false });
      const item = page.run('({ text: state.queue[0].text })');
      const told = toasts.map((toast) => toast.text);
      if (c.carried) {
        assert.ok(told.some((text) => text.startsWith('Tagged text with 2 speakers')), c.name + ': ' + told.join(' | '));
        const names = c.again ? ['SPEAKER_00', 'SPEAKER_01'] : ['Anna', 'Ben'];
        assert.deepEqual([...page.extractSpeakerNames(item.text)], names, c.name + ': labels, never stacked');
        assert.doesNotMatch(item.text, /: \w+: /, c.name + ': one label a line');
      } else {
        assert.equal(editor.value, edited, c.name + ': the editor keeps the edit');
        const offer = toasts.find((toast) => toast.text === page.t('diarizeEditsKept'));
        assert.equal(offer && offer.action.label, page.t('diarizeApplyLabels'), c.name + ': offered: ' + told.join(' | '));
      }
      assert.ok(editor.value.includes(c.kept), c.name + ': editor ' + editor.value);
      assert.ok(item.text.includes(c.kept), c.name + ': item ' + JSON.stringify(item));
      // Joined paragraphs have no segments to go to: the timed formats say so (the export's rule).
      for (const format of c.carried ? ['txt', 'srt', 'json'] : ['txt']) {
        const content = await exported(format);
        const said = format === 'json' ? JSON.parse(content).segments.map((s) => s.text).join('\n') : content;
        assert.ok(said.includes(c.kept), c.name + ': ' + format + ' ' + said);
      }
    } finally {
      dispose();
    }
  }
});

// A short recording: one voice in one passage from 0 s on, so no segment starts after 0 s
// and the recognised transcript has no stamps; the labels write "[00:00]" in front of it.
const FROM_ZERO = [{ start: 0, end: 2.2, text: 'hello there world', words: timedWords('hello there world', 0, 0.7) }];
const ONE_VOICE_AS = (name) => ({ success: true, num_speakers: 1, segments: [{ start: 0, end: 2.2, label: name }] });

test('"Identify speakers" again on a labelled item the user left alone applies the new labels; an edit is carried or offered', async () => {
  // The first run labels the voice Anna, the second SPEAKER_00. `between` is what the user
  // did between the runs; `offered`: the text changed in a way the labels cannot be laid over.
  const cases = [
    { name: 'untouched', text: '[00:00] SPEAKER_00: hello there world' },
    { name: 'untouched, labels hidden', hide: true, text: '[00:00] SPEAKER_00: hello there world' },
    { name: 'the speaker renamed in the legend', between: (page) => page.applySpeakerRename('Anna', 'Ada'),
      text: '[00:00] Ada: hello there world' },
    { name: 'a word corrected', between: (page, editor) => typeInto(editor, editor.value.replace('there', 'then')),
      text: '[00:00] SPEAKER_00: hello then world' },
    { name: 'a word corrected, labels hidden', hide: true, between: (page, editor) => typeInto(editor, editor.value.replace('world', 'word')),
      text: '[00:00] SPEAKER_00: hello there word' },
    { name: 'a line of its own added', offered: true,
      between: (page, editor) => typeInto(editor, editor.value + '\n[00:02] Anna: goodbye'),
      text: '[00:00] Anna: hello there world\n[00:02] Anna: goodbye' },
  ];
  for (const c of cases) {
    let reply = ONE_VOICE_AS('Anna');
    const toasts = [];
    const { page, byId, exported, dispose } = await labelledPage({
      recognised: FROM_ZERO,
      diarize: () => structuredClone(reply),
      replace: { 'window/toast.js': { showToast: (text, type, action) => toasts.push({ text, type, action }) } },
    });
    // An SRT export of the text the labels wrote finds nothing the user typed to leave out.
    const srtWarnings = async () => {
      toasts.length = 0;
      const srt = await exported('srt');
      return { srt, warned: toasts.filter((toast) => toast.type !== 'success').map((toast) => toast.text) };
    };
    try {
      await waitFor(() => page.run('state.queue[0].text') === '[00:00] Anna: hello there world', c.name + ': labelled');
      assert.deepEqual((await srtWarnings()).warned, [], c.name + ': srt of the first labels');
      if (c.hide) page.setSpeakerLabelsVisible(false);
      const editor = byId('editorText');
      if (c.between) c.between(page, editor);
      const before = editor.value;
      reply = ONE_VOICE_AS('SPEAKER_00');
      toasts.length = 0;
      await page.runDiarize(0, null, { auto: false });
      const told = toasts.map((toast) => toast.text);
      assert.equal(page.run('state.queue[0].text'), c.text, c.name + ': ' + told.join(' | '));
      if (c.offered) {
        assert.equal(editor.value, before, c.name + ': the editor keeps the edit');
        const offer = toasts.find((toast) => toast.text === page.t('diarizeEditsKept'));
        assert.equal(offer && offer.action.label, page.t('diarizeApplyLabels'), c.name + ': offered: ' + told.join(' | '));
        continue;
      }
      assert.deepEqual(told, [page.tf('diarizeApplied', { n: 1, m: 1 })], c.name);
      assert.equal(editor.value, c.hide ? page.stripSpeakerLabels(c.text) : c.text, c.name + ': the editor');
      // The subtitles take the same text.
      const { srt, warned } = await srtWarnings();
      const cue = (c.hide ? page.stripSpeakerLabels(c.text) : c.text).replace('[00:00] ', '');
      assert.ok(srt.includes(cue), c.name + ': srt ' + srt);
      assert.deepEqual(warned, [], c.name + ': srt');
    } finally {
      dispose();
    }
  }
});

// VOICES as another run may name them: `names` maps each first-run name to the new one.
function voicesNamed(names) {
  return { ...VOICES, segments: VOICES.segments.map((s) => ({ start: s.start, end: s.end, speaker: names[s.label], label: names[s.label] })) };
}

test('"Identify speakers" keeps the names the user gave: each follows its voice, or the labels are offered', async () => {
  // The first run names the voices Anna and Ben; the user renames, then identifies again.
  const NEW = { Anna: 'SPEAKER_00', Ben: 'SPEAKER_01' };
  const SWAPPED = { Anna: 'SPEAKER_01', Ben: 'SPEAKER_00' };
  const ONE_VOICE = { Anna: 'SPEAKER_00', Ben: 'SPEAKER_00' };
  const cases = [
    { name: 'one speaker renamed, identified again under new names', renames: [['Ben', 'Bea']], runs: [NEW],
      names: ['SPEAKER_00', 'Bea'], line: 'Bea: turn left now' },
    { name: 'two speakers renamed', renames: [['Ben', 'Bea'], ['Anna', 'Ada']], runs: [NEW],
      names: ['Ada', 'Bea'], line: 'Ada: good morning all' },
    { name: 'the new run gives the voices each other\'s names', renames: [['Ben', 'Bea']], runs: [SWAPPED],
      names: ['SPEAKER_01', 'Bea'], line: 'Bea: turn left now' },
    { name: 'a second labelling, then a third', renames: [['Ben', 'Bea']], runs: [NEW, SWAPPED],
      names: ['SPEAKER_01', 'Bea'], line: 'Bea: do that' },
    { name: 'renamed twice', renames: [['Ben', 'Bea'], ['Bea', 'Beatrix']], runs: [SWAPPED],
      names: ['SPEAKER_01', 'Beatrix'], line: 'Beatrix: turn left now' },
    { name: 'renamed by typing the labels in the text', typed: ['Ben', 'Bea'], runs: [SWAPPED],
      names: ['SPEAKER_01', 'Bea'], line: 'Bea: turn left now' },
    { name: 'the new run hears one voice: the name cannot be placed', renames: [['Ben', 'Bea']], runs: [ONE_VOICE],
      names: ['Anna', 'Bea'], line: 'Bea: turn left now', offered: 'Bea', applied: ['SPEAKER_00'] },
  ];
  for (const c of cases) {
    let reply = VOICES;
    const toasts = [];
    const { page, byId, exported, dispose } = await labelledPage({
      diarize: () => structuredClone(reply),
      replace: { 'window/toast.js': { showToast: (text, type, action) => toasts.push({ text, type, action }) } },
    });
    try {
      await waitFor(() => page.run('state.queue[0].text').includes('Ben: do that'), c.name + ': labelled');
      for (const [from, to] of c.renames || []) page.applySpeakerRename(from, to);
      if (c.typed) typeInto(byId('editorText'), byId('editorText').value.replaceAll(c.typed[0] + ':', c.typed[1] + ':'));
      for (const names of c.runs) {
        reply = voicesNamed(names);
        toasts.length = 0;
        await page.runDiarize(0, null, { auto: false });
      }
      const told = toasts.map((toast) => toast.text);
      const text = page.run('state.queue[0].text');
      assert.deepEqual([...page.extractSpeakerNames(text)], c.names, c.name + ': ' + told.join(' | '));
      assert.deepEqual([...page.extractSpeakerNames(byId('editorText').value)], c.names, c.name + ': the editor');
      for (const format of ['txt', 'srt', 'json']) {
        const content = await exported(format);
        // The JSON's turns carry the name as their speaker too.
        const said = format === 'json' ? JSON.parse(content).segments.map((s) => s.speaker + ' | ' + s.text).join('\n') : content;
        const want = format === 'json' ? c.line.split(':')[0] + ' | ' + c.line : c.line;
        assert.ok(said.includes(want), c.name + ': ' + format + ' ' + said);
      }
      if (!c.offered) {
        assert.ok(told.some((t) => t.startsWith('Tagged text with 2 speakers')), c.name + ': ' + told.join(' | '));
        continue;
      }
      const offer = toasts.find((toast) => toast.action && toast.text.includes(c.offered));
      assert.equal(offer && offer.text, page.tf('diarizeNamesKept', { names: c.offered }), c.name + ': ' + told.join(' | '));
      offer.action.run();
      assert.deepEqual([...page.extractSpeakerNames(page.run('state.queue[0].text'))], c.applied, c.name + ': applied');
    } finally {
      dispose();
    }
  }
});

test('a parameter file an earlier version installed is replaced before the labelling; a failed replacement is told once', async () => {
  const OUTDATED = { all_exist: false, files: { 'clustering.json': { status: 'outdated' } }, outdated_count: 1 };
  const FAILED = { type: 'refresh_result', results: { plda: { refreshed: [], errors: ['cannot write /models/plda/clustering.json.partial'] } } };
  const cases = [
    { name: 'replaced: the labels land', replaced: true },
    { name: 'cannot be replaced: told once, over two transcriptions', replaced: false },
    { name: 'told at start-up already', replaced: false, startup: true },
  ];
  for (const c of cases) {
    const models = { plda: 'outdated' };
    const refreshes = [];
    const toasts = [];
    const { page, dispose } = await labelledPage({
      replace: { 'window/toast.js': { showToast: (text, type) => toasts.push({ text, type }) } },
      backend: {
        check_models: (args) => (args.model_key === 'plda' && models.plda === 'outdated'
          ? structuredClone(OUTDATED) : { all_exist: true, files: { 'a.bin': { status: 'ok' } } }),
        refresh_model_files: (args) => {
          refreshes.push(args.model_key);
          if (!c.replaced) return structuredClone(FAILED);
          models.plda = 'ok';
          return { type: 'refresh_result', results: { plda: { refreshed: ['clustering.json'], errors: [] } } };
        },
      },
    });
    try {
      const told = () => toasts.filter((toast) => toast.text.includes('could not be replaced'));
      if (c.startup) {
        page.__voxloomEvent('model-refresh-result', structuredClone(FAILED));
        toasts.length = 0; // what follows is told no more, whichever came first
      }
      if (c.replaced) {
        await waitFor(() => page.run('state.queue[0].text').includes('Ben: do that'), c.name + ': labelled');
        assert.deepEqual(refreshes, ['plda'], c.name);
        assert.deepEqual(told(), [], c.name);
        continue;
      }
      await waitFor(() => refreshes.length === 1, c.name + ': replacement tried');
      page.queueManyFromPaths(['/m/talk two.wav']);
      await waitFor(() => refreshes.length === 2, c.name + ': tried again after the second transcription');
      assert.doesNotMatch(page.run('state.queue[0].text'), /Ben:/, c.name);
      const once = c.startup ? [] : [page.tf('modelRefreshFailed', { error: 'plda: cannot write /models/plda/clustering.json.partial', keys: 'plda', root: '<models folder>', voxl: 'voxl' })];
      assert.deepEqual(told().map((toast) => toast.text), once, c.name);
    } finally {
      dispose();
    }
  }
});

// A label ends at its colon and a stamp is bracketed: a name holding either would be read
// back as another name followed by words. Such a name is refused, with the reason; the text
// and the legend keep the name they had.
test('a speaker name with a colon or a bracket is refused and nothing is split', async () => {
  const TEXT = '[00:01] Ann: good morning\n[00:04] Ben: thank you';
  const cases = [
    { name: 'Ann: Lee', to: 'Ann: Lee', refused: true },
    { name: 'a full-width colon', to: '安：李', refused: true },
    { name: 'brackets', to: 'Ann [host]', refused: true },
    { name: 'a name of two words', to: 'Ann Lee', refused: false },
    { name: 'a name with a dash and another script', to: 'Ann-李', refused: false },
  ];
  for (const c of cases) {
    const { page, byId, toasts, dispose } = await loadWindowPage();
    try {
      page.run('state.queue').push(Object.assign(page.createQueueItem({ name: 'talk.wav' }, '/m/talk.wav'), { status: 'done', text: TEXT }));
      page.selectQueueItem(0);
      page.applySpeakerRename('Ann', c.to);
      const chips = byId('speakerChips').querySelectorAll('.speaker-chip').map((chip) => chip.getAttribute('data-speaker'));
      const text = page.run('state.queue[0].text');
      if (c.refused) {
        assert.equal(text, TEXT, c.name + ': the text');
        assert.deepEqual(chips, ['Ann', 'Ben'], c.name + ': the legend');
        assert.deepEqual(toasts.map((t) => [t.text, t.type]).at(-1),
          [`A speaker name cannot contain a colon or square brackets: “${c.to}” would be split into a name and words in the text`, 'warning'], c.name);
      } else {
        assert.equal(text, TEXT.replace('Ann:', c.to + ':'), c.name + ': the text');
        assert.deepEqual(chips, [c.to, 'Ben'], c.name + ': the legend');
      }
    } finally {
      dispose();
    }
  }
});
