// The own-key model picker's entries: the models the service lists, the known models of a
// provider whose service lists only part of them, the current choice, and last the entry
// that lets the user type a model.

export const CUSTOM_MODEL = '__custom__';

// Known model ids by the provider's API host, merged in whenever the base names that host.
export const KNOWN_MODELS = Object.freeze({
  'api.deepseek.com': Object.freeze(['deepseek-flash', 'deepseek-v4-pro', 'deepseek-chat', 'deepseek-reasoner']),
});

// { entries (custom entry last), selected, showCustom }. A selection of the custom entry
// itself keeps it chosen. Without a selection, `fallback` (the model an empty choice stands
// for) is shown when it is among the entries, since that is the model then used; with no
// entry at all (no list to be had yet, as before a key is stored) it is the one entry, so
// the pane shows that model and not an empty custom field.
export function cloudModelEntries(listed, baseText, selection, fallback = '') {
  const entries = [];
  const add = (id) => {
    if (typeof id !== 'string' || id === '' || id === CUSTOM_MODEL || entries.includes(id)) return;
    entries.push(id);
  };
  for (const id of Array.isArray(listed) ? listed : []) add(id);
  const base = String(baseText === null || baseText === undefined ? '' : baseText).trim().toLowerCase();
  for (const host of Object.keys(KNOWN_MODELS)) {
    if (base !== '' && base.includes(host)) for (const id of KNOWN_MODELS[host]) add(id);
  }
  add(selection);
  const noChoice = typeof selection !== 'string' || selection === '';
  if (entries.length === 0 && noChoice) add(fallback);
  let selected = CUSTOM_MODEL;
  if (selection === CUSTOM_MODEL) selected = CUSTOM_MODEL;
  else if (typeof selection === 'string' && entries.includes(selection)) selected = selection;
  else if (noChoice && typeof fallback === 'string' && fallback !== '' && entries.includes(fallback)) selected = fallback;
  else if (entries.length > 0) selected = entries[0];
  return { entries: [...entries, CUSTOM_MODEL], selected, showCustom: selected === CUSTOM_MODEL };
}
