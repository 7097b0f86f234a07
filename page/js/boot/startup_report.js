// The baseline report sent three seconds after load: what the shell injected, the drop
// trace, the first errors and the title bar's children (which must stay exactly the logo
// and the window controls).

const STARTUP_REPORT_ERRORS = 5;

function sortedKeys(value) {
  if (!value || (typeof value !== 'object' && typeof value !== 'function')) return null;
  try {
    return Object.keys(value).sort();
  } catch (e) {
    return 'err';
  }
}

function channelReport(win) {
  try {
    const handlers = win.webkit && win.webkit.messageHandlers;
    if (!handlers) return null;
    const channel = handlers.voxloom;
    const host = win.__VOXLOOM_HOST__;
    return {
      enumerable: sortedKeys(handlers) || [],
      hasInvoke: !!host && typeof host.invoke === 'function',
      hasPostMessage: !!channel && typeof channel.postMessage === 'function',
      hasTransformCallback: false,
      hasConvertFileSrc: !!host && typeof host.convertFileSrc === 'function',
      hasMetadata: false,
    };
  } catch (e) {
    return 'err';
  }
}

export function titleBarChildren(doc) {
  const bar = doc.getElementById('titleBar');
  if (!bar) return null;
  return Array.from(bar.children).map((child) => child.className || child.id || child.tagName);
}

export function buildStartupReport(win, doc) {
  const host = win.__VOXLOOM_HOST__;
  const present = !!host && typeof host === 'object';
  const errors = Array.isArray(win.__VOXLOOM_JS_ERRORS__) ? win.__VOXLOOM_JS_ERRORS__.slice(0, STARTUP_REPORT_ERRORS) : [];
  return {
    shellInjected: present,
    hasCore: present && typeof host.invoke === 'function',
    hasEvent: present && typeof win.__voxloomEvent === 'function',
    hasWebUtils: present && !!host.webUtils,
    shellKeys: present ? sortedKeys(host) : null,
    webUtilsKeys: present && host.webUtils ? sortedKeys(host.webUtils) : null,
    internalsKeys: channelReport(win),
    dnd: win.__VOXLOOM_DND__ || null,
    errors,
    titleBarChildren: titleBarChildren(doc),
  };
}
