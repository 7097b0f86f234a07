// Whether the user has been at a field since a moment: an answer that was asked for before
// (a save, a load) writes into a field only when the user has neither focused it nor
// changed it since, and does not hold it now. What the user types or pastes meanwhile is
// theirs.

import { pageDocument } from './page_dom.js';

// Per field: the number of focus, input and change events it has received.
const visits = new WeakMap();

function noteVisit(event) {
  const field = event.currentTarget;
  visits.set(field, (visits.get(field) || 0) + 1);
}

// Starts counting the user's visits of `field`; harmless to repeat.
export function watchUserVisits(field) {
  if (!field || visits.has(field)) return;
  visits.set(field, 0);
  for (const type of ['focus', 'input', 'change']) field.addEventListener(type, noteVisit);
}

// The field as it is now, to compare with later. The field is watched from now on.
export function fieldMark(field) {
  watchUserVisits(field);
  return { field, visits: field ? visits.get(field) : 0, value: field ? field.value : undefined, checked: field ? field.checked : undefined };
}

// Whether the user left the field of `mark` alone since the mark was taken: no focus, no
// edit, the same value, and the focus elsewhere now.
export function untouchedSince(mark) {
  const field = mark && mark.field;
  if (!field) return false;
  const doc = pageDocument();
  if (doc && doc.activeElement === field) return false;
  return visits.get(field) === mark.visits && field.value === mark.value && field.checked === mark.checked;
}
