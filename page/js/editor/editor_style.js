// The look of the block view, the speaker chips and the pane notices. The page's style
// sheets are fixed files; these rules are added once as one style element (the page's
// policy allows inline styles) and use the theme's custom properties.

const EDITOR_STYLE_ID = 'voxloom-editor-style';

const EDITOR_STYLE_RULES = `
.editor-pane > .block-view { display: none; }
.editor-pane.seg-on > .block-view { display: block; }
.editor-pane.seg-on > .editor-text, .editor-pane.seg-on > .editor-target { display: none; }
.seg-block { display: flex; align-items: baseline; gap: 12px; margin: 3px 0; padding: 7px 10px; font-size: 16px; line-height: 1.75;
  border-left: 2px solid transparent; border-radius: var(--ctl-r); }
.seg-block:hover { background: var(--hover); }
.seg-block.selected { background: var(--accent-tint); border-left-color: var(--accent); }
.seg-time { flex: none; font-family: var(--mono); font-size: 12px; color: var(--text-3); user-select: none; }
.seg-text { flex: 1; min-width: 0; outline: none; white-space: pre-wrap; overflow-wrap: anywhere; color: var(--text); }
.seg-text:empty { min-height: 1.75em; cursor: text; }
.seg-diff { border-radius: 3px; }
.seg-dictation-note { margin: 4px 10px 2px; color: var(--text-3); font-size: 13px; line-height: 1.5; user-select: none; }
.seg-empty { margin-top: 16vh; text-align: center; color: var(--text-3); white-space: pre-line; }
.pane-stale-notice { margin: 0 0 14px; padding: 8px 12px; border: 1px solid var(--line); border-left: 3px solid var(--accent);
  border-radius: var(--ctl-r); background: var(--surface-3); color: var(--text-2); font-size: 13px; line-height: 1.5; }
.speaker-chip { display: inline-flex; align-items: center; gap: 6px; padding: 3px 10px 3px 8px; border: 1px solid var(--line);
  border-radius: 999px; background: var(--surface); color: var(--text); font-size: 12px; font-weight: 600; max-width: 220px; cursor: pointer;
  user-select: none; }
.speaker-chip:hover { background: var(--hover); }
.speaker-dot { width: 8px; height: 8px; border-radius: 50%; flex: none; }
.speaker-chip-count { color: var(--text-3); font-family: var(--mono); font-size: 11px; }
.speaker-chip-input { width: 120px; min-height: 22px !important; padding: 0 6px !important; border: 1px solid var(--accent);
  border-radius: 4px; background: var(--surface); color: var(--text); font-size: 12px !important; }
`;

export function installEditorStyle(doc) {
  if (!doc || !doc.head || doc.getElementById(EDITOR_STYLE_ID)) return;
  const style = doc.createElement('style');
  style.id = EDITOR_STYLE_ID;
  style.textContent = EDITOR_STYLE_RULES;
  doc.head.appendChild(style);
}
