// A small reader for the page's own markup (well-formed, quoted attributes): enough to
// check ids, attributes and initial texts without a browser.
const VOID_TAGS = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source', 'track', 'wbr']);
const ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', '#x27': "'", '#39': "'", nbsp: '\u00a0' };

export function decodeEntities(text) {
  return text.replace(/&(#x27|#39|amp|lt|gt|quot|nbsp);/g, (_, name) => ENTITIES[name]);
}

export function parseMarkup(html) {
  const root = { tag: '#root', attrs: {}, children: [], parent: null, text: '' };
  let current = root;
  const token = /<!--[\s\S]*?-->|<!DOCTYPE[^>]*>|<\/([a-zA-Z0-9-]+)\s*>|<([a-zA-Z0-9-]+)((?:\s+[^\s=>/]+(?:="[^"]*")?)*)\s*(\/?)>|([^<]+)/g;
  let m;
  while ((m = token.exec(html)) !== null) {
    if (m[1]) {
      if (current.tag !== m[1].toLowerCase()) throw new Error(`unexpected </${m[1]}> inside <${current.tag}>`);
      current = current.parent;
    } else if (m[2]) {
      const attrs = {};
      for (const a of m[3].matchAll(/([^\s=]+)(?:="([^"]*)")?/g)) attrs[a[1]] = a[2] === undefined ? '' : decodeEntities(a[2]);
      const el = { tag: m[2].toLowerCase(), attrs, children: [], parent: current, text: '' };
      current.children.push(el);
      if (!VOID_TAGS.has(el.tag) && m[4] !== '/') current = el;
    } else if (m[5]) {
      current.text += decodeEntities(m[5]);
    }
  }
  if (current !== root) throw new Error(`<${current.tag}> is never closed`);
  return root;
}

export function allElements(node, out = []) {
  for (const child of node.children) {
    out.push(child);
    allElements(child, out);
  }
  return out;
}
