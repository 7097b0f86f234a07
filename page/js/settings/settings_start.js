// Sets up the settings page once, when the page script loads: the view and its navigation,
// the rows of each pane, the overlays, and the first fill of the dynamic rows. No step
// stops the others.
//
// Panes and their owners: general, storage and about rows here (general_rows.js,
// storage_rows.js, about_rows.js); export, the export area (bindExportPreferences); cloud,
// cloud_pane.js; privacy, legal_docs.js; the support rows of "storage" and "about"
// (temporary files, updates, logs and diagnostics, hardware), support_pane.js. The
// Ask-Daxo switch of "privacy" belongs to the companion area, which binds it when it
// starts (companions/daxo_cloud_switch.js).

import { pageDocument } from '../core/page_dom.js';
import { fillAppVersion, bindAboutRows } from './about_rows.js';
import { bindCloudPane } from './cloud_pane.js';
import { bindBrowserCookiesToggle, loadNetworkSettings } from './general_rows.js';
import { bindLegalDocs } from './legal_docs.js';
import { bindSettingsView } from './settings_view.js';
import { bindStorageRows, fillModelsUsage } from './storage_rows.js';
import { bindSupportPane, fillHardware, fillTempUsage } from './support_pane.js';

const SETTINGS_START_STEPS = Object.freeze([
  ['view', bindSettingsView],
  ['general', () => {
    bindBrowserCookiesToggle();
    void loadNetworkSettings();
  }],
  ['storage', () => {
    bindStorageRows();
    void fillModelsUsage();
  }],
  ['about', () => {
    bindAboutRows();
    void fillAppVersion();
  }],
  ['legal documents', bindLegalDocs],
  ['cloud', bindCloudPane],
  ['support', () => {
    bindSupportPane();
    void fillTempUsage();
    void fillHardware();
  }],
]);

export function startSettingsArea() {
  const doc = pageDocument();
  if (!doc || !doc.body) return;
  for (const [name, step] of SETTINGS_START_STEPS) {
    try {
      step();
    } catch (e) {
      console.error('[Voxloom] settings start-up step "' + name + '" failed:', e);
    }
  }
}
