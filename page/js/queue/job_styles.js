// The look of what the job parts build at run time: queue rows, the streaming hint, the
// recent-files rows, the model download card, its background pill and the welcome card.
// Installed once as one style element (the page's
// policy allows inline styles); the colours are the theme's custom properties.

import { pageDocument } from '../core/page_dom.js';

const JOB_STYLE_ID = 'voxloom-job-styles';

const JOB_CSS = `
.queue-item { position: relative; display: flex; align-items: center; gap: 10px; padding: 9px; margin-bottom: 4px;
  border: 1px solid transparent; cursor: pointer; transition: background 140ms, border-color 140ms; }
.queue-item:hover { background: var(--hover); }
.queue-item.active { background: var(--accent-tint); border-color: var(--accent-line); }
.queue-item-icon { position: relative; flex: none; width: 32px; height: 32px; display: inline-flex; align-items: center; justify-content: center; }
.queue-ring { width: 32px; height: 32px; }
/* The ring's box is 36 units shown at 32px: a stroke of 3.375 units is 3px on screen. */
.queue-ring-bg { fill: none; stroke: var(--surface-3); stroke-width: 3.375; stroke-linecap: round; }
.queue-ring-fill { fill: none; stroke: var(--accent); stroke-width: 3.375; stroke-linecap: round; transition: stroke-dashoffset .3s ease; }
.queue-type-badge { position: absolute; right: -2px; bottom: -2px; width: 16px; height: 16px; display: inline-flex; align-items: center;
  justify-content: center; border-radius: 50%; background: var(--surface); border: 1px solid var(--line); }
.queue-badge-icon { width: 10px; height: 10px; fill: none; stroke: var(--text-2); stroke-width: 2; }
.mic-icon { border-radius: 50%; background: var(--surface-3); color: var(--accent); }
.queue-mic-svg { width: 18px; height: 18px; fill: none; stroke: currentColor; stroke-width: 1.8; stroke-linecap: round; }
/* While it records, the icon swells and sends out a fading ring. */
.mic-icon.recording { animation: queue-mic-pulse 1.5s ease-in-out infinite; }
.mic-icon.recording::after { content: ""; position: absolute; inset: 0; border: 2px solid var(--accent); border-radius: 50%;
  pointer-events: none; animation: queue-mic-ring 1.5s ease-out infinite; }
@keyframes queue-mic-pulse { 0%, 100% { transform: scale(1); } 50% { transform: scale(1.1); } }
@keyframes queue-mic-ring { 0% { transform: scale(.8); opacity: 1; } 100% { transform: scale(1.6); opacity: 0; } }
.queue-item-name { font-size: 13px; font-weight: 500; line-height: 1.35; color: var(--text); overflow: hidden; overflow-wrap: anywhere;
  display: -webkit-box; -webkit-box-orient: vertical; -webkit-line-clamp: 2; }
.queue-item-status { margin-top: 2px; font-size: 11.5px; font-weight: 500; line-height: 1.3; color: var(--text-2); white-space: nowrap;
  overflow: hidden; text-overflow: ellipsis; font-variant-numeric: tabular-nums; }
/* Running and finished rows are green; a failed, blocked or failed-download row keeps the
   plain status colour: the queue never shows failure in a warning colour. */
.queue-item-status.processing, .queue-item-status.downloading, .queue-item-status.done { color: var(--accent-ink); }
/* A dictation that ended early keeps its words: done, but told in the plain colour. */
.queue-item-status.done.ended-early { color: var(--text-2); }
/* The name has the row's whole width (two lines, then an ellipsis; the whole name is its
   tooltip); the row's buttons sit on the status line beside the status. */
.queue-item { display: grid; grid-template-columns: 32px minmax(0, 1fr) auto auto auto; column-gap: 10px; row-gap: 1px;
  grid-template-areas: "icon name name name name" "icon status speaker retry remove"; align-items: center; }
.queue-item-info { display: contents; }
.queue-item-icon { grid-area: icon; }
.queue-item-name { grid-area: name; }
.queue-item-status { grid-area: status; }
.queue-item-speaker { grid-area: speaker; }
.queue-item-retry { grid-area: retry; }
.queue-item-remove { grid-area: remove; }
.queue-item-speaker, .queue-item-retry, .queue-item-remove { margin-left: -6px; }
.queue-item-speaker, .queue-item-retry, .queue-item-remove { flex: none; width: 24px; height: 24px; padding: 0; display: inline-flex;
  align-items: center; justify-content: center; border: 0; border-radius: 6px; background: transparent; color: var(--text-3); }
.queue-item-speaker { padding: 4px; border: 1px solid var(--line); border-radius: 4px; }
.queue-item-speaker:hover { background: var(--accent-hover); color: #fff; }
.queue-item-speaker.running { background: var(--accent); color: #fff; animation: queue-speaker-pulse 1.2s ease-in-out infinite; }
@keyframes queue-speaker-pulse { 0%, 100% { opacity: 1; } 50% { opacity: .5; } }
/* The remove button shows on the row under the pointer and keeps its place otherwise, so
   the buttons of all rows stand in one column. Hidden by opacity, it stays in the tab order,
   and shows while it holds the keyboard focus itself. */
.queue-item-remove { opacity: 0; }
.queue-item:hover .queue-item-remove, .queue-item-remove:focus-visible { opacity: 1; }
.queue-item-retry:hover { background: var(--active); color: var(--text); }
.queue-item-remove:hover { background: #fee2e2; color: #991b1b; }
.queue-item-retry { color: var(--text-2); }
.queue-item-retry, .queue-item-remove { border-radius: 50%; }
.queue-btn-icon { width: 15px; height: 15px; fill: none; stroke: currentColor; stroke-width: 1.9; stroke-linecap: round; stroke-linejoin: round; }
.queue-item-speaker .queue-btn-icon { width: 14px; height: 14px; }
.queue-empty { display: flex; flex-direction: column; align-items: center; padding: 36px 12px; text-align: center; }
.queue-empty-icon { width: 32px; height: 38px; margin-bottom: 10px; fill: none; stroke: var(--text-3); stroke-width: 1.5;
  stroke-linecap: round; stroke-linejoin: round; }
.queue-empty-hint { font-size: 13px; line-height: 1.5; color: var(--text-3); text-align: center; }

.streaming-status { align-self: center; margin-left: 10px; font-size: 12px; color: var(--text-2); white-space: nowrap; }

.file-history-list { display: flex; flex-direction: column; gap: 2px; }
.file-history-item { display: grid; grid-template-columns: 30px minmax(0, 1fr) 24px; align-items: center; gap: 9px; padding: 8px 9px;
  border-radius: 8px; cursor: pointer; }
.file-history-item:hover, .file-history-item:focus-visible { background: var(--hover); }
.file-history-icon { flex: none; width: 30px; height: 30px; display: inline-flex; align-items: center; justify-content: center;
  border-radius: 8px; background: var(--surface-3); color: var(--text-2); }
.file-history-icon.url { background: var(--accent-tint); color: var(--accent-ink); }
.file-history-text { flex: 1; min-width: 0; }
.file-history-name { font-size: 12.5px; font-weight: 500; color: var(--text); white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.file-history-meta { margin-top: 1px; font-size: 11px; color: var(--text-3); }
.file-history-remove { flex: none; width: 24px; height: 24px; padding: 0; border: 0; border-radius: 6px; background: transparent;
  color: var(--text-3); display: inline-flex; align-items: center; justify-content: center; opacity: 0; }
.file-history-item:hover .file-history-remove { opacity: 1; }
.file-history-remove:hover { background: var(--danger-tint); color: var(--danger); }
.file-history-empty { padding: 26px 12px 22px; text-align: center; color: var(--text-3); }
.file-history-empty-icon { display: inline-flex; color: var(--text-3); margin-bottom: 6px; }
.file-history-empty-title { font-size: 13px; font-weight: 600; color: var(--text-2); }
.file-history-empty-hint { margin-top: 4px; font-size: 12px; line-height: 1.5; }

.model-dl-overlay, .welcome-overlay { position: fixed; inset: 0; display: flex; align-items: center; justify-content: center;
  background: var(--modal-overlay); backdrop-filter: blur(2px); }
/* Above the overlay modals (2000) and the window's resize edges (1999): the first-run cards
   and the download pill are what the user must see; only a toast goes over them. */
.model-dl-overlay { z-index: 99999; }
.welcome-overlay { z-index: 99998; }
.model-dl-card, .welcome-card { background: var(--surface); color: var(--text); border: 1px solid var(--line); border-radius: 12px;
  box-shadow: 0 28px 80px rgba(0, 0, 0, .24); }
.model-dl-card { width: min(480px, 90vw); padding: 28px 32px; }
.model-dl-head { display: flex; align-items: center; gap: 12px; }
.model-dl-icon { flex: none; width: 34px; height: 34px; display: inline-flex; align-items: center; justify-content: center; border-radius: 50%;
  background: var(--accent-tint); color: var(--accent-ink); font-size: 17px; font-weight: 700; }
.model-dl-icon.spinning { animation: model-dl-spin 1.6s linear infinite; }
@keyframes model-dl-spin { to { transform: rotate(360deg); } }
.model-dl-title { margin: 0; font-size: 16px; font-weight: 600; }
.model-dl-desc { margin: 12px 0 0; font-size: 13px; line-height: 1.6; color: var(--text-2); white-space: pre-line; }
.model-dl-desc:empty { display: none; }
.model-dl-stage { margin-top: 14px; font-size: 12.5px; color: var(--text); min-height: 19px; }
.model-dl-bar { margin-top: 8px; height: 6px; border-radius: 3px; background: var(--surface-3); overflow: hidden; }
.model-dl-bar-fill { width: 0; height: 100%; background: var(--accent); transition: width .3s ease; }
.model-dl-stats { display: flex; gap: 10px; margin-top: 6px; font-family: var(--mono); font-size: 11.5px; color: var(--text-2); }
.model-dl-actions { display: flex; flex-wrap: wrap; justify-content: flex-end; gap: 8px; margin-top: 16px; }
.model-dl-actions:empty { display: none; }
.model-dl-overlay.offer .model-dl-stage, .model-dl-overlay.offer .model-dl-bar, .model-dl-overlay.offer .model-dl-stats { display: none; }

.bgdl-pill { position: fixed; right: 20px; bottom: 58px; width: 236px; padding: 10px 12px; background: var(--surface);
  border: 1px solid var(--line); border-radius: 10px; box-shadow: var(--shadow-soft); cursor: pointer; z-index: 99998;
  opacity: 0; visibility: hidden; transform: translateY(6px); transition: opacity .2s, transform .2s, visibility .2s; }
.bgdl-pill:hover { border-color: var(--accent); }
.bgdl-pill.visible { opacity: 1; visibility: visible; transform: none; }
.bgdl-row { display: flex; align-items: center; gap: 8px; font-size: 12px; }
.bgdl-icon { color: var(--accent-ink); font-weight: 700; }
.bgdl-text { flex: 1; min-width: 0; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; color: var(--text); }
.bgdl-percent { font-family: var(--mono); color: var(--text-2); }
.bgdl-track { margin-top: 7px; height: 3px; border-radius: 2px; background: var(--surface-3); overflow: hidden; }
.bgdl-line { width: 0; height: 100%; background: var(--accent); transition: width .3s ease; }

.welcome-card { width: min(520px, 90vw); padding: 36px 40px; }
.welcome-icon { width: 44px; height: 44px; border-radius: 12px; display: flex; align-items: center; justify-content: center;
  background: var(--accent-tint); border: 1px solid var(--accent-line); color: var(--accent-ink); }
.welcome-icon .icon { width: 24px; height: 24px; }
.welcome-title { margin: 12px 0 2px; font-size: 19px; font-weight: 600; }
.welcome-version { font-family: var(--mono); font-size: 12px; color: var(--text-3); }
.welcome-features { margin: 16px 0 0; padding: 0; list-style: none; display: flex; flex-direction: column; gap: 8px; }
.welcome-feature { display: flex; gap: 9px; font-size: 13.5px; line-height: 1.5; }
.welcome-check { flex: none; color: var(--accent-ink); font-weight: 700; }
.welcome-tip { margin: 16px 0 0; padding: 10px 12px; border-radius: 8px; background: var(--surface-2); border: 1px solid var(--line);
  font-size: 12.5px; line-height: 1.6; color: var(--text-2); }
.welcome-footer { display: flex; align-items: center; justify-content: space-between; gap: 12px; margin-top: 18px; }
.welcome-tick { display: inline-flex; align-items: center; gap: 7px; font-size: 12.5px; color: var(--text-2); cursor: pointer; }
`;

export function installJobStyles() {
  const doc = pageDocument();
  if (!doc || doc.getElementById(JOB_STYLE_ID)) return;
  const style = doc.createElement('style');
  style.id = JOB_STYLE_ID;
  style.textContent = JOB_CSS;
  (doc.head || doc.documentElement).appendChild(style);
}
