// The page's own work for one change, timed inside the real web view: a note edited on one entry
// (the Entries view) and a setting typed into (the Settings view), each from its input event to
// the store's scheduling of the delayed save (the change drafted, normalised, frozen, swapped in
// and handed to the subscribers), the time of that spent in the engine's freeze calls, React's
// render of the view that follows in the same turn, and the delayed save's hold of the thread.

/** What one change cost the page's thread, in ms. */
export interface ChangeTiming {
  /** Input event to the delayed save scheduled: the change's own work. */
  own: number;
  /** Of `own`, the time inside Object.isFrozen and Object.freeze. */
  engineFreeze: number;
  /** The render of the shown view that the change set off. */
  render: number;
  /** The longest hold of the page's thread while the delayed save ran. */
  saveHold: number;
}

export interface ChangeTimings {
  note: ChangeTiming[];
  setting: ChangeTiming[];
}

/**
 * An async script body (it ends with `done(timings)`) that makes `rounds` changes of each kind.
 * `saveDelayMs` is the store's delay before the save of a change, by which the scheduling of
 * that save is told from other timers.
 */
export function changeTimingScript(rounds: number, saveDelayMs: number): string {
  return `
  const rounds = ${rounds};
  const saveDelayMs = ${saveDelayMs};
  const realSetTimeout = window.setTimeout.bind(window);
  const pause = (ms) => new Promise((resolve) => realSetTimeout(resolve, ms));
  const drawnFrame = () => new Promise((resolve) => requestAnimationFrame(() => realSetTimeout(resolve, 0)));
  let engineFreeze = 0;
  let scheduledAt = 0;
  const timedEngine = (call) => function (value) {
    const started = performance.now();
    try {
      return call(value);
    } finally {
      engineFreeze += performance.now() - started;
    }
  };
  const isFrozen = Object.isFrozen;
  const freeze = Object.freeze;
  Object.isFrozen = timedEngine(isFrozen);
  Object.freeze = timedEngine(freeze);
  window.setTimeout = (handler, ms, ...rest) => {
    if (ms === saveDelayMs && scheduledAt === 0) scheduledAt = performance.now();
    return realSetTimeout(handler, ms, ...rest);
  };
  const setValue = (input, text) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, text);
  };
  const waitFor = async (find) => {
    for (let i = 0; i < 400; i++) {
      const found = find();
      if (found) return found;
      await pause(25);
    }
    throw new Error('not drawn: ' + find);
  };
  const go = async (key, find) => {
    window.dispatchEvent(new KeyboardEvent('keydown', { key, ctrlKey: true, bubbles: true, cancelable: true }));
    const found = await waitFor(find);
    await pause(1000);
    return found;
  };
  // The longest gap between beats of a task every 2 ms, from now for ms.
  const longestHold = async (ms) => {
    let longest = 0;
    let last = performance.now();
    const until = last + ms;
    while (last < until) {
      await new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        realSetTimeout(() => channel.port2.postMessage(null), 2);
      });
      const now = performance.now();
      longest = Math.max(longest, now - last - 2);
      last = now;
    }
    return longest;
  };
  const timeChange = async (act) => {
    await drawnFrame();
    engineFreeze = 0;
    scheduledAt = 0;
    const started = performance.now();
    act();
    const engine = engineFreeze;
    const scheduled = scheduledAt;
    // React renders the update in a microtask queued while the change ran.
    await null;
    const rendered = performance.now();
    if (scheduled === 0) throw new Error('the change scheduled no save');
    const saveHold = await longestHold(saveDelayMs + 1500);
    return { own: scheduled - started, engineFreeze: engine, render: rendered - scheduled, saveHold };
  };
  try {
    const note = [];
    const setting = [];
    const noteInput = () => [...document.querySelectorAll('input.ghost-input')].find((input) => (input.getAttribute('aria-label') || '').startsWith('Note of'));
    await go('2', noteInput);
    for (let i = 0; i < rounds; i++) {
      const input = noteInput();
      input.focus();
      setValue(input, 'Benchmark note ' + i + ' ' + Date.now());
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await pause(200);
      note.push(await timeChange(() => input.blur()));
    }
    const nameInput = () => [...document.querySelectorAll('.field')].find((field) => field.querySelector('label')?.textContent === 'Name')?.querySelector('input');
    await go(',', nameInput);
    for (let i = 0; i < rounds; i++) {
      const input = nameInput();
      setting.push(await timeChange(() => {
        setValue(input, input.value + 'x');
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }));
    }
    done({ note, setting });
  } catch (error) {
    done({ error: String(error && error.stack || error) });
  } finally {
    Object.isFrozen = isFrozen;
    Object.freeze = freeze;
    window.setTimeout = realSetTimeout;
  }`;
}
