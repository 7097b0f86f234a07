// The cascade as a browser runs it, over the page's staged style sheets and a stand-in
// document: which declaration of a property an element gets (importance, then specificity,
// then source order; shorthands and their longhands compete with each other). Elements are
// matched with state: a row such as `.url-input:focus` asks for the link field while it has
// focus, and every rule is then matched against that state. Selectors: tag, *, #id,
// .class, [attr], [attr="v"], the combinators " ", ">", "+", "~", the pseudo-classes below
// and one trailing pseudo-element. Anything else throws, so that no rule is silently misread.

// Pseudo-classes that hold when the user acts (or a row asks for them); the others are read
// from the element.
const STATE_PSEUDOS = new Set(['hover', 'active', 'focus', 'focus-visible', 'focus-within', 'placeholder-shown', 'disabled', 'checked']);
const STRUCTURAL_PSEUDOS = new Set(['first-child', 'last-child', 'empty', 'root', 'nth-child', 'not']);

function fail(selector, why) {
  throw new Error(`style cascade: ${why} in ${JSON.stringify(selector)}`);
}

// One compound: { tag, id, classes, attrs: [[name, value|undefined]], pseudos: [{ name, arg }] }.
function parseCompound(text, selector) {
  const compound = { tag: null, id: null, classes: [], attrs: [], pseudos: [] };
  const re = /^(\*|[a-zA-Z][\w-]*)|#([\w-]+)|\.([\w-]+)|\[([\w-]+)(?:="([^"]*)")?\]|:([\w-]+)(?:\(([^()]*(?:\([^()]*\))?[^()]*)\))?/y;
  let at = 0;
  while (at < text.length) {
    re.lastIndex = at;
    const m = re.exec(text);
    if (!m || (m[1] && at !== 0)) fail(selector, 'unsupported part ' + JSON.stringify(text.slice(at)));
    at = re.lastIndex;
    if (m[1]) compound.tag = m[1] === '*' ? null : m[1].toUpperCase();
    else if (m[2]) compound.id = m[2];
    else if (m[3]) compound.classes.push(m[3]);
    else if (m[4]) compound.attrs.push([m[4], m[5]]);
    else {
      const name = m[6];
      if (!STATE_PSEUDOS.has(name) && !STRUCTURAL_PSEUDOS.has(name)) fail(selector, 'unsupported pseudo-class :' + name);
      const pseudo = { name, arg: m[7] };
      if (name === 'not') pseudo.not = parseSelector(m[7]);
      if (name === 'nth-child' && !/^\d+$/.test(m[7] || '')) fail(selector, 'unsupported :nth-child argument');
      compound.pseudos.push(pseudo);
    }
  }
  return compound;
}

// { compounds: [{ compound, combinator }] (combinator joins it to the one before),
//   pseudoElement: '' or e.g. '::after', '::-webkit-scrollbar-thumb:hover', specificity }.
export function parseSelector(selector) {
  const source = selector.trim();
  const cut = source.indexOf('::');
  const pseudoElement = cut >= 0 ? source.slice(cut) : '';
  if (/[\s>+~]/.test(pseudoElement)) fail(selector, 'a pseudo-element before the end');
  const body = (cut >= 0 ? source.slice(0, cut) : source).replace(/\s*([>+~])\s*/g, ' $1 ').trim();
  const compounds = [];
  let combinator = null;
  for (const token of body === '' ? ['*'] : body.split(/\s+/)) {
    if (token === '>' || token === '+' || token === '~') {
      combinator = token;
      continue;
    }
    compounds.push({ compound: parseCompound(token, selector), combinator: compounds.length === 0 ? null : combinator || ' ' });
    combinator = null;
  }
  const parsed = { compounds, pseudoElement };
  parsed.specificity = specificity(parsed);
  return parsed;
}

