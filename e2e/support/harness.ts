// The native side for end-to-end tests: `brevlin-harness serve` runs the real dispatcher on a
// real SQLite file under a temporary HOME and serves dist/ on the same origin.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { stopChild } from './childProcess';
import { repoRoot, requireDist } from './paths';

/** The harness binary: $BREVLIN_HARNESS, else the normal build, else a developer's build-* folder. */
export function findHarness(): string {
  const candidates = [
    process.env.BREVLIN_HARNESS,
    join(repoRoot, 'build', 'tests', 'harness', 'brevlin-harness'),
    ...readdirSync(repoRoot)
      .filter((name) => name.startsWith('build-'))
      .map((name) => join(repoRoot, name, 'tests', 'harness', 'brevlin-harness')),
  ].filter((path): path is string => typeof path === 'string');
  const found = candidates.find((path) => existsSync(path));
  if (!found) {
    throw new Error(
      `brevlin-harness not found (looked at ${candidates.join(', ')}): build it with "bash scripts/build.sh" ` +
        'or set BREVLIN_HARNESS to its path',
    );
  }
  return found;
}

export interface Harness {
  /** The page's origin, e.g. http://127.0.0.1:40123/ */
  url: string;
  /** The capture server's port when it was asked for, else null. */
  capturePort: number | null;
  home: string;
  dbPath: string;
  /** One command through the running server, as the page's bridge calls it. */
  invoke(name: string, args?: object): Promise<unknown>;
  /** Queues a native event for the page's bridge to deliver. */
  emit(event: string, payload: unknown): Promise<void>;
  /** Runs one command in a separate process on the same HOME (`brevlin-harness call`). */
  callCli(name: string, args?: object): { ok: boolean; value: unknown };
  /** The data set as stored in timesheet.db. */
  storedDataSet(): Record<string, unknown>;
  /** What the stand-in opener was handed, in order (with `fakeOpener`). */
  openedTargets(): string[];
  close(): Promise<void>;
}

export interface HarnessOptions {
  /** Lays out files in the fresh HOME before the server starts. */
  prepareHome?: (home: string) => void;
  /** Also runs the capture server, on an ephemeral port. */
  capture?: boolean;
  /**
   * Puts a stand-in xdg-open first on the PATH that records each target it is handed, so
   * commands that open files start no real program (see `openedTargets`).
   */
  fakeOpener?: boolean;
  /**
   * Also runs the real timeline sampler, reading the frontmost windows from these lines
   * ("<app>\t<title>", the last one staying in front) on a virtual clock that starts at
   * `startMs` and moves on by each pause (15 s by default) every 100 ms of real time.
   */
  sampler?: { windows: string[]; startMs: number };
  /** Mail TLS trusts this CA file instead of the system's roots (a test's own SMTP peer). */
  smtpCa?: string;
}

/** Starts the server on a fresh HOME. */
export async function startHarness(options: HarnessOptions = {}): Promise<Harness> {
  const { prepareHome, capture = false, fakeOpener = false, sampler, smtpCa } = options;
  const binary = findHarness();
  const dist = requireDist();
  const home = mkdtempSync(join(tmpdir(), 'brevlin-e2e-home-'));
  prepareHome?.(home);
  const env: NodeJS.ProcessEnv = { ...process.env, HOME: home };
  const openedLog = join(home, 'opened.log');
  if (fakeOpener) {
    const bin = join(home, 'bin');
    mkdirSync(bin);
    writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${openedLog}'\n`, { mode: 0o755 });
    env.PATH = `${bin}:${process.env.PATH ?? ''}`;
  }
  const samplerArgs: string[] = [];
  if (sampler) {
    const script = join(home, 'frontmost-windows.txt');
    writeFileSync(script, sampler.windows.map((w) => `${w}\n`).join(''));
    samplerArgs.push('--sampler', script, '--sampler-start', String(sampler.startMs));
  }
  const args = ['serve', '--port', '0', '--static', dist, ...(capture ? ['--capture-port', '0'] : []), ...samplerArgs, ...(smtpCa ? ['--smtp-ca', smtpCa] : [])];
  const child: ChildProcess = spawn(binary, args, {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr?.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
  let capturePort: number | null = null;
  const port = await new Promise<number>((resolve, reject) => {
    const lines = createInterface({ input: child.stdout! });
    const timer = setTimeout(() => reject(new Error(`brevlin-harness did not start: ${stderr}`)), 15_000);
    lines.on('line', (line) => {
      const captured = /^capture (\d+)$/.exec(line.trim());
      if (captured) capturePort = Number(captured[1]);
      const match = /^listening (\d+)$/.exec(line.trim());
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`brevlin-harness exited with ${code}: ${stderr}`));
    });
  });
  const url = `http://127.0.0.1:${port}/`;

  const invoke = async (name: string, args: object = {}) => {
    const reply = await fetch(`${url}invoke/${name}`, { method: 'POST', body: JSON.stringify(args) });
    const body = await reply.text();
    const value: unknown = reply.headers.get('X-Brevlin-Form') === 'text' ? body : JSON.parse(body);
    if (reply.headers.get('X-Brevlin-Outcome') !== 'ok') throw new Error(typeof value === 'string' ? value : JSON.stringify(value));
    return value;
  };

  const callCli = (name: string, args: object = {}) => {
    const run = spawnSync(binary, ['call', name, JSON.stringify(args)], { env, encoding: 'utf8' });
    const out = run.stdout.trim();
    if (out.startsWith('ok ')) return { ok: true, value: JSON.parse(out.slice(3)) as unknown };
    return { ok: false, value: out.replace(/^err /, '') + run.stderr };
  };

  return {
    url,
    capturePort,
    home,
    dbPath: join(home, 'Documents', 'brevlin', 'timesheet.db'),
    invoke,
    async emit(event, payload) {
      const reply = await fetch(`${url}emit/${event}`, { method: 'POST', body: JSON.stringify(payload) });
      if (!reply.ok) throw new Error(`emit ${event} failed with ${reply.status}`);
    },
    callCli,
    storedDataSet() {
      const reply = callCli('load_db');
      if (!reply.ok || typeof reply.value !== 'string') throw new Error(`load_db failed: ${String(reply.value)}`);
      return JSON.parse(reply.value) as Record<string, unknown>;
    },
    openedTargets() {
      return existsSync(openedLog) ? readFileSync(openedLog, 'utf8').split('\n').filter((line) => line !== '') : [];
    },
    async close() {
      await stopChild(child);
      rmSync(home, { recursive: true, force: true });
    },
  };
}
