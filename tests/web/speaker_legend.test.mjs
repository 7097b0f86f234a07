// The speaker legend while the user types: every key comes to it, and its chips follow each
// edit that changes a name or a count, while a key that changes neither keeps the chips on
// screen as they are (new chips would repaint the window at every key).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FakeEvent, typeInto } from './support/fake_dom.mjs';
import { loadWindowPage, settle } from './support/window_page.mjs';

const TEXT = '[00:00] Anna: good morning all\n\n[00:03] Ben: turn left now\n\n[00:06] Anna: yes please';

test('the legend follows every edit of a name or a count and keeps its chips through other keys', async () => {
  const { page, byId, dispose } = await loadWindowPage({});
  try {
    await settle(10);
    page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav', path: '/m/talk.wav' }, '/m/talk.wav'),
      { status: 'done', progress: 100, text: ${JSON.stringify(TEXT)} }))`);
    page.selectQueueItem(0);
    const editor = byId('editorText');
    const chipNodes = () => [...byId('speakerChips').querySelectorAll('.speaker-chip')];
    const legend = () => chipNodes().map((chip) => [chip.getAttribute('data-speaker'), chip.querySelector('.speaker-chip-count').textContent]);
    assert.deepEqual(legend(), [['Anna', '2'], ['Ben', '1']]);
    const steps = [
      { name: 'a word typed', edit: (text) => text.replace('morning', 'mornings'), legend: [['Anna', '2'], ['Ben', '1']], kept: true },
      { name: 'a letter deleted', edit: (text) => text.replace('left', 'lef'), legend: [['Anna', '2'], ['Ben', '1']], kept: true },
      { name: 'a line given to the other speaker', edit: (text) => text.replace('Anna: yes', 'Ben: yes'), legend: [['Anna', '1'], ['Ben', '2']] },
      { name: 'a third name typed', edit: (text) => text + '\n\n[00:09] Cleo: goodbye', legend: [['Anna', '1'], ['Ben', '2'], ['Cleo', '1']] },
      { name: 'a name changed by hand', edit: (text) => text.replace('Cleo:', 'Clea:'), legend: [['Anna', '1'], ['Ben', '2'], ['Clea', '1']] },
      { name: 'every label deleted', edit: (text) => text.replace(/(Anna|Ben|Clea): /g, ''), legend: [] },
      { name: 'a label typed again', edit: (text) => text.replace('good', 'Anna: good'), legend: [['Anna', '1']] },
    ];
    for (const step of steps) {
      const before = chipNodes();
      typeInto(editor, step.edit(editor.value));
      assert.deepEqual(legend(), step.legend, step.name);
      if (step.kept) assert.ok(chipNodes().every((chip, i) => chip === before[i]), step.name + ': the same chips');
    }

    // A rename opened on a chip and cancelled: the chip shows its name again, not the field.
    const chip = chipNodes()[0];
    chip.dispatchEvent(new FakeEvent('click'));
    const field = byId('speakerChips').querySelector('input.speaker-chip-input');
    assert.ok(field, 'the rename field opened');
    field.dispatchEvent(new FakeEvent('keydown', { extra: { key: 'Escape' } }));
    assert.deepEqual(legend(), [['Anna', '1']], 'after the cancelled rename');
    assert.equal(byId('speakerChips').querySelector('input.speaker-chip-input'), null, 'no field left');
  } finally {
    dispose();
  }
});

test('a rename onto another speaker\'s name asks before merging the two, and merges only when told', async () => {
  const { page, byId, toasts, dispose } = await loadWindowPage({});
  try {
    await settle(10);
    page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'talk.wav', path: '/m/talk.wav' }, '/m/talk.wav'),
      { status: 'done', progress: 100, text: ${JSON.stringify(TEXT)} }))`);
    page.selectQueueItem(0);
    const rename = (from, to) => {
      byId('speakerChips').querySelector(`.speaker-chip[data-speaker="${from}"]`).dispatchEvent(new FakeEvent('click'));
      const field = byId('speakerChips').querySelector('input.speaker-chip-input');
      field.value = to;
      field.dispatchEvent(new FakeEvent('keydown', { extra: { key: 'Enter' } }));
    };
    rename('Ben', 'Anna');
    assert.equal(page.run('state.queue[0].text'), TEXT, 'nothing merged yet');
    const asked = toasts.at(-1);
    assert.deepEqual({ ...asked }, {
      text: '“Anna” is already another speaker\'s name (2 labels): renaming “Ben” to it merges the two speakers, and they cannot be told apart again',
      type: 'warning',
    });
    assert.equal(asked.action.label, 'Merge anyway');
    // Answered for another item, the merge does not land anywhere.
    page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'other.wav' }, '/m/other.wav'), { status: 'done', text: ${JSON.stringify(TEXT)} }))`);
    page.selectQueueItem(1);
    asked.action.run();
    assert.equal(page.run('state.queue[1].text'), TEXT);
    assert.equal(page.run('state.queue[0].text'), TEXT);
    page.selectQueueItem(0);
    rename('Ben', 'Anna');
    toasts.at(-1).action.run();
    assert.equal(page.run('state.queue[0].text'), TEXT.replace('Ben:', 'Anna:'));
  } finally {
    dispose();
  }
});
