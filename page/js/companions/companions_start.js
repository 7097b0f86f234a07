// Start-up of the companion parts: the Ask-Daxo panel, its floating button and its switch
// on the settings page, the knowledge-base export, and the action-button gate, checked
// every 600 ms for the page's life.

import { pageTimings } from '../core/page_timings.js';
import { bindCairnExport, updateCairnButton } from './cairn_export.js';
import { bindDaxoCloudSwitch } from './daxo_cloud_switch.js';
import { bindDaxoPanel, refreshDaxoButton } from './daxo_panel.js';
import { bindSelectionButton } from './daxo_selection_button.js';

let started = false;

export function initCompanions() {
  if (started) return;
  started = true;
  bindDaxoPanel();
  bindDaxoCloudSwitch();
  bindSelectionButton();
  bindCairnExport();
  const refresh = () => {
    refreshDaxoButton();
    updateCairnButton();
  };
  refresh();
  setInterval(refresh, pageTimings.actionGateMs);
}
