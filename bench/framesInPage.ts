// Input to the frame that shows its answer, timed on the page's clock in the real web view: from
// the input event's own time stamp (the key or click the driver delivered to the window) to the
// second animation frame after the page's first change in the watched part of the DOM, which
// runs once the frame holding that change has been drawn. The scripts below run in the page.

/** What the page saw of one input, in ms of the page's clock. */
export interface FrameTiming {
  /** The input event's time stamp. */
  input: number;
  /** The first change of the watched part after the input. */
  changed: number;
  /** The second animation frame after that change. */
  frame: number;
  /** The text of the shown view's heading when the change came. */
  heading: string;
}

/** A plain script body: records the time stamp of the first key press or click after arming. */
export const frameWatchInstall = `
  if (!window.__frameWatch) {
    const watch = { armed: false, input: null, changed: null, frame: null, heading: '', observer: null };
    window.__frameWatch = watch;
    const note = (event) => {
      if (!watch.armed || watch.input !== null) return;
      if (event.type === 'keydown' && ['Control', 'Shift', 'Alt', 'Meta'].includes(event.key)) return;
      watch.input = event.timeStamp;
    };
    window.addEventListener('keydown', note, true);
    window.addEventListener('click', note, true);
  }`;

/** A plain script body taking the watched part's selector: waits for the next input. */
export const frameWatchArm = `
  const watch = window.__frameWatch;
  watch.observer?.disconnect();
  Object.assign(watch, { armed: true, input: null, changed: null, frame: null, heading: '' });
  const region = document.querySelector(arguments[0]);
  if (!region) throw new Error('nothing to watch at ' + arguments[0]);
  watch.observer = new MutationObserver(() => {
    if (watch.input === null || watch.changed !== null) return;
    watch.changed = performance.now();
    watch.heading = document.querySelector('main .fade-in h1')?.textContent ?? '';
    watch.observer.disconnect();
    requestAnimationFrame(() => requestAnimationFrame(() => { watch.frame = performance.now(); }));
  });
  watch.observer.observe(region, { subtree: true, childList: true, attributes: true, characterData: true });`;

/** An async script body: answers the armed input's `FrameTiming`, or `{ error }` after 10 s. */
export const frameWatchCollect = `
  const watch = window.__frameWatch;
  const until = performance.now() + 10000;
  const check = () => {
    if (watch.frame !== null) {
      watch.armed = false;
      done({ input: watch.input, changed: watch.changed, frame: watch.frame, heading: watch.heading });
    } else if (performance.now() > until) {
      watch.armed = false;
      watch.observer?.disconnect();
      done({ error: 'no frame after the input: input ' + watch.input + ', change ' + watch.changed });
    } else {
      setTimeout(check, 5);
    }
  };
  check();`;