function specificity({ compounds, pseudoElement }) {
  const s = [0, 0, 0];
  const add = (c) => {
    if (c.id) s[0] += 1;
    s[1] += c.classes.length + c.attrs.length;
    if (c.tag) s[2] += 1;
    for (const p of c.pseudos) {
      if (p.name !== 'not') s[1] += 1;
      else p.not.compounds.forEach(({ compound }) => add(compound));
    }
  };
  compounds.forEach(({ compound }) => add(compound));
  if (pseudoElement) s[2] += 1;
  return s;
}

function elementChildren(el) {
  return el && el.childNodes ? el.childNodes.filter((n) => n && n.tagName) : [];
}

function previousElement(el) {
  const siblings = elementChildren(el.parentNode);
  const i = siblings.indexOf(el);
  return i > 0 ? siblings[i - 1] : null;
}

function parentElement(el) {
  return el.parentNode && el.parentNode.tagName ? el.parentNode : null;
}

// The state pseudo-classes an element has: those `state` gives it, with what they imply (a
// focus-visible element is focused; hovering or focusing an element hovers its ancestors or
// puts the focus within them).
export function stateOf(state, el) {
  const out = new Set(state.get(el) || []);
  if (out.has('focus-visible')) out.add('focus');
  if (out.has('focus')) out.add('focus-within');
  for (const [other, pseudos] of state) {
    if (other === el) continue;
    for (let up = parentElement(other); up; up = parentElement(up)) {
      if (up !== el) continue;
      for (const pseudo of pseudos) {
        if (pseudo === 'hover' || pseudo === 'active') out.add(pseudo);
        if (pseudo === 'focus' || pseudo === 'focus-visible' || pseudo === 'focus-within') out.add('focus-within');
      }
    }
  }
  return out;
}

function pseudoHolds(pseudo, el, state, assumed) {
  switch (pseudo.name) {
    case 'first-child':
      return elementChildren(el.parentNode)[0] === el;
    case 'last-child':
      return elementChildren(el.parentNode).at(-1) === el;
    case 'nth-child':
      return elementChildren(el.parentNode)[Number(pseudo.arg) - 1] === el;
    case 'empty':
      return elementChildren(el).length === 0 && el.textContent === '';
    case 'root':
      return el.tagName === 'HTML';
    case 'not':
      return !pseudo.not.compounds.every(({ compound }) => compoundMatches(compound, el, state, null));
    default:
      if (pseudo.name === 'disabled' && el.hasAttribute('disabled')) return true;
      if (pseudo.name === 'checked' && el.checked === true) return true;
      if (assumed) {
        assumed.push([el, pseudo.name]);
        return true;
      }
      return stateOf(state, el).has(pseudo.name);
  }
}

function compoundMatches(c, el, state, assumed) {
  if (c.tag && el.tagName !== c.tag) return false;
  if (c.id && el.id !== c.id) return false;
  if (c.classes.some((name) => !el.classList.contains(name))) return false;
  if (!c.attrs.every(([name, value]) => el.hasAttribute(name) && (value === undefined || el.getAttribute(name) === value))) return false;
  return c.pseudos.every((p) => pseudoHolds(p, el, state, assumed));
}

// Matches from the subject leftwards. With `assumed` (a list), state pseudo-classes are
// taken as given and recorded there, [element, name], on the path that matched.
function matchFrom(compounds, i, el, state, assumed) {
  const { compound, combinator } = compounds[i];
  const mine = assumed ? [] : null;
  if (!compoundMatches(compound, el, state, mine)) return false;
  if (i === 0) {
    if (assumed) assumed.push(...mine);
    return true;
  }
  const candidates = [];
  if (combinator === '>') candidates.push(parentElement(el));
  else if (combinator === ' ') for (let up = parentElement(el); up; up = parentElement(up)) candidates.push(up);
  else if (combinator === '+') candidates.push(previousElement(el));
  else for (let prev = previousElement(el); prev; prev = previousElement(prev)) candidates.push(prev);
  for (const next of candidates) {
    if (!next) continue;
    const path = assumed ? [] : null;
    if (matchFrom(compounds, i - 1, next, state, path)) {
      if (assumed) assumed.push(...mine, ...path);
      return true;
    }
  }
  return false;
}

