// The page side of native mode: an init script defining `window.__BREVLIN__` before the
// page's scripts. Commands go to the harness on the same origin, whose replies come as the
// shell's do (the value itself, a text as it stands, a large one deflated); events queued in
// the harness are handed to the page's listeners as soon as they are, through a request the
// harness holds while it has none.

/** The init script's source; it runs before the page's fake clock, so it keeps real timers. */
export const nativeBridgeScript = `(() => {
  const realSetTimeout = window.setTimeout.bind(window);
  const listeners = new Map();
  // A text argument may come as its UTF-8 bytes (a save's data set), which the shell reads as
  // the text, refusing bytes that are not UTF-8.
  const strictDecoder = new TextDecoder('utf-8', { fatal: true });
  const textOfBytes = (name, value) => {
    if (!(value instanceof Uint8Array)) return value;
    try {
      return strictDecoder.decode(value);
    } catch (error) {
      throw 'malformed bridge message';
    }
  };
  const invoke = async (name, args) => {
    const reply = await fetch('/invoke/' + encodeURIComponent(name), {
      method: 'POST',
      body: JSON.stringify(args ?? {}, textOfBytes),
    });
    // A large reply comes deflated, as the shell sends it.
    const deflated = reply.headers.get('X-Brevlin-Encoding') === 'deflate-raw';
    const body = deflated
      ? await new Response(reply.body.pipeThrough(new DecompressionStream('deflate-raw'))).text()
      : await reply.text();
    const value = reply.headers.get('X-Brevlin-Form') === 'text' ? body : JSON.parse(body);
    if (reply.headers.get('X-Brevlin-Outcome') !== 'ok') throw value;
    return value;
  };
  const deliver = async () => {
    try {
      const reply = await fetch('/events');
      const events = await reply.json();
      for (const { event, payload } of events) {
        for (const handler of listeners.get(event) ?? []) handler({ payload });
      }
    } catch (error) {
      // The harness stopped (end of test): stop asking quietly.
      return;
    }
    deliver();
  };
  realSetTimeout(deliver, 0);
  window.__BREVLIN__ = {
    invoke,
    listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return Promise.resolve(() => set.delete(handler));
    },
    checkUpdate: () => Promise.resolve(null),
    relaunch: () => Promise.resolve(),
    exit: () => Promise.resolve(),
  };
})();`;
