// The block view's text model: the three parsers and the byte-exact join, realigning a
// result onto the source's blocks, and the changed-character marks of a correction.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, plain } from './support/page.mjs';

const page = await loadPage(['editor/time_formats.js', 'speakers/speaker_label_text.js', 'editor/block_model.js', 'editor/result_alignment.js', 'editor/text_diff.js']);

test('plain and line parses join back to the text byte for byte', async () => {
  const texts = [
    'one\n\ntwo',
    '\n\n\nlead\n\nx',
    'a\n\n\n\nb\n',
    'end\n\n',
    'single line',
    'a\nb\n\nc\n\n\n',
    '',
    '\n',
    '  \n\n  ',
  ];
  for (const text of texts) {
    for (const parse of ['_segParsePlain', '_segParseLines']) {
      const model = page[parse](text);
      assert.equal(page.joinSegModel(model), text, `${parse} ${JSON.stringify(text)}`);
    }
  }
  assert.deepEqual(plain(page._segParsePlain('\n\na\n\n\nb\nc\n\n')), {
    mode: 'plain',
    pre: '\n\n',
    blocks: [
      { time: '', body: 'a', sep: '\n\n\n' },
      { time: '', body: 'b\nc', sep: '\n\n' },
    ],
  });
  assert.equal(page._segParseLines('a\n\nb').blocks.length, 2);
});

test('the timeline parse joins back whenever each stamp is followed by one blank', async () => {
  const texts = [
    '[00:01] A: one\n\n[00:05] B: two',
    'before\n[00:01] one\nmore\n[100:05] long recording\n[1:02:03] hour form',
    '[00:01] \n[00:02] x',
  ];
  for (const text of texts) {
    const model = page._segParseTimeline(text);
    assert.equal(model.mode, 'timeline');
    assert.equal(page.joinSegModel(model), text, JSON.stringify(text));
  }
  const model = plain(page._segParseTimeline('intro\n[00:01] one\nnext line\n[00:02]two'));
  assert.deepEqual(model.blocks, [
    { time: '', body: 'intro', sep: '' },
    { time: '[00:01]', body: 'one\nnext line', sep: '' },
    { time: '[00:02]', body: 'two', sep: '' },
  ]);
  assert.equal(page._segParseTimeline('[note] no stamp\nplain'), null);
});

test('a result pane takes one block per line only when the lines match the source blocks', async () => {
  const cases = [
    { page: 'restore', text: 'x\ny\nz', sourceBlocks: 3, mode: 'lines' },
    { page: 'restore', text: 'x\ny', sourceBlocks: 3, mode: 'plain' },
    { page: 'source', text: 'x\ny\nz', sourceBlocks: 3, mode: 'plain' },
    { page: 'target', text: '[00:01] x', sourceBlocks: 3, mode: 'timeline' },
    { page: 'target', text: 'x', sourceBlocks: 1, mode: 'plain' },
  ];
  for (const c of cases) assert.equal(page.segModelOfText(c.page, c.text, c.sourceBlocks).mode, c.mode, JSON.stringify(c));
});

test('a result is realigned onto the source blocks or left as it came', async () => {
  const source = '[00:01] Speaker 1: hello\n\n[00:05] Speaker 2: fine\n\n[00:09] Speaker 1: bye';
  const cases = [
    {
      name: 'stamps and dropped labels come back',
      result: '你好\n很好\n再见',
      want: '[00:01] Speaker 1: 你好\n[00:05] Speaker 2: 很好\n[00:09] Speaker 1: 再见',
    },
    {
      name: 'a label translated the same way on every line (twice) is mapped back; one seen once is not',
      result: '说话人1：你好\n说话人2: 很好\n说话人1: 再见',
      want: '[00:01] Speaker 1: 你好\n[00:05] 说话人2: 很好\n[00:09] Speaker 1: 再见',
    },
    {
      name: 'a line with its own stamp keeps it; other heads stay',
      result: '[00:02] Speaker 1: hello\nNote: fine\n\nbye',
      want: '[00:02] Speaker 1: hello\n[00:05] Note: fine\n\n[00:09] Speaker 1: bye',
    },
    { name: 'one line more', result: 'a\nb\nc\nd', want: 'a\nb\nc\nd' },
    { name: 'one line less', result: 'a\nb', want: 'a\nb' },
  ];
  for (const c of cases) assert.equal(page.alignResultToSourceText(source, c.result), c.want, c.name);
  assert.equal(page.alignResultToSourceText('', 'x'), 'x');
  assert.equal(page.alignResultToSourceText('para one\n\npara two', 'eins\nzwei'), 'eins\nzwei');
});

test('a label seen translated only once, or two ways, is left as it came', async () => {
  const source = '[00:01] Speaker 1: a\n\n[00:02] Speaker 2: b\n\n[00:03] Speaker 1: c';
  // Speaker 2 shows a head only once; Speaker 1 shows two different heads.
  const result = 'S1: a\n说话人2: b\nSp1: c';
  assert.equal(page.alignResultToSourceText(source, result), '[00:01] S1: a\n[00:02] 说话人2: b\n[00:03] Sp1: c');
});

test('diff ranges mark exactly what a correction changed', async () => {
  const cases = [
    { a: '他在银行工作', b: '他在很行工作', want: [[2, 3]] },
    { a: 'abc', b: 'abc', want: [] },
    { a: 'abcdef', b: 'abdef', want: [] }, // only a deletion
    { a: 'abc', b: '', want: [] },
    { a: 'x', b: 'xyz', want: [[1, 3]] },
    { a: 'a1b2c', b: 'aXbYc', want: [[1, 2], [3, 4]] },
    { a: 'a12b', b: 'aXYZb', want: [[1, 4]] },
  ];
  for (const c of cases) assert.deepEqual(plain(page._segDiffRanges(c.a, c.b)), c.want, `${c.a} -> ${c.b}`);
  // Middles whose product exceeds 40000 cells are marked whole.
  const a = 'S' + 'a'.repeat(201) + 'E';
  const b = 'S' + 'b'.repeat(201) + 'E';
  assert.deepEqual(plain(page._segDiffRanges(a, b)), [[1, 202]]);
  assert.equal(page._segDiffHtml('a<b>&c', [[1, 4]]), 'a<span class="seg-diff">&lt;b&gt;</span>&amp;c');
  assert.equal(page._segDiffHtml('abc', []), '');
});

test('buildRestoreMarks pairs blocks one to one and marks only changed ones', async () => {
  const source = '[00:01] 我们去银行。\n\n[00:04] 天气很好。';
  const marks = plain(page.buildRestoreMarks(source, '[00:01] 我们去银行。\n[00:04] 天汽很好。'));
  assert.deepEqual(marks, [{ plain: '天汽很好。', html: '天<span class="seg-diff">汽</span>很好。' }]);
  assert.deepEqual(plain(page.buildRestoreMarks(source, '只有一行')), []);
  assert.deepEqual(plain(page.buildRestoreMarks('', 'x')), []);
});
