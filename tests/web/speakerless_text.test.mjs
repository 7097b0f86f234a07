// Recognised text (OCR) has no speakers: its lines that read like labels ("Note: ...") are
// never listed in the legend nor stripped when labels are hidden, in the editor or in an
// export; a transcript's labels still are.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadWindowPage, settle } from './support/window_page.mjs';

const LINES = 'Page one: the intro\nNote: check the totals\nTotal: 20 items';

test('an OCR item keeps its "Word:" lines with labels hidden; a transcript loses its labels', async () => {
  const cases = [
    { name: 'recognised page', type: 'image', legend: [], hidden: LINES },
    { name: 'transcript', type: undefined, legend: ['Page one', 'Note', 'Total'], hidden: 'the intro\ncheck the totals\n20 items' },
  ];
  for (const c of cases) {
    const { page, byId, host, dispose } = await loadWindowPage({ save_file: () => '/out/scan.txt' });
    try {
      await settle(10);
      page.run(`state.queue.push(Object.assign(createQueueItem({ name: 'scan.pdf', path: '/in/scan.pdf' }, '/in/scan.pdf'),
        { status: 'done', progress: 100, text: ${JSON.stringify(LINES)} }, ${JSON.stringify(c.type ? { type: c.type } : {})}))`);
      page.selectQueueItem(0);
      const chips = () => [...byId('speakerChips').querySelectorAll('.speaker-chip')].map((chip) => chip.getAttribute('data-speaker'));
      assert.deepEqual(chips(), c.legend, c.name + ': legend');
      page.setSpeakerLabelsVisible(false);
      assert.equal(byId('editorText').value, c.hidden, c.name + ': editor with labels hidden');
      await page.exportFile('txt');
      assert.equal(host.named('save_file').at(-1).args.content, c.hidden, c.name + ': TXT export');
    } finally {
      dispose();
    }
  }
});
