// The small Markdown renderer of the legal documents: headings, paragraphs (one per line),
// rules, quotations, tables and bulleted or numbered lists, with bold and code inside a
// line. Every text is escaped before any mark is added, so a document can never bring in
// markup of its own.

export function escapeMarkupText(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// Bold (double asterisks, shortest run) and code (backticks) on escaped text.
export function inlineMarks(text) {
  return escapeMarkupText(text)
    .replace(/\*\*(.+?)\*\*/g, '<strong>$1</strong>')
    .replace(/`([^`]+)`/g, '<code>$1</code>');
}

const RULE = /^-{3,}[ \t]*$/;
const HEADING = /^(#{1,3})\s+(.*)$/;
const QUOTE = /^> ?(.*)$/;
const TABLE_SEPARATOR = /^\|[ \t:|-]*\|$/;
const BULLET_ITEM = /^[-*] (.*)$/;
const NUMBERED_ITEM = /^\d+\. (.*)$/;
const BLOCK_CLOSE = Object.freeze({ table: '</tbody></table>', ul: '</ul>', ol: '</ol>' });

function tableCells(line) {
  let inner = line.trim();
  if (inner.startsWith('|')) inner = inner.slice(1);
  if (inner.endsWith('|')) inner = inner.slice(0, -1);
  return inner.split('|').map((cell) => inlineMarks(cell.trim()));
}

export function mdToHtml(markdown) {
  const lines = String(markdown === null || markdown === undefined ? '' : markdown).replace(/\r\n/g, '\n').split('\n');
  const out = [];
  let open = null; // 'table' | 'ul' | 'ol'
  const close = () => {
    if (open !== null) out.push(BLOCK_CLOSE[open]);
    open = null;
  };
  const listItem = (kind, body) => {
    if (open !== kind) {
      close();
      out.push('<' + kind + '>');
      open = kind;
    }
    out.push('<li>' + inlineMarks(body) + '</li>');
  };
  for (let i = 0; i < lines.length; i += 1) {
    const line = lines[i];
    let m;
    if (line.trim() === '') {
      close();
    } else if (RULE.test(line)) {
      close();
      if (out.length > 0) out.push('<hr>');
    } else if ((m = HEADING.exec(line)) !== null) {
      close();
      const level = m[1].length;
      out.push('<h' + level + '>' + inlineMarks(m[2].trim()) + '</h' + level + '>');
    } else if ((m = QUOTE.exec(line)) !== null) {
      close();
      out.push('<blockquote>' + inlineMarks(m[1]) + '</blockquote>');
    } else if (open === 'table' && line.startsWith('|')) {
      out.push('<tr>' + tableCells(line).map((c) => '<td>' + c + '</td>').join('') + '</tr>');
    } else if (line.startsWith('|') && i + 1 < lines.length && TABLE_SEPARATOR.test(lines[i + 1].trimEnd())) {
      close();
      out.push('<table><thead><tr>' + tableCells(line).map((c) => '<th>' + c + '</th>').join('') + '</tr></thead><tbody>');
      open = 'table';
      i += 1; // the separator line
    } else if ((m = BULLET_ITEM.exec(line)) !== null) {
      listItem('ul', m[1]);
    } else if ((m = NUMBERED_ITEM.exec(line)) !== null) {
      listItem('ol', m[1]);
    } else {
      close();
      out.push('<p>' + inlineMarks(line) + '</p>');
    }
  }
  close();
  return out.join('');
}

// A legal document's head: the first "# " line is the title, the first non-blank line after
// it the meta line (version and date); every other line is the body.
export function splitLegalHead(doc) {
  const lines = String(doc === null || doc === undefined ? '' : doc).replace(/\r\n/g, '\n').split('\n');
  const titleAt = lines.findIndex((line) => /^#\s/.test(line));
  if (titleAt < 0) return { title: '', meta: '', body: lines.join('\n') };
  let metaAt = -1;
  for (let i = titleAt + 1; i < lines.length; i += 1) {
    if (lines[i].trim() !== '') {
      metaAt = i;
      break;
    }
  }
  return {
    title: lines[titleAt].replace(/^#/, '').trim(),
    meta: metaAt >= 0 ? lines[metaAt].trim() : '',
    body: lines.filter((_, i) => i !== titleAt && i !== metaAt).join('\n'),
  };
}