export function selectorMatches(parsed, el, state) {
  return matchFrom(parsed.compounds, parsed.compounds.length - 1, el, state, null);
}

// The state under which `parsed` matches `el` (its state pseudo-classes granted), or null.
export function stateForMatch(parsed, el) {
  const assumed = [];
  if (!matchFrom(parsed.compounds, parsed.compounds.length - 1, el, new Map(), assumed)) return null;
  const state = new Map();
  for (const [target, name] of assumed) {
    if (!state.has(target)) state.set(target, new Set());
    state.get(target).add(name);
  }
  return state;
}

const SIDES = '(top|right|bottom|left)';
const PREFIX_SHORTHANDS = new Set(['padding', 'margin', 'background', 'font', 'animation', 'transition',
  'list-style', 'text-decoration', 'grid-template', 'border-top', 'border-right', 'border-bottom', 'border-left']);

// Whether setting `short` also sets `long`.
export function setsLonghand(short, long) {
  if (short === long) return false;
  if (short === 'border') return new RegExp(`^border-(${SIDES.slice(1, -1)}|width|style|color)(-(width|style|color))?$`).test(long);
  if (/^border-(width|style|color)$/.test(short)) return new RegExp(`^border-${SIDES}-${short.slice(7)}$`).test(long);
  if (short === 'border-radius') return /^border-(top|bottom)-(left|right)-radius$/.test(long);
  if (short === 'gap') return long === 'row-gap' || long === 'column-gap';
  if (short === 'inset') return new RegExp(`^${SIDES}$`).test(long);
  if (short === 'outline') return /^outline-(width|style|color)$/.test(long);
  if (short === 'flex') return /^flex-(grow|shrink|basis)$/.test(long);
  if (short === 'overflow') return long === 'overflow-x' || long === 'overflow-y';
  return PREFIX_SHORTHANDS.has(short) && long.startsWith(short + '-');
}

// rules: [{ selectors: [text], decls: Map(property -> { value, important }) }] in source order.
export function cascadeOver(rules) {
  const entries = [];
  let order = 0;
  for (const rule of rules) {
    order += 1000; // declarations of one rule keep their own order
    for (const text of rule.selectors) entries.push({ parsed: parseSelector(text), text, decls: rule.decls, order });
  }
  const beats = (a, b) => {
    if (a.important !== b.important) return a.important;
    for (let k = 0; k < 3; k += 1) if (a.specificity[k] !== b.specificity[k]) return a.specificity[k] > b.specificity[k];
    return a.order > b.order;
  };
  // The declaration of `property` that `el` (with `pseudoElement`) gets in `state`, as
  // { value, selector, property }: the winner among the property and its shorthands; a
  // longhand of it from another rule that beats that winner is reported instead (the
  // element then has another value than the whole). undefined when no rule sets it.
  return function cascaded(el, property, state = new Map(), pseudoElement = '') {
    let base = null;
    let part = null;
    for (const entry of entries) {
      if (entry.parsed.pseudoElement !== pseudoElement || !selectorMatches(entry.parsed, el, state)) continue;
      let k = 0;
      for (const [name, decl] of entry.decls) {
        k += 1;
        const whole = name === property || setsLonghand(name, property);
        if (!whole && !setsLonghand(property, name)) continue;
        const candidate = { ...decl, property: name, selector: entry.text, specificity: entry.parsed.specificity, order: entry.order + k, rule: entry.order };
        if (whole && (!base || beats(candidate, base))) base = candidate;
        if (!whole && (!part || beats(candidate, part))) part = candidate;
      }
    }
    const best = part && (!base || (beats(part, base) && part.rule !== base.rule)) ? part : base;
    return best ? { value: best.value, selector: best.selector, property: best.property } : undefined;
  };
}
