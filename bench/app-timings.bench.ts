// The real application, started by WebKitWebDriver with a HOME of its own: launch to the first
// drawn screen with an empty database and to Today with the benchmark data set (30,000 entries)
// in timesheet.db, load_db and the page's own save of a change through the page bridge, the
// page's work for one change to that set, timed inside the page, and each view switch and a
// search keystroke from the input the driver delivered to the window to the frame that shows
// the answer. Each figure is printed with its goal, the median of a few runs with every run
// beside it.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { repoRoot } from '../e2e/support/paths';
import { saveDelayMs } from '../ui/model/store';
import { largeDataSet } from '../ui/model/testing/largeDataSet';
import { changeTimingScript, type ChangeTiming, type ChangeTimings } from './changeInPage';
import { frameWatchArm, frameWatchCollect, frameWatchInstall, type FrameTiming } from './framesInPage';

const binary = process.env.BREVLIN_BINARY ?? join(repoRoot, 'build', 'brevlin');
const runs = 5;
// Changes of each kind timed after each launch.
const changeRounds = 2;

interface Driver {
  base: string;
  child: ChildProcess;
  home: string;
}

const drivers: Driver[] = [];

async function send(driver: Driver, method: string, path: string, body?: unknown): Promise<unknown> {
  const reply = await fetch(driver.base + path, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const parsed = (await reply.json()) as { value: unknown };
  if (!reply.ok) throw new Error(`${method} ${path}: ${JSON.stringify(parsed.value).slice(0, 300)}`);
  return parsed.value;
}

/** WebKitWebDriver on a fresh HOME under a session bus of its own. */
async function startDriver(port: number): Promise<Driver> {
  const home = mkdtempSync(join(tmpdir(), 'brevlin-bench-home-'));
  const env: NodeJS.ProcessEnv = { ...process.env, HOME: home };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  const child = spawn('dbus-run-session', ['--', 'WebKitWebDriver', `--port=${port}`], { env, stdio: 'ignore', detached: true });
  const driver = { base: `http://127.0.0.1:${port}`, child, home };
  drivers.push(driver);
  for (let i = 0; i < 100; i++) {
    try {
      await send(driver, 'GET', '/status');
      return driver;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  throw new Error('WebKitWebDriver did not start');
}

/** Runs `script` as an async function body in the page; it ends by calling `done(value)`. */
function run(driver: Driver, session: string, script: string, args: unknown[] = []): Promise<unknown> {
  return send(driver, 'POST', `/session/${session}/execute/async`, {
    script: `const done = arguments[arguments.length - 1]; ${script}`,
    args,
  });
}

function execute(driver: Driver, session: string, script: string, args: unknown[] = []): Promise<unknown> {
  return send(driver, 'POST', `/session/${session}/execute/sync`, { script, args });
}

// WebDriver's names of the keys the bench presses, and its key of an element reference.
const ctrlKey = '\uE009';
const backspaceKey = '\uE003';
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

/** Presses and releases each key in turn, with `modifier` held throughout when given. */
async function pressKeys(driver: Driver, session: string, keys: string[], modifier?: string): Promise<void> {
  const held = modifier === undefined ? [] : [modifier];
  const actions = [
    ...held.map((value) => ({ type: 'keyDown', value })),
    ...keys.flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]),
    ...held.map((value) => ({ type: 'keyUp', value })),
  ];
  await send(driver, 'POST', `/session/${session}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions }] });
}

function pointerActions(driver: Driver, session: string, actions: unknown[]): Promise<unknown> {
  return send(driver, 'POST', `/session/${session}/actions`, {
    actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }],
  });
}

/** One view switch as a user makes it: the view's Ctrl shortcut, else a click on its sidebar item. */
interface ViewSwitch {
  /** The view's heading. */
  heading: string;
  key?: string;
  /** The sidebar item's text, for views without a shortcut. */
  item?: string;
}

// Every view the sidebar and the shortcuts reach, in the order they are visited: each comes
// from a view that is not kept in the page with it, so each switch draws its view anew.
const viewSwitches: ViewSwitch[] = [
  { heading: 'Timesheet', key: '5' },
  { heading: 'Timeline', key: '6' },
  { heading: 'Time Entries', key: '2' },
  { heading: 'Clients & Projects', key: '3' },
  { heading: 'Invoices', key: '4' },
  { heading: 'Estimates', item: 'Estimates' },
  { heading: 'Expenses', item: 'Expenses' },
  { heading: 'Reports', item: 'Reports' },
  { heading: 'Import', item: 'Import' },
  { heading: 'Settings', key: ',' },
  { heading: 'New invoice', key: 'i' },
  { heading: 'Today', key: '1' },
];

// The typed search narrows or widens the list at every keystroke (project numbers), so each
// one changes the rows shown.
const searchKeys = ['1', '2', '7', backspaceKey, backspaceKey, backspaceKey];
// Time for the page to finish what an input set off before the next input.
const settleMs = 800;

/** Arms the page's watch over `region`, runs the input, and answers what the page saw. */
async function timeInput(driver: Driver, session: string, region: string, input: () => Promise<void>): Promise<FrameTiming> {
  await execute(driver, session, frameWatchArm, [region]);
  await input();
  const seen = (await run(driver, session, frameWatchCollect)) as FrameTiming | { error: string };
  if ('error' in seen) throw new Error(seen.error);
  await new Promise((resolve) => setTimeout(resolve, settleMs));
  return seen;
}

/** One round of every view switch, from Today back to Today, each input to its frame in ms. */
async function switchRound(driver: Driver, session: string): Promise<Map<string, FrameTiming>> {
  await execute(driver, session, frameWatchInstall);
  const times = new Map<string, FrameTiming>();
  for (const view of viewSwitches) {
    let click: (() => Promise<void>) | undefined;
    if (view.item !== undefined) {
      const item = await execute(
        driver,
        session,
        "return [...document.querySelectorAll('.nav-item')].find((b) => b.querySelector('.nav-text')?.textContent === arguments[0]);",
        [view.item],
      );
      // The pointer reaches the item before the watch is armed: only the click is timed.
      const origin = { [elementKey]: (item as Record<string, string>)[elementKey] };
      await pointerActions(driver, session, [{ type: 'pointerMove', duration: 0, origin, x: 0, y: 0 }]);
      click = async () => void (await pointerActions(driver, session, [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]));
    }
    const seen = await timeInput(driver, session, 'main', click ?? (() => pressKeys(driver, session, [view.key!], ctrlKey)));
    expect(seen.heading).toBe(view.heading);
    times.set(view.heading, seen);
  }
  return times;
}

/** One round of search keystrokes in the entries list, typed and deleted, input to frame in ms. */
async function searchRound(driver: Driver, session: string): Promise<{ typed: FrameTiming[]; deleted: FrameTiming[] }> {
  await execute(driver, session, frameWatchInstall);
  await timeInput(driver, session, 'main', () => pressKeys(driver, session, ['2'], ctrlKey));
  const field = (await send(driver, 'POST', `/session/${session}/element`, { using: 'css selector', value: '#toolbar-search-input' })) as Record<string, string>;
  await send(driver, 'POST', `/session/${session}/element/${field[elementKey]}/click`, {});
  const typed: FrameTiming[] = [];
  const deleted: FrameTiming[] = [];
  for (const key of searchKeys) {
    const seen = await timeInput(driver, session, 'main .fade-in tbody', () => pressKeys(driver, session, [key]));
    (key === backspaceKey ? deleted : typed).push(seen);
  }
  // Back to Today with the search empty, as the launch left it.
  await pressKeys(driver, session, ['1'], ctrlKey);
  return { typed, deleted };
}

interface Launch {
  session: string;
  ms: number;
  /** Of `ms`, the time until WebKit began loading the page: the program's and WebKit's own start. */
  untilPage: number;
}

/** Starts the application and times the launch until `selector` is drawn. */
async function launch(driver: Driver, selector: string): Promise<Launch> {
  const started = performance.now();
  const created = (await send(driver, 'POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
  })) as { sessionId: string };
  const session = created.sessionId;
  // The launch ends at the second frame after the screen is in the page, on the page's clock:
  // its time origin is on the wall clock, as this process's own origin is. The driver's reply
  // can arrive 40 ms after that frame with every process idle meanwhile (WebKit's automation
  // socket to the driver leaves Nagle's algorithm on, and the reply's last message waits for
  // the driver's delayed acknowledgement of the one before), which no user's launch has.
  const drawn = `const wanted = ${JSON.stringify(selector)};
    const check = () => document.querySelector(wanted)
      ? requestAnimationFrame(() => requestAnimationFrame(() => done([performance.timeOrigin, performance.now()])))
      : setTimeout(check, 5);
    check();`;
  const deadline = started + 120_000;
  let frame: [number, number] | undefined;
  while (frame === undefined) {
    try {
      frame = (await run(driver, session, drawn)) as [number, number];
    } catch (error) {
      // The page is still being loaded.
      if (performance.now() > deadline) throw error;
    }
  }
  const [pageOrigin, drawnAt] = frame;
  const launchedAt = performance.timeOrigin + started;
  return { session, ms: pageOrigin + drawnAt - launchedAt, untilPage: pageOrigin - launchedAt };
}

async function quit(driver: Driver, session: string): Promise<void> {
  try {
    await send(driver, 'DELETE', `/session/${session}`);
  } catch (error) {
    // The application writes the page's last change before its window goes, so the driver may
    // find the window already gone when it looks again; the session has ended all the same.
    if (!String(error).includes('no such window')) throw error;
  }
}

/** Prints the median of `times` with its goal; a share of another figure has none. */
function report(label: string, goalMs: number | null, times: number[]): void {
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)]!;
  const goal = goalMs === null ? '' : `goal <= ${goalMs} ms; `;
  console.log(`${label}: ${median.toFixed(1)} ms (${goal}runs ${times.map((t) => t.toFixed(1)).join(', ')})`);
}

function reportFrames(label: string, goalMs: number, timings: FrameTiming[]): void {
  report(`${label}, input to its first frame`, goalMs, timings.map((t) => t.frame - t.input));
  report(`${label}: of that, input to the answer in the page`, null, timings.map((t) => t.changed - t.input));
}

function reportLaunches(label: string, goalMs: number, launches: Launch[]): void {
  report(label, goalMs, launches.map((l) => l.ms));
  report(`${label}: of that, until WebKit began loading the page`, null, launches.map((l) => l.untilPage));
}

function reportChanges(kind: string, timings: ChangeTiming[]): void {
  report(`one change, ${kind}: the page's own work, input to the save scheduled`, 16, timings.map((t) => t.own));
  report(`one change, ${kind}: of that, inside the engine's freeze calls`, null, timings.map((t) => t.engineFreeze));
  report(`one change, ${kind}: the render of the shown view`, null, timings.map((t) => t.render));
  report(`one change, ${kind}: the longest hold of the page's thread by the delayed save`, 50, timings.map((t) => t.saveHold));
}

afterAll(() => {
  for (const driver of drivers) {
    if (driver.child.pid !== undefined) process.kill(-driver.child.pid, 'SIGTERM');
    rmSync(driver.home, { recursive: true, force: true });
  }
});

describe('the real application', () => {
  it('launches, loads and saves', async () => {
    expect(existsSync(binary), `${binary} (build it with scripts/build.sh)`).toBe(true);
    const port = 46000 + (process.pid % 2000);
    const empty = await startDriver(port);
    const emptyLaunches: Launch[] = [];
    for (let i = 0; i < runs; i++) {
      const launched = await launch(empty, '.ob-wrap');
      emptyLaunches.push(launched);
      await quit(empty, launched.session);
    }

    const full = await startDriver(port + 1);
    const db = largeDataSet();
    db.settings.onboarded = true;
    const data = JSON.stringify(db);
    const first = await launch(full, '.ob-wrap');
    expect(await run(full, first.session, "window.__BREVLIN__.invoke('save_db', { data: arguments[0] }).then(() => done('saved'), done);", [data])).toBe('saved');
    await quit(full, first.session);

    const launches: Launch[] = [];
    const loads: number[] = [];
    const firstSaves: number[] = [];
    const laterSaves: number[] = [];
    const pageBlocks: number[] = [];
    const changes: ChangeTimings = { note: [], setting: [] };
    const switches = new Map<string, FrameTiming[]>();
    const keystrokes = { typed: [] as FrameTiming[], deleted: [] as FrameTiming[] };
    for (let i = 0; i < runs; i++) {
      const launched = await launch(full, '.headrow .big');
      const { session } = launched;
      launches.push(launched);
      // The page settles first: what Today prepares in idle periods after launch is not the bridge's.
      await new Promise((resolve) => setTimeout(resolve, 3_000));
      const timed = (await run(
        full,
        session,
        `const bridge = window.__BREVLIN__;
        const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
        let started = performance.now();
        const text = await bridge.invoke('load_db', {});
        const load = performance.now() - started;
        // The page's own save as the shell asks for one before it quits, timed to its reply,
        // with the longest time the page's thread is held meanwhile (a task every 5 ms). It
        // writes the whole set as the save of a change does: a change would add the text of
        // one record and one row's write.
        const save = async () => {
          let longest = 0;
          let last = performance.now();
          let beating = true;
          const beat = () => {
            const now = performance.now();
            longest = Math.max(longest, now - last);
            last = now;
            if (beating) setTimeout(beat, 5);
          };
          setTimeout(beat, 5);
          await pause(20);
          started = performance.now();
          last = started;
          await bridge.__emit('save-now', null);
          const ms = performance.now() - started;
          beating = false;
          return { ms, longest };
        };
        const first = await save();
        const later = await save();
        done({ load, first, later, chars: text.length });`,
      )) as { load: number; first: { ms: number; longest: number }; later: { ms: number; longest: number }; chars: number };
      expect(timed.chars).toBeGreaterThan(1_000_000);
      loads.push(timed.load);
      firstSaves.push(timed.first.ms);
      laterSaves.push(timed.later.ms);
      pageBlocks.push(Math.max(timed.first.longest, timed.later.longest));
      // The frames are timed in the last launch, in rounds one after another, as a user moves
      // about the window: each view's first visit after the launch is the first run.
      for (let round = 0; i === runs - 1 && round < runs; round++) {
        for (const [view, seen] of await switchRound(full, session)) switches.set(view, [...(switches.get(view) ?? []), seen]);
        const searched = await searchRound(full, session);
        keystrokes.typed.push(...searched.typed);
        keystrokes.deleted.push(...searched.deleted);
      }
      const changed = (await run(full, session, changeTimingScript(changeRounds, saveDelayMs))) as ChangeTimings | { error: string };
      if ('error' in changed) throw new Error(changed.error);
      changes.note.push(...changed.note);
      changes.setting.push(...changed.setting);
      await quit(full, session);
    }
    reportLaunches('launch to the first screen drawn, empty database', 800, emptyLaunches);
    reportLaunches('launch to Today drawn, 30,000 entries', 1_500, launches);
    report('load_db through the page bridge', 150, loads);
    report("the page's save through the page bridge, the first after launch (text, save_db, reply)", 200, firstSaves);
    report("the page's save through the page bridge, a later one", 200, laterSaves);
    report("longest hold of the page's thread during those saves", 50, pageBlocks);
    reportChanges('a note edited on one entry', changes.note);
    reportChanges('a setting typed into', changes.setting);
    for (const [view, times] of switches) reportFrames(`view switch to ${view}`, 50, times);
    reportFrames('search keystroke in Time Entries, a character typed', 32, keystrokes.typed);
    reportFrames('search keystroke in Time Entries, a character deleted', 32, keystrokes.deleted);
  });
});
