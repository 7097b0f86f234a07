// Resizing the frameless window by its edge handles: the size follows the pointer in
// logical pixels, within the window's limits, sent at most once per frame.

export const WINDOW_MIN_SIZE = Object.freeze({ width: 800, height: 600 });
const RESIZE_SEND_INTERVAL_MS = 16;

// Per handle: how the pointer's movement changes width and height.
const RESIZE_KINDS = Object.freeze({
  left: Object.freeze({ width: -1, height: 0 }),
  right: Object.freeze({ width: 1, height: 0 }),
  bottom: Object.freeze({ width: 0, height: 1 }),
  'bottom-right': Object.freeze({ width: 1, height: 1 }),
});

function clampRounded(value, low, high) {
  return Math.min(Math.max(Math.round(value), low), Math.max(low, high));
}

// `start` {width, height}; `bounds` {minWidth, minHeight, maxWidth, maxHeight}.
export function resizedWindowSize(kind, start, dx, dy, bounds) {
  const k = RESIZE_KINDS[kind] || { width: 0, height: 0 };
  return {
    width: clampRounded(start.width + k.width * dx, bounds.minWidth, bounds.maxWidth),
    height: clampRounded(start.height + k.height * dy, bounds.minHeight, bounds.maxHeight),
  };
}

// Sends a size unless one went out less than the interval ago or it equals the last one.
// `flush` sends the last offered size when the throttle held it back, so the window ends
// at the pointer's final position.
export function createResizeSender(send, now, intervalMs = RESIZE_SEND_INTERVAL_MS) {
  let lastSent = null;
  let lastSentAt = -Infinity;
  let held = null;
  const same = (a, b) => !!a && !!b && a.width === b.width && a.height === b.height;
  return {
    offer(size) {
      if (same(size, lastSent)) {
        held = null;
        return false;
      }
      const at = now();
      if (at - lastSentAt < intervalMs) {
        held = size;
        return false;
      }
      held = null;
      lastSent = size;
      lastSentAt = at;
      send(size);
      return true;
    },
    flush() {
      if (!held || same(held, lastSent)) return false;
      lastSent = held;
      lastSentAt = now();
      held = null;
      send(lastSent);
      return true;
    },
  };
}
