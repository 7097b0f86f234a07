// Cloud-setting saves restart the translation server, and every task it was running goes
// with it: the runs that polled it learn here that a save, not a failure, ended them.

// Saves sent and not yet answered: the backend restarts the server before it answers, so a
// run may see its server gone, or its task unknown, while a save is still under way.
let savesUnderWay = 0;
const runSlots = [];

// The run slots whose live run a restart ends (translation, correction).
export function watchRunsForSettingsRestarts(slot) {
  runSlots.push(slot);
}

// A cloud-setting save: 'sent' when it leaves the page; 'restarted' when the backend
// answers that it restarted the server (the live runs end with it); 'answered' for any
// other answer or a refusal (nothing was restarted).
export function noteCloudSettingsChanged(phase = 'restarted') {
  if (phase === 'sent') {
    savesUnderWay += 1;
    return;
  }
  savesUnderWay = Math.max(0, savesUnderWay - 1);
  if (phase !== 'restarted') return;
  for (const slot of runSlots) {
    const run = slot.live();
    if (run) run.settingsChanged = true;
  }
}

// Whether a failure of `run` (its server gone, its task unknown, a poll without an answer)
// comes from a settings save that restarted the server.
export function stoppedBySettings(run) {
  return !!(run && run.settingsChanged) || savesUnderWay > 0;
}
