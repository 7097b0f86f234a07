// The page's own start, the last step of the page script: runs `init()` once, then opens
// the event channel.

import { __voxloomReady } from '../bridge/host_events.js';
import { init } from './init.js';

export function startPage() {
  if (typeof document === 'undefined' || !document.body) return;
  try {
    init();
  } catch (e) {
    console.error('[Voxloom] init failed:', e);
  }
  __voxloomReady();
}
