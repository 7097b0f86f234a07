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
