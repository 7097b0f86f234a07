// One run of a kind at a time, bound to what started it: the queue item (null when the
// editor had none) and, once known, the server's task id. A reply is used only while its
// run is the live one, so the late answer of a cancelled or replaced run is dropped.

export function createRunSlot() {
  let live = null;
  let serial = 0;
  return {
    begin(item) {
      serial += 1;
      live = { serial, item: item || null, taskId: null };
      return live;
    },
    isLive: (run) => run !== null && run !== undefined && run === live,
    end(run) {
      if (run === live) live = null;
    },
    live: () => live,
  };
}
